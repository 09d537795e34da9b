#include "common/utils/sp_utils.h"

#include "common/utils/app_quit.h"
#include "common/utils/log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace {

// Held from the heap and never destroyed: a QSettings writes out its changes when it goes, which in
// the static destructors would run after the parts of Qt it writes with. The end of the program
// closes it instead (closeAtEnd).
std::unique_ptr<QSettings> &store()
{
    static auto *s = new std::unique_ptr<QSettings>;
    return *s;
}

// The private folder of a store that could not be kept on disk; made on first use.
QTemporaryDir &fallbackFolder()
{
    static auto *folder = new QTemporaryDir;
    return *folder;
}

bool g_fallbackMade = false;

// At the end of the program, once nothing writes any more: what is pending goes to the file and
// the store closes; a private copy goes with its folder.
void closeAtEnd()
{
    if (store()) {
        store()->sync();
        store().reset();
    }
    if (g_fallbackMade) {
        fallbackFolder().remove();
    }
}

void closeWhenQuitting()
{
    static bool registered = false;
    if (!std::exchange(registered, true)) {
        AppQuit::whenQuitting(closeAtEnd, AppQuit::Step::closeStores);
    }
}

// QSettings turns a one-element list into a plain string and an empty one into an invalid
// value, so text lists are kept as a JSON array text to round-trip exactly.
QString encodeList(const QStringList &list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

std::optional<QStringList> decodeList(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const auto &v : doc.array()) {
        if (!v.isString()) {
            return std::nullopt;
        }
        list << v.toString();
    }
    return list;
}

} // namespace

QString SpUtils::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
}

QCoro::Task<void> SpUtils::init()
{
    if (store()) {
        co_return;
    }
    const QString path = filePath();
    const QFileInfo info(path);
    QString problem;
    std::unique_ptr<QSettings> settings;
    if (!QDir().mkpath(info.absolutePath())) {
        problem = QStringLiteral("cannot create the folder of the preferences store");
    } else if (info.exists() && (!info.isFile() || !info.isWritable())) {
        problem = QStringLiteral("the preferences store is read-only");
    } else {
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        if (settings->status() != QSettings::NoError) {
            problem = QStringLiteral("cannot read the preferences store");
        }
    }
    if (!problem.isEmpty()) {
        // Start-up goes on without saved preferences: a copy of what can still be read, kept in a
        // private temporary file for this run only.
        qCWarning(lcApp).noquote() << problem + QStringLiteral("; preferences are not saved in this run");
        store() = openFallback(path);
        closeWhenQuitting();
        co_return;
    }
    store() = std::move(settings);
    closeWhenQuitting();
    s_persistent = true;
    qCDebug(lcApp) << "preferences store opened";
}

std::unique_ptr<QSettings> SpUtils::openFallback(const QString &path)
{
    g_fallbackMade = true;
    auto copy = std::make_unique<QSettings>(
        fallbackFolder().filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    copy->clear();
    if (QFileInfo(path).isFile()) {
        const QSettings readable(path, QSettings::IniFormat);
        for (const QString &key : readable.allKeys()) {
            copy->setValue(key, readable.value(key));
        }
    }
    s_persistent = false;
    return copy;
}

bool SpUtils::isPersistent()
{
    return store() && s_persistent;
}

bool SpUtils::isOpen()
{
    return store() != nullptr;
}

QSettings *SpUtils::preferences()
{
    return store().get();
}

void SpUtils::closeForTest()
{
    if (store()) {
        store()->sync();
    }
    store().reset();
}

bool SpUtils::containsKey(const QString &key)
{
    return preferences() && preferences()->contains(key);
}

std::optional<QString> SpUtils::getString(const QString &key)
{
    if (!containsKey(key)) {
        return std::nullopt;
    }
    return preferences()->value(key).toString();
}

std::optional<qint64> SpUtils::getInt(const QString &key)
{
    if (!containsKey(key)) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 v = preferences()->value(key).toString().toLongLong(&ok);
    if (!ok) {
        qCCritical(lcApp).noquote() << "preference" << key << "is not an integer";
        return std::nullopt;
    }
    return v;
}

std::optional<bool> SpUtils::getBool(const QString &key)
{
    if (!containsKey(key)) {
        return std::nullopt;
    }
    const QString text = preferences()->value(key).toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    qCCritical(lcApp).noquote() << "preference" << key << "is not a flag";
    return std::nullopt;
}

std::optional<QStringList> SpUtils::getStringList(const QString &key)
{
    if (!containsKey(key)) {
        return std::nullopt;
    }
    auto list = decodeList(preferences()->value(key).toString());
    if (!list) {
        qCCritical(lcApp).noquote() << "preference" << key << "is not a text list";
    }
    return list;
}

// Each write is flushed at once: the file is small and a crash must not lose a flag such as
// an accepted agreement.
void SpUtils::setString(const QString &key, const QString &value)
{
    if (auto *p = preferences()) {
        p->setValue(key, value);
        p->sync();
    }
}

void SpUtils::setInt(const QString &key, qint64 value)
{
    if (auto *p = preferences()) {
        p->setValue(key, QString::number(value));
        p->sync();
    }
}

void SpUtils::setBool(const QString &key, bool value)
{
    if (auto *p = preferences()) {
        p->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
        p->sync();
    }
}

void SpUtils::setStringList(const QString &key, const QStringList &value)
{
    if (auto *p = preferences()) {
        p->setValue(key, encodeList(value));
        p->sync();
    }
}

void SpUtils::remove(const QString &key)
{
    // QSettings reads an empty key as "every key": never let a blank key wipe the store.
    if (key.isEmpty()) {
        return;
    }
    if (auto *p = preferences()) {
        p->remove(key);
        p->sync();
    }
}
