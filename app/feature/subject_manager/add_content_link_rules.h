#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The add-link sheet's reading of what the user typed or copied: the first web address in a text.
class AddContentLinkRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AddContentLinkRules *create(QQmlEngine *, QJSEngine *);

    // The first http(s) address in `text`, or empty text when there is none.
    Q_INVOKABLE static QString firstWebAddress(const QString &text);
    // The first web address of the clipboard's text, or empty text.
    Q_INVOKABLE static QString clipboardLink();

private:
    AddContentLinkRules() = default;
};
