#pragma once

#include <QString>

// A mainland mobile number: 11 digits starting with 1 and one of the issued prefixes.
bool isChinaPhoneLegal(const QString &text);
