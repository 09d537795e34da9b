#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The values of an analytics record's common part and device facts. Only the session id is
// state; everything else is read on demand from the device records, the push client id, the
// screen metrics and the network state. Absent facts are nothing, never empty text.
class TrackParams
{
public:
    // The session id lives 30 minutes from its making (not from the last record).
    static QString sessionId();
    static std::optional<QString> deviceId();
    static std::optional<QString> channelId();
    static std::optional<QString> ip();
    static std::optional<QString> aid();
    static int os();

    static std::optional<QString> osVer();
    static std::optional<QString> model();
    static std::optional<QString> brand();
    static std::optional<QString> resolution();
    static QString screenWidth();
    static QString screenHeight();
    static std::optional<bool> isBluetooth();
    static std::optional<QString> bluetoothVersion();
    static std::optional<bool> isVpn();
    static std::optional<bool> isVirtual();
    static std::optional<bool> isUsbDebug();
    static std::optional<bool> isRoot();
    static std::optional<bool> isSim();
    static std::optional<int> currentSdStorage();
    static std::optional<int> maxSdStorage();
    static std::optional<int> chargeNum();
    // 2 on Wi-Fi, 1 on a mobile network, 0 otherwise.
    static QCoro::Task<int> netType();
    static std::optional<QString> name();
    static std::optional<int> powerConsumption();
    static std::optional<QString> gyroscope();
    static std::optional<int> carrier();
    static std::optional<bool> isCharge();

    // The shortest decimal text that reads back as `value`; a whole number keeps ".0".
    static QString doubleText(double value);

    static constexpr int kSessionMinutes = 30;

    // Tests: the local clock (nullptr restores it) and a fresh session state.
    static void setLocalClockForTest(std::function<QDateTime()> clock);
    static void resetForTest();

private:
    static std::optional<QString> _sessionId;
    static std::optional<QDateTime> _sessionIdCreatDate;
};
