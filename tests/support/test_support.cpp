#include "test_support.h"

namespace TestSupport {

QString dataDir()
{
    return qEnvironmentVariable("LUMO_TEST_DATA");
}

bool awaitVoid(QCoro::Task<void> task, int timeoutMs)
{
    auto wrapped = [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    return awaitFor(wrapped(std::move(task)), timeoutMs).has_value();
}

void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace TestSupport
