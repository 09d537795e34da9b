#pragma once

#include "common/base/base_view_model.h"
#include "model/topic/subscription_beans.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

// The account-wide push settings: the list the server offers and the change of one kind.
// Each list request runs loading false → true → false and notifies its listeners once, at its end;
// the loading flag has a signal of its own, so a page shows the request from its start.
class PushSettingViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList settings READ settingsList NOTIFY changed)

public:
    explicit PushSettingViewModel(QObject *parent = nullptr);

    bool loading() const { return _loading; }
    bool error() const { return _error; }
    const std::optional<PushSettingsBean> &data() const { return _data; }
    QVariantList settingsList() const;

    QCoro::Task<void> getPushSettings();
    // True when the server accepted the change (status 200); false for any other answer or failure.
    QCoro::Task<bool> setPushSetting(qint64 settingId, int value);

    // QML: (re)load the list, started without waiting.
    Q_INVOKABLE void load();
    // QML: the switch of row `index` asks for `on`; the row changes only once the server accepted.
    Q_INVOKABLE void switchChanged(int index, bool on);
    // The same, as a task (tests wait for it). A row without "settingId" sends nothing.
    QCoro::Task<void> changeSwitch(int index, bool on);

Q_SIGNALS:
    void loadingChanged();

private:
    void setLoading(bool loading);

    bool _loading = false;
    bool _error = false;
    std::optional<PushSettingsBean> _data;
};
