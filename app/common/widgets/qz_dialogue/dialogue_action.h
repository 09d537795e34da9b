#pragma once

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One button of the standard dialogue. The dialogue writes its default colours into an action
// whose colours are unset (invalid), so a reused action keeps them.
class DialogueAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY changed)
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor NOTIFY changed)
    // A QML function run after the dialogue closed.
    Q_PROPERTY(QJSValue onTap READ onTap WRITE setOnTap NOTIFY changed)

public:
    explicit DialogueAction(QObject *parent = nullptr);
    DialogueAction(const QString &text, std::function<void()> onTap, QObject *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    QColor textColor() const { return _textColor; }
    void setTextColor(const QColor &color);
    QColor bgColor() const { return _bgColor; }
    void setBgColor(const QColor &color);
    QJSValue onTap() const { return _onTap; }
    void setOnTap(const QJSValue &onTap);

    // Runs the tap action, when there is one.
    void run();

Q_SIGNALS:
    void changed();

private:
    QString _text;
    QColor _textColor;
    QColor _bgColor;
    QJSValue _onTap;
    std::function<void()> _nativeOnTap;
};
