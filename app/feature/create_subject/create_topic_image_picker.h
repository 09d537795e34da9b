#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Where the form's picture chooser opens: the first folder the host offers as the photo library,
// else the user's pictures folder; and where camera captures are kept until they are uploaded.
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

private:
    CreateTopicImagePicker() = default;
};
