#pragma once

class FakeBackend;

// The account endpoints of the sample back end: any well-formed mainland mobile number logs in
// with the code kSampleLoginCode; the profile endpoint answers for the user of the token. The
// sessions live in the back end's SampleState, which the other endpoints ask who is writing.
inline constexpr auto kSampleLoginCode = "123456";

void installLoginRoutes(FakeBackend &backend);
