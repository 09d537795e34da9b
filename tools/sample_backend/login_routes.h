#pragma once

class FakeBackend;

// The account endpoints of the sample back end: any well-formed mainland mobile number logs in
// with the code kSampleLoginCode; the profile endpoint answers for the user of the token.
inline constexpr auto kSampleLoginCode = "123456";

void installLoginRoutes(FakeBackend &backend);
