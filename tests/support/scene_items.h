#pragma once

#include <QDir>
#include <QList>
#include <QQuickItem>
#include <QString>

namespace TestSupport {

// Every item under `root` in the scene (list delegates have no object parent to find them by).
inline QList<QQuickItem *> sceneItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        out << child << sceneItems(child);
    }
    return out;
}

// A folder for a test's screenshots under its working folder, made when missing.
inline QString shotDir(const QString &name)
{
    const QString dir = QDir::currentPath() + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
}

} // namespace TestSupport
