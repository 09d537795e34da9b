#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace BlankPageStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(BlankPageStatus)
enum BlankPageStatus { none, noNetworkError, noDataError, loading };
Q_ENUM_NS(BlankPageStatus)
}

using BlankPageStatus = BlankPageStatusNs::BlankPageStatus;

enum class RepositoryType { netOnly, netThenSave };
