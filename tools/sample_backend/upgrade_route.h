#pragma once

#include <QString>

class FakeBackend;

// The version check of the sample back end, for trying the upgrade dialogue in a local run.
// `mode` "optional" announces a newer release the user may skip, "compulsory" one that must be
// installed (isForceUpdate 1); any other mode installs nothing (the check goes unanswered, as without
// the switch).
void installUpgradeRoute(FakeBackend &backend, const QString &mode);
