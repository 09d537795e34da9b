/*
 * Checks the view-model base class through a small subclass: when its toasts are shown, whom a
 * rebuild reaches, and how both stop once it is disposed. The toast state is one object for the
 * whole process, so init() resets it before each test.
 */
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"

#include <QtTest>

namespace {
class ListVM : public QZSetStateBaseVM
{
public:
    ListVM() { createController(); }
};
} // namespace

class TestBaseClasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QZToastUtils::resetForTest();
        // The clock stands at 0 and the scheduler drops every callback, so no timeout can hide a
        // toast before showing() is read.
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
    }

    void toastNeedsAContextAndStopsAfterDispose()
    {
        ListVM vm;
        QObject page;
        vm.showToast(QStringLiteral("无上下文"));
        QVERIFY(!QZToastUtils::instance()->showing());

        vm.setContext(&page);
        vm.showToast(QStringLiteral("加载失败"));
        QVERIFY(QZToastUtils::instance()->showing());
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("加载失败"));

        // The toast from the step above would still be showing and fail the last check, so the
        // state is cleared before dispose().
        QZToastUtils::resetForTest();
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        vm.dispose();
        vm.showToast(QStringLiteral("之后"));
        QVERIFY(!QZToastUtils::instance()->showing());
        QVERIFY(vm.isDisposed());
    }

    void rebuildRunsThePageCallback()
    {
        ListVM vm;
        int rebuilt = 0;
        vm.setRebuildCallback([&] { ++rebuilt; });
        QSignalSpy spy(&vm, &QZSetStateBaseVM::rebuilt);
        vm.rebuild();
        QCOMPARE(rebuilt, 1);
        QCOMPARE(spy.count(), 1);
        QVERIFY(vm.controller() != nullptr);
    }

    // A late load result must not rebuild a page that has gone.
    void rebuildAfterDisposeReachesNoPage()
    {
        ListVM vm;
        int rebuilt = 0;
        vm.setRebuildCallback([&] { ++rebuilt; });
        QSignalSpy spy(&vm, &QZSetStateBaseVM::rebuilt);
        vm.dispose();
        // Must come before rebuild(): the critical line is expected here, and the test fails if it
        // is not logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("已经dispose了$")));
        vm.rebuild();
        QCOMPARE(rebuilt, 0);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_MAIN(TestBaseClasses)
#include "tst_base_classes.moc"
