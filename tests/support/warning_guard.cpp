#include "warning_guard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QQmlEngine>
#include <QTest>
#include <QThread>
#include <atomic>

// QtTest keeps the messages declared with ignoreMessage() in a list and drops each one it
// swallows; its size before and after handing a message on tells whether it was expected.
class QTestLog
{
public:
    static int unhandledIgnoreMessages();
};

namespace TestSupport {
namespace {

std::atomic<QtMessageHandler> g_next { nullptr };
QtMessageHandler g_beforeLogging = nullptr;
bool g_knowBeforeLogging = false;

bool isOwnCategory(const char *category)
{
    return category && qstrncmp(category, "lumo.", 5) == 0;
}

// What QML logs, under Qt's categories, for a fault of a scene: a binding that depends on itself,
// a script error, a value of the wrong type.
bool isSceneFault(const QString &message)
{
    static const char *const faults[] = { "Binding loop detected", "TypeError", "ReferenceError", "Unable to assign" };
    for (const char *fault : faults) {
        if (message.contains(QLatin1String(fault))) {
            return true;
        }
    }
    return false;
}

void guard(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QtMessageHandler next = g_next.load();
    // Warnings only: the client logs the failures it handles (a refused request, a damaged file)
    // as criticals, its error level, and the failure-path tests provoke those on purpose.
    const bool watched = type == QtWarningMsg && (isOwnCategory(context.category) || isSceneFault(message));
    const int expectedBefore = watched ? QTestLog::unhandledIgnoreMessages() : 0;
    if (next) {
        next(type, context, message);
    }
    if (watched && QTestLog::unhandledIgnoreMessages() == expectedBefore) {
        const QByteArray text
            = QByteArrayLiteral("unexpected warning in ") + context.category + ": " + message.toUtf8();
        QTest::qFail(text.constData(), context.file ? context.file : __FILE__, context.file ? context.line : __LINE__);
    }
}

} // namespace

bool installWarningGuard()
{
    const QtMessageHandler previous = qInstallMessageHandler(guard);
    if (previous == guard) {
        return true;
    }
    if (g_knowBeforeLogging && previous == g_beforeLogging) {
        // QtTest has not started logging yet: its handler would replace the guard.
        qInstallMessageHandler(previous);
        return false;
    }
    g_next.store(previous);
    return true;
}

void removeWarningGuard()
{
    const QtMessageHandler current = qInstallMessageHandler(g_next.load());
    if (current != guard) {
        // Someone else went in front meanwhile: leave them there.
        qInstallMessageHandler(current);
    }
}

int execWithWarningGuard(QObject *testObject, int argc, char **argv)
{
    QTest::qInit(testObject, argc, argv);
    installWarningGuard();
    const int result = QTest::qRun();
    // What the program logs after the last test belongs to no test.
    removeWarningGuard();
    settleBeforeExit();
    QTest::qCleanup();
    return result;
}

void settleBeforeExit()
{
    // The sanitized build sets this: work the last test left running (a request whose server has
    // gone, a connection closing, a deferred delete) ends as it would in a program whose event
    // loop goes on, before the leak check at exit takes it for lost memory. It has ended once the
    // program has had nothing to do for that long: on a loaded machine that teardown takes longer
    // than any fixed wait. A program that never goes quiet (a timer left running) stops at the
    // bound.
    const int ms = qEnvironmentVariableIntValue("LUMO_TEST_SETTLE_MS");
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (ms <= 0 || !QCoreApplication::instance() || !dispatcher) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < ms && clock.elapsed() < 20 * qint64(ms)) {
        const bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (worked) {
            quiet.restart();
        } else {
            QThread::msleep(5);
        }
    }
}

QuickWarningGuardSetup::QuickWarningGuardSetup(QObject *setup)
    : m_setup(setup)
{
    // What is installed now is what QtTest will hand on to once it stops logging.
    g_beforeLogging = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(g_beforeLogging);
    g_knowBeforeLogging = true;
}

void QuickWarningGuardSetup::applicationAvailable()
{
    QCoreApplication::instance()->installEventFilter(this);
    if (m_setup && m_setup->metaObject()->indexOfMethod("applicationAvailable()") >= 0) {
        QMetaObject::invokeMethod(m_setup, "applicationAvailable", Qt::DirectConnection);
    }
}

void QuickWarningGuardSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    if (m_setup && m_setup->metaObject()->indexOfMethod("qmlEngineAvailable(QQmlEngine*)") >= 0) {
        QMetaObject::invokeMethod(m_setup, "qmlEngineAvailable", Qt::DirectConnection, Q_ARG(QQmlEngine *, engine));
    }
}

void QuickWarningGuardSetup::cleanupTestCase()
{
    if (m_setup && m_setup->metaObject()->indexOfMethod("cleanupTestCase()") >= 0) {
        QMetaObject::invokeMethod(m_setup, "cleanupTestCase", Qt::DirectConnection);
    }
}

bool QuickWarningGuardSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (installWarningGuard()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace TestSupport
