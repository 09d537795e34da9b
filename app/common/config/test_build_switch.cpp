#include "common/config/test_build_switch.h"

#include <optional>

namespace {
std::optional<bool> overridden;
}

bool TestBuildSwitch::on()
{
    if (overridden) {
        return *overridden;
    }
#ifdef LUMO_TEST_BUILD
    return true;
#else
    return false;
#endif
}

void TestBuildSwitch::setForTest(bool on)
{
    overridden = on;
}

void TestBuildSwitch::resetForTest()
{
    overridden.reset();
}
