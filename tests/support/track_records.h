#pragma once

#include "common/track/track_codec.h"
#include "fake_backend.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <vector>

namespace TestSupport {

// One part of a multipart body: its header lines and its content.
struct FormPart {
    QByteArray headers;
    QByteArray content;
};

// Splits a multipart body by the boundary of its content type; empty when the framing is broken.
QList<FormPart> parseMultipart(const FakeBackend::Received &request);

// Reads length-prefixed analytics records; an empty list when the framing is broken. `lengths`
// gets each record's length.
std::vector<rawlog::Log> decodeRecords(const QByteArray &bytes, QList<int> *lengths = nullptr);

// The records of one analytics upload (its "message" part).
std::vector<rawlog::Log> recordsOf(const FakeBackend::Received &upload);

// Every analytics record the back end has received, in the order the uploads arrived.
std::vector<rawlog::Log> analyticsRecords(const FakeBackend &server);

// The page views and clicks among them, by the numbers they send: "page 7" for a page view,
// "click 16 on 22" for a click on a page ("click 16" without one).
QStringList analyticsEvents(const FakeBackend &server);

} // namespace TestSupport
