#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// Where the form's picture chooser opens: the first folder the host offers as the photo library,
// else the user's pictures folder; and where camera captures are kept until they are uploaded.
// Before either is opened the client asks for the camera or the photo library.
class CreateTopicImagePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CreateTopicImagePicker *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QUrl libraryFolder() const;
    // A fresh file path for one camera capture in the user's cache folder.
    Q_INVOKABLE QString captureFilePath() const;
    // The picker's one name filter, readable as it stands: the picture endings the upload
    // recompresses, each in lower and in upper case.
    Q_INVOKABLE QStringList nameFilters() const;

    // Whether the client may use the camera (`camera`) or the photo library, for QML to open either
    // once it answers true. Refused, it shows the dialogue that leads to the system settings and
    // answers false, as it does once `page` is gone or the check failed.
    Q_INVOKABLE QCoro::QmlTask askAccess(QObject *page, bool camera);
    QCoro::Task<bool> accessGranted(QPointer<QObject> page, bool camera);

private:
    CreateTopicImagePicker() = default;
};
