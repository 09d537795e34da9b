#pragma once

// Whether this is a test build: the developer pages exist only there. Set at configure time
// (-DLUMO_TEST_BUILD=ON); the shipped build is never one. Tests may switch it.
namespace TestBuildSwitch {
bool on();
// What the build was configured as, whatever a test switched.
bool built();
void setForTest(bool on);
void resetForTest();
} // namespace TestBuildSwitch
