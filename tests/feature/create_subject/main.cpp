/*
 * Runs the test classes in one process under a single QGuiApplication, created before the first
 * run, and adds up what the runs return, so the exit code is zero when none of them reports a
 * failure.
 */
#include <QGuiApplication>
#include <QtTest>

int runCreateSubjectNetTests(int argc, char **argv);
int runCreateSubjectRuleTests(int argc, char **argv);
int runCreateSubjectGateTests(int argc, char **argv);
int runSourceManageTests(int argc, char **argv);
int runCreationTableTests(int argc, char **argv);

// One executable for topic creation: the test classes run one after another.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    failures += runCreateSubjectRuleTests(argc, argv);
    failures += runCreateSubjectNetTests(argc, argv);
    failures += runCreateSubjectGateTests(argc, argv);
    failures += runCreationTableTests(argc, argv);
    failures += runSourceManageTests(argc, argv);
    return failures;
}
