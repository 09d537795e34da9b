#include <QGuiApplication>
#include <QtTest>

int runNavigatorTests(int argc, char **argv);
int runPopGestureTests(int argc, char **argv);

// One executable for the router: the navigator's and the pop gesture's test classes run one after
// another.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    failures += runNavigatorTests(argc, argv);
    failures += runPopGestureTests(argc, argv);
    return failures;
}
