#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a card of the created-topics and applications lists shows (CreateSubjectCardRules decide).
struct CreateSubjectCardView {
    Q_GADGET
    QML_VALUE_TYPE(createSubjectCardView)
    // The topic id as text ("" without one): ids do not fit a JavaScript number.
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool hasId MEMBER hasId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(int status MEMBER status CONSTANT)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel CONSTANT)
    Q_PROPERTY(bool statusAlert MEMBER statusAlert CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(bool showNote MEMBER showNote CONSTANT)
    Q_PROPERTY(bool canModify MEMBER canModify CONSTANT)
    Q_PROPERTY(bool canOffline MEMBER canOffline CONSTANT)

public:
    QString id;
    bool hasId = false;
    QString title;
    QString description;
    QString icon;
    int status = -1;
    QString statusLabel;
    bool statusAlert = false;
    QString note;
    bool showNote = false;
    bool canModify = false;
    bool canOffline = false;
};
Q_DECLARE_METATYPE(CreateSubjectCardView)
