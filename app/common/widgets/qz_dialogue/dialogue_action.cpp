/*
 * Holds the label, colours and tap action of a dialogue button; the action may be a C++ function,
 * a QML function or both, the C++ one running first.
 */
#include "dialogue_action.h"

#include "common/utils/log.h"

DialogueAction::DialogueAction(QObject *parent)
    : QObject(parent)
{
}

DialogueAction::DialogueAction(const QString &text, std::function<void()> onTap, QObject *parent)
    : QObject(parent)
    , _text(text)
    , _nativeOnTap(std::move(onTap))
{
}

void DialogueAction::setText(const QString &text)
{
    if (_text != text) {
        _text = text;
        emit changed();
    }
}

void DialogueAction::setTextColor(const QColor &color)
{
    if (_textColor != color) {
        _textColor = color;
        emit changed();
    }
}

void DialogueAction::setBgColor(const QColor &color)
{
    if (_bgColor != color) {
        _bgColor = color;
        emit changed();
    }
}

void DialogueAction::setOnTap(const QJSValue &onTap)
{
    // Stored without a comparison, so assigning the same function again also emits changed.
    _onTap = onTap;
    emit changed();
}

void DialogueAction::run()
{
    if (_nativeOnTap) {
        _nativeOnTap();
    }
    if (_onTap.isCallable()) {
        const QJSValue result = _onTap.call();
        // A script error does not reach C++ as an exception but as the call's result, so it is
        // logged here.
        if (result.isError()) {
            qCWarning(lcApp) << "dialogue action failed:" << result.toString();
        }
    }
}
