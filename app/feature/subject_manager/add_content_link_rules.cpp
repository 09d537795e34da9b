#include "feature/subject_manager/add_content_link_rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QRegularExpression>

AddContentLinkRules *AddContentLinkRules::create(QQmlEngine *, QJSEngine *)
{
    auto *rules = new AddContentLinkRules();
    QQmlEngine::setObjectOwnership(rules, QQmlEngine::JavaScriptOwnership);
    return rules;
}

QString AddContentLinkRules::firstWebAddress(const QString &text)
{
    // Shared texts wrap the address in prose ("【标题】 https://… 复制打开"): stop at white space and
    // at the full-width punctuation that follows it.
    static const QRegularExpression address(
        QStringLiteral(R"((https?://[^\s\x{3000}-\x{303F}\x{FF01}-\x{FF0F}\x{FF1A}-\x{FF20}"'<>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = address.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString AddContentLinkRules::clipboardLink()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? firstWebAddress(clipboard->text()) : QString();
}
