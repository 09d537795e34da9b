#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace QZToastTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(QZToastType)
enum QZToastType { text, success };
Q_ENUM_NS(QZToastType)
}
using QZToastType = QZToastTypeNs::QZToastType;

// Hold time at full opacity: short messages (up to 10 UTF-16 units) 1100 ms, longer ones 1400 ms.
int toastHoldTime(const QString &msg);
// Fade in (300) + hold + fade out (300): how long a toast stays on screen.
int toastTotalTime(const QString &msg);

// One toast at a time above every page of the window. The state is process-wide; a newer toast
// replaces the one on screen at once, and an older toast's wait never removes a newer toast.
// Callable from C++ (`QZToastUtils::showToast(context, msg)`) and from QML
// (`QZToastUtils.showToast(item, msg)`); without a context the application-wide context is used.
class QZToastUtils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY toastChanged)
    Q_PROPERTY(QString msg READ msg NOTIFY toastChanged)

public:
    // The toast kinds as QML reads them (QML needs capitalised enum keys).
    enum Kind { Text = QZToastType::text, Success = QZToastType::success };
    Q_ENUM(Kind)

    static QZToastUtils *instance();
    static QZToastUtils *create(QQmlEngine *, QJSEngine *);

    static void showToast(QObject *context, const QString &msg, QZToastType type = QZToastType::text);
    Q_INVOKABLE void show(QObject *context, const QString &msg, int type = Text);

    bool showing() const { return _showing; }
    QString msg() const { return _msg.value_or(QString()); }
    static QZToastType type() { return instance()->_type; }
    // The overlay item of the toast on screen (null without one or without a window).
    static QObject *overlayEntry() { return instance()->_overlayEntry.data(); }

    // Tests drive time: a clock in milliseconds and a scheduler for the removal waits.
    using Clock = std::function<qint64()>;
    using Scheduler = std::function<void(int ms, std::function<void()>)>;
    static void setClockForTest(Clock clock, Scheduler scheduler);
    static void resetForTest();

Q_SIGNALS:
    void toastChanged();

private:
    QZToastUtils();
    void removeEntry();
    void waitEnded(int total);

    QPointer<QObject> _overlayEntry;
    bool _showing = false;
    qint64 _startedTime = 0;
    std::optional<QString> _msg;
    QZToastType _type = QZToastType::text;
    Clock _clock;
    Scheduler _scheduler;
};
