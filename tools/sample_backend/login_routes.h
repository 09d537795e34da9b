#pragma once

class FakeBackend;

// The account endpoints of the sample back end: any well-formed mainland mobile number logs in
// with the code kSampleLoginCode; the profile endpoint answers for the user of the token. The
// sessions live in the back end's SampleState, which the other endpoints ask who is writing.
inline constexpr auto kSampleLoginCode = "123456";
// The one number whose account has no bound mobile number ("is_bind_mobile" false) until it binds
// one: its first comment asks for the binding.
inline constexpr auto kSampleUnboundPhone = "13800000001";

void installLoginRoutes(FakeBackend &backend);
