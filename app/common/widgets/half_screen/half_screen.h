#pragma once

#include "common/widgets/half_screen/half_screen_item.h"
#include "common/widgets/qz_overlay/qz_route_result.h"

#include <QColor>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QQmlComponent>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Bottom margin of the list sheet's cancel row: 14, or 0 on iOS when the window has a bottom
// safe inset (the row then sits on the safe area's edge).
double halfScreenCancelBottomMargin(double bottomSafeInset);
// Height of the list sheet's body: `totalHeight` when given, else the cancel margin, 50 for a
// title (a sub-title alone is drawn but not counted), 62 for the cancel row and 50 per item.
double halfScreenListHeight(bool hasTitle, int itemCount, std::optional<double> totalHeight, double bottomSafeInset);

struct HalfScreenListOptions {
    std::optional<QString> title;
    std::optional<QString> subTitle;
    std::optional<double> titleHeight;
    std::optional<double> totalHeight;
    std::optional<QString> closeText;
    std::function<void()> onCancel;
    QString routeSettings;
};

struct HalfScreenViewOptions {
    std::optional<QColor> bgColor;
    double leftPadding = 20;
    double rightPadding = 20;
    std::optional<double> topPadding;
    QString routeSettings;
};

// Sheets that slide up from the bottom of the window. The list sheet closes with true on a
// choice, false on its cancel row and no value when dismissed (tap on the dimmed page above
// it, Escape); the sheet is closed before the handler runs. The view sheet closes with whatever
// the shown view passes to `sheet.close(value)`, or no value when dismissed.
class HalfScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static HalfScreen *instance();
    static HalfScreen *create(QQmlEngine *, QJSEngine *);

    using ChoiceHandler = std::function<void(HalfScreenItem *)>;
    static QZRouteResult *showHalfScreenList(QObject *context, const QList<HalfScreenItem *> &items,
        ChoiceHandler onChoice, HalfScreenListOptions options = {});
    static QZRouteResult *showHalfScreenView(QQmlComponent *view, QObject *context, HalfScreenViewOptions options = {});

    // QML: options hold title, subTitle, titleHeight, totalHeight, closeText, onCancel, routeSettings.
    Q_INVOKABLE QZRouteResult *showList(
        QObject *context, const QVariantList &items, const QJSValue &onChoice, const QJSValue &options = {});
    // QML: options hold bgColor, leftPadding, rightPadding, topPadding, routeSettings.
    Q_INVOKABLE QZRouteResult *showView(QQmlComponent *view, QObject *context, const QJSValue &options = {});

    // Called by the sheet views.
    Q_INVOKABLE void choose(QZRouteResult *route, HalfScreenItem *item);
    Q_INVOKABLE void cancel(QZRouteResult *route);
    Q_INVOKABLE void closeView(QZRouteResult *route, const QVariant &value);

private:
    HalfScreen() = default;
};
