#pragma once

#include <QObject>
#include <QQmlEngine>

// Every test executable fails on a warning of the client's own logging categories ("lumo.*"),
// and on a scene's binding loop, script error or failed assignment (which QML logs under Qt's own
// categories), that the test did not declare with QTest::ignoreMessage. Qt's failOnWarning() cannot
// tell categories apart, so the guard sits in front of QtTest's own message handler: QtTest still
// sees (and may swallow) every message, and the guard only adds the failure. test_main.cpp puts it
// in place in every executable lumo_add_test() makes.
namespace TestSupport {

// The guard can only go in front once QtTest's logging has begun (QtTest replaces the handler
// when it starts); before that this is a no-op and returns false.
bool installWarningGuard();
void removeWarningGuard();

// qExec() with the guard in place for the whole run.
int execWithWarningGuard(QObject *testObject, int argc, char **argv);
// With LUMO_TEST_SETTLE_MS set, runs the event loop that long so pending work ends before exit.
void settleBeforeExit();

// Quick tests start QtTest's logging inside the first TestCase, so the guard goes in front at the
// first event after that. Stands in for the test's own setup object and forwards its hooks.
class QuickWarningGuardSetup : public QObject
{
    Q_OBJECT
public:
    explicit QuickWarningGuardSetup(QObject *setup);

public Q_SLOTS:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_setup;
};

} // namespace TestSupport
