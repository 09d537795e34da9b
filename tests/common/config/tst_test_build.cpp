// The test-build option reaches its switch, whatever the build layout (the library compiles its
// files in combined units).
#include "common/config/test_build_switch.h"

#include <QtTest>

class TestTestBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchFollowsTheOption()
    {
        const QByteArray expected = qgetenv("LUMO_EXPECT_TEST_BUILD");
        QVERIFY2(expected == "0" || expected == "1", expected.constData());
        QCOMPARE(TestBuildSwitch::built(), expected == "1");
        TestBuildSwitch::resetForTest();
        QCOMPARE(TestBuildSwitch::on(), expected == "1");
    }
};

QTEST_GUILESS_MAIN(TestTestBuild)
#include "tst_test_build.moc"
