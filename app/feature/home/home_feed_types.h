#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a home feed page loads. QML reads the capitalised keys (`DataType.TopicOnly`).
namespace HomeDataTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(DataType)
enum DataType { topicOnly, recommendOnly, TopicOnly = topicOnly, RecommendOnly = recommendOnly };
Q_ENUM_NS(DataType)
} // namespace HomeDataTypeNs
using DataType = HomeDataTypeNs::DataType;

// Fired by the home page when its tab is tapped while already selected: the page at `index`
// (0 the combined page, i the i-th subscribed topic) refreshes.
struct HomeRefreshEvent {
    int index = 0;
};
