/*
 * Runs the six topic test objects in turn inside one application, each built when its turn comes
 * and destroyed before the next, and returns their summed failure counts.
 */
#include "subject_tests.h"

#include <QGuiApplication>
#include <QtTest>
#include <memory>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumo-feature-subject-test"));
    int failures = 0;
    for (auto make : { makeSubjectApiTest, makeSubjectDetailViewModelTest, makeSubjectHeaderVMTest,
             makeSubjectDetailListTest, makeSubjectEventTest, makeSubjectLiveRowsTest }) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
