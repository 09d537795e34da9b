#include "os_method_channel.h"

#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

namespace {

QStringList &machineIdPaths()
{
    static QStringList paths{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
    return paths;
}

QString &ownIdPathOverride()
{
    static QString path;
    return path;
}

QString ownIdPath()
{
    if (!ownIdPathOverride().isEmpty()) {
        return ownIdPathOverride();
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/device_id");
}

bool isOwnId(const QByteArray &text)
{
    if (text.size() != 32) {
        return false;
    }
    return std::all_of(
        text.cbegin(), text.cend(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// A machine without a machine id (a minimal container) still needs an id of its own install: a
// shared fallback such as "Unknown" would give every such install the same push id.
std::optional<QString> ownInstallId()
{
    const QString path = ownIdPath();
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray text = stored.read(64).trimmed();
        if (isOwnId(text)) {
            return QString::fromLatin1(text);
        }
    }
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32 *>(random.data()), reinterpret_cast<quint32 *>(random.data() + random.size()));
    const QByteArray id = random.toHex().toUpper();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return std::nullopt;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(id + '\n') != id.size() + 1 || !out.commit()) {
        return std::nullopt;
    }
    return QString::fromLatin1(id);
}

void handle(const QString &method, const QVariant &argument, const MethodChannel::Reply &reply)
{
    const QByteArray line = "setMethodCallHandler=====" + method.toUtf8() + '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);

    if (method == QLatin1String("getDeviceInfo")) {
        reply(MethodResult::success(OSMethodChannel::deviceInfoJson()));
    } else if (method == QLatin1String("reportCrash")) {
        (void)argument.toMap(); // taken and dropped; no reply
    } else if (method == QLatin1String("systemOpenUrl")) {
        (void)argument.toString(); // taken and dropped; no reply
    } else if (method == QLatin1String("supportAppleSigIn")) {
        reply(MethodResult::success(false));
    }
    // "appleSignIn" and every other name: no reply.
}

} // namespace

void OSMethodChannel::setUp()
{
    MethodChannel(QString::fromLatin1(kCommonValueChannel)).setMethodCallHandler(handle);
}

void OSMethodChannel::tearDownForTest()
{
    MethodChannel(QString::fromLatin1(kCommonValueChannel)).setMethodCallHandler({});
}

std::optional<QString> OSMethodChannel::platformSerialNumber()
{
    for (const QString &path : machineIdPaths()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray machineId = file.read(4096).trimmed();
        if (machineId.isEmpty()) {
            continue;
        }
        // Hashing with an app-specific label keeps the raw machine id private to the system,
        // as the machine-id documentation asks of applications.
        const QByteArray digest = QCryptographicHash::hash("lumozol-device-id:" + machineId,
                                                           QCryptographicHash::Sha256);
        return QString::fromLatin1(digest.toHex().left(32).toUpper()).trimmed();
    }
    return ownInstallId();
}

QString OSMethodChannel::deviceInfoJson()
{
    QJsonObject info;
    info.insert(QStringLiteral("deviceId"), platformSerialNumber().value_or(QStringLiteral("Unknown")));
    info.insert(QStringLiteral("os"), QStringLiteral("MacOS"));
    return QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact));
}

void OSMethodChannel::setMachineIdPathsForTest(const QStringList &paths)
{
    machineIdPaths() = paths;
}

void OSMethodChannel::setOwnIdPathForTest(const QString &path)
{
    ownIdPathOverride() = path;
}
