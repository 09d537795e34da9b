#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What one content source's card shows on the source page.
struct SourceManageCardView {
    Q_GADGET
    QML_VALUE_TYPE(sourceManageCardView)
    // The source id as text: what a deletion hands back.
    Q_PROPERTY(QString sourceId MEMBER sourceId CONSTANT)
    // The back end's state: 0 checking, 2 failed; -1 when absent.
    Q_PROPERTY(int status MEMBER status CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString platformName MEMBER platformName CONSTANT)
    // The text under the picture, red when it is an error.
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(bool isError MEMBER isError CONSTANT)
    Q_PROPERTY(bool checking MEMBER checking CONSTANT)

public:
    QString sourceId;
    int status = -1;
    QString icon;
    QString name;
    QString platformName;
    QString content;
    bool isError = false;
    bool checking = false;
};
Q_DECLARE_METATYPE(SourceManageCardView)
