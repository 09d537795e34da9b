#pragma once

#include <QString>

class FakeBackend;
class SampleState;

// Makes `backend` the sample back end: the fixtures of `fixtureDir`, the endpoints with behaviour
// and the state of this run laid over every reply. The state goes with the back end.
SampleState &installSampleBackend(FakeBackend &backend, const QString &fixtureDir);
