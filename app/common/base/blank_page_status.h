#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the shared blank view shows in place of a page's content.
namespace BlankPageStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(BlankPageStatus)
enum BlankPageStatus { none, noNetworkError, noDataError, loading };
Q_ENUM_NS(BlankPageStatus)
} // namespace BlankPageStatusNs

using BlankPageStatus = BlankPageStatusNs::BlankPageStatus;

enum class RepositoryType { netOnly, netThenSave };
