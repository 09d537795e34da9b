#include <QGuiApplication>
#include <QtTest>

int runNavigatorTests(int argc, char **argv);
int runLinkTests(int argc, char **argv);
int runPopGestureTests(int argc, char **argv);
int runUpgradeDialogTests(int argc, char **argv);

// One executable for the shell's navigation: the test classes run one after another.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    failures += runNavigatorTests(argc, argv);
    failures += runLinkTests(argc, argv);
    failures += runPopGestureTests(argc, argv);
    failures += runUpgradeDialogTests(argc, argv);
    return failures;
}
