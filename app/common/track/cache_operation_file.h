#pragma once

#include <QString>

// Small text files under the per-user data folder. A relative path begins with "/" and is
// appended to the folder as it stands. These calls do blocking file work: the analytics service
// runs them on its own serial worker, never on the UI thread.
enum class FileWriteMode { truncate, append };

struct CacheFileError {
    QString message;
};

// Creates missing folders and the file; a truncating write replaces the file atomically.
// Throws CacheFileError on failure (no folder, no permission, a folder in the file's place).
void qzFileWrite(const QString &text, const QString &relativePath, FileWriteMode mode);
// The whole text; empty when the file is missing or unreadable or not UTF-8. Throws
// CacheFileError only when the data folder cannot be obtained.
QString qzFileRead(const QString &relativePath);
// Deletes the developer test log when it exists.
void qzFileClear();
// Appends a line break, `text` and a line break to the developer test log; failures are ignored.
void qzFileWriteTest(const QString &text);

inline constexpr auto kTestLogPath = "/QZNative_TestLogs";
