#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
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
    // The picker's one name filter: the picture endings the upload recompresses, in any case.
    Q_INVOKABLE QStringList nameFilters() const;
    // "*.[jJ][pP][gG]" for "jpg": a pattern that matches the ending in any mix of cases.
    static QString caseInsensitivePattern(const QString &extension);

    // Calls `onGranted` once the client may use the camera (`camera`) or the photo library;
    // refused, shows the dialogue that leads to the system settings instead. Nothing is called
    // once `page` is gone.
    Q_INVOKABLE void whenGranted(QObject *page, bool camera, const QJSValue &onGranted);
    QCoro::Task<void> askThen(QPointer<QObject> page, bool camera, QJSValue onGranted);

private:
    CreateTopicImagePicker() = default;
};
