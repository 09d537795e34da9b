/*
 * Answers with the value a test has set, if there is one, and otherwise with the
 * LUMO_TEST_BUILD_ON macro fixed at compile time.
 */
#include "common/config/test_build_switch.h"

#include "common/config/test_build.h"

#include <optional>

namespace {
std::optional<bool> overridden;
}

bool TestBuildSwitch::on()
{
    return overridden ? *overridden : built();
}

bool TestBuildSwitch::built()
{
    return LUMO_TEST_BUILD_ON != 0;
}

void TestBuildSwitch::setForTest(bool on)
{
    overridden = on;
}

void TestBuildSwitch::resetForTest()
{
    overridden.reset();
}
