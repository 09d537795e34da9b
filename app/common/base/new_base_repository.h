#pragma once

#include "common/base/blank_page_status.h"
#include "common/net/base_response.h"
#include "common/net/net_exception.h"
#include "common/utils/log.h"

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
// Repositories build and pass query maps by value, so they need the full JSON type.
#include <nlohmann/json.hpp>
#include <qcorotask.h>

QString describeFailure(std::exception_ptr error);

// A data source that runs one network call and reports (success, data, failure) to a callback.
// Once disposed — or destroyed, when its owner goes away mid-request — it never calls back.
template<typename T>
class NewBaseRepository : public QObject
{
public:
    using Callback = std::function<void(bool success, std::optional<T> data, std::optional<NetException> error)>;

    explicit NewBaseRepository(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual QCoro::Task<BaseResponse<T>> getNetData(nlohmann::ordered_json params) = 0;

    // Runs the call and reports its outcome; a dropped task keeps running safely.
    QCoro::Task<void> process(nlohmann::ordered_json params, Callback callback)
    {
        QPointer<NewBaseRepository> self(this);
        std::exception_ptr failure;
        std::optional<BaseResponse<T>> envelope;
        try {
            envelope = co_await getNetData(params);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            const QString text = describeFailure(failure);
            _setCallback(callback, std::nullopt, text);
            qCInfo(lcNet).noquote() << text;
            co_return;
        }
        try {
            _setCallback(callback, std::move(envelope), std::nullopt);
        } catch (...) {
            if (self) {
                _setCallback(callback, std::nullopt, describeFailure(std::current_exception()));
            }
        }
    }

    void _setCallback(const Callback &callback, std::optional<BaseResponse<T>> envelope, std::optional<QString> error)
    {
        if (m_disposed || !callback) {
            return;
        }
        if (error) {
            callback(false, std::nullopt, NetException::fromError(*error));
        } else if (!envelope) {
            callback(false, std::nullopt, NetException::response(std::nullopt));
        } else if (envelope->status == 200) {
            callback(true, std::move(envelope->data), std::nullopt);
        } else {
            callback(false, std::nullopt, NetException::response(static_cast<EnvelopeHead>(*envelope)));
        }
    }

    virtual void dispose() { m_disposed = true; }
    bool isDisposed() const { return m_disposed; }
    RepositoryType repositoryType() const { return _repositoryType; }

protected:
    RepositoryType _repositoryType = RepositoryType::netOnly;

private:
    bool m_disposed = false;
};
