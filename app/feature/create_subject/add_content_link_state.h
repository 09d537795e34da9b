#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The state of the add-link sheet: the text of its field, the clipboard suggestion, the error
// line and the lock while the caller handles a submission. The caller hears `submitRequested`
// and answers with `finish` (an empty text: success; the caller then closes the sheet itself).
class AddContentLinkDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isUrl MEMBER m_isUrl NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool enableState READ enableState NOTIFY changed)
    Q_PROPERTY(QString recommendText READ recommendText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showState READ showState NOTIFY changed)
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY changed)
    // The TrackPage number the sheet reports its outcomes on.
    Q_PROPERTY(int trackPage MEMBER m_trackPage NOTIFY changed)

public:
    static constexpr int kRecommendMs = 5000;
    static constexpr auto kFormatError = "链接格式有误，请修正~";

    explicit AddContentLinkDialogState(QObject *parent = nullptr);

    // The first web address in `text` ("http://" or "https://", lower case, up to the first
    // character that cannot be part of one), or empty text.
    Q_INVOKABLE static QString checkHttpRegExp(const QString &text);
    // The suggestion a clipboard text gives: the first address with `isUrl`, else the text itself.
    static QString checkClipBoard(const QString &clipboard, bool isUrl);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool enableState() const { return m_enableState; }
    QString recommendText() const { return m_recommendText; }
    QString errorText() const { return m_errorText; }
    bool showState() const { return !m_errorText.isEmpty(); }
    bool isIdle() const { return m_isIdle; }
    // Tests shorten how long a suggestion stays.
    void setRecommendInterval(int ms) { m_recommendMs = ms; }

    // Reads the clipboard and offers what it holds for a while; again on every return to the
    // foreground while the sheet lives.
    Q_INVOKABLE void start();
    Q_INVOKABLE void getClipBoard();
    // "确定": refuses an empty text or one without an address, else locks and asks the caller.
    Q_INVOKABLE void done();
    // The caller's answer to `submitRequested`: an empty text for success, else the error shown.
    Q_INVOKABLE void finish(const QString &error);
    // "取消": true when the sheet may close now.
    Q_INVOKABLE bool cancel();
    Q_INVOKABLE void clickRecommend();
    Q_INVOKABLE void clickEmpty();
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();
    void submitRequested(const QString &link);
    // The submission succeeded (the field loses the focus) or failed (`errorText` is set).
    void submitted(bool success);

private:
    bool checkAndAutoChange();
    void reportOutcome(bool success);

    bool m_isUrl = true;
    int m_trackPage = -1;
    QString m_text;
    bool m_enableState = false;
    QString m_recommendText;
    QString m_errorText;
    bool m_isIdle = true;
    int m_recommendMs = kRecommendMs;
    QTimer m_recommendTimer;
};
