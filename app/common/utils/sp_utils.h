#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QSettings;

// The preferences store: small typed values under text keys, kept across restarts in an INI
// file under the per-user config folder. Each key is always used with one kind (text, integer,
// flag or text list); the key constants live next to the code that owns them.
//
// Every operation tolerates a store that is not open (before `init`, or after it failed):
// reads give std::nullopt and writes or removals do nothing.
class SpUtils
{
public:
    // Opens the store once; later calls complete at once. A file that cannot be created, read or
    // written does not stop start-up: the run keeps a private copy of what could be read, logs
    // that once, and `isPersistent` is false.
    static QCoro::Task<void> init();
    static bool isOpen();
    static bool isPersistent();

    static std::optional<QString> getString(const QString &key);
    static std::optional<qint64> getInt(const QString &key);
    static std::optional<bool> getBool(const QString &key);
    static std::optional<QStringList> getStringList(const QString &key);
    static bool containsKey(const QString &key);

    static void setString(const QString &key, const QString &value);
    static void setInt(const QString &key, qint64 value);
    static void setBool(const QString &key, bool value);
    static void setStringList(const QString &key, const QStringList &value);
    static void remove(const QString &key);

    // Where the file lives: QStandardPaths::AppConfigLocation + "/preferences.ini".
    static QString filePath();

    // Tests: write pending changes and close the store, so the next `init` reads the file again.
    static void closeForTest();

    // The open store, or nullptr; use the typed operations above rather than this.
    static QSettings *preferences();

private:
    static std::unique_ptr<QSettings> openFallback(const QString &path);
    static inline bool s_persistent = false;
};

struct SpUtilsError {
    QString text;
};
