#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The measured parts of the today cards: title splitting, fitting a line by shrinking the font in
// whole steps, header heights and how many rows fit. Text is measured with the application font,
// the one the cards draw with.
class RecommendCardLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RecommendCardLayout *create(QQmlEngine *, QJSEngine *);

    // A title of 7 or more characters gets a line break after its first (L - 1) / 2 characters.
    Q_INVOKABLE static QString splitTitle(const QString &title);
    // The largest whole font size from `maxSize` down to `minSize` at which `text` fits `maxWidth`
    // on one line; `minSize` when none does (the view then elides). `weight` is a CSS-like 100..900.
    Q_INVOKABLE static int fitFontSize(const QString &text, double maxWidth, int maxSize, int minSize, int weight);
    // Width of the style-2 title's bar: the split title on one line at 30/700, at most width - 60.
    Q_INVOKABLE static double titleBarWidth(const QString &splitTitle, double cardWidth);

    // Topic-rows card: the header above the rows, the rows that fit and where their panel starts.
    Q_INVOKABLE static double rowsHeaderHeight(const QString &title, const QString &description, double cardWidth);
    Q_INVOKABLE static int rowCount(double cardHeight, double headerHeight);
    Q_INVOKABLE static double rowsPanelTop(double cardHeight, int rowCount);

    // Hot-events card.
    Q_INVOKABLE static double hotHeaderHeight(double cardWidth);
    Q_INVOKABLE static int hotRowCount(double cardWidth, double cardHeight, int topics);
    Q_INVOKABLE static int hotTitleLines(const QString &title, double cardWidth);

    // End card: the size factor of its rounded-up height.
    Q_INVOKABLE static double emptyCardFactor(double cardHeight);
    // New-feature card: the image's top, a third of the free height.
    Q_INVOKABLE static double newFeatureImageTop(
        double cardWidth, double cardHeight, double imageWidth, double imageHeight);
    // Web-activity card: the height of the top image.
    Q_INVOKABLE static double h5TopHeight(
        double cardWidth, double cardHeight, double bottomWidth, double bottomHeight, double topHeight);
    // Topic-colour card: its gradient's light and dark stops for colour index 0..3.
    Q_INVOKABLE static QColor interestLightColor(int colorIndex);
    Q_INVOKABLE static QColor interestDarkColor(int colorIndex);
    // Today tab: where the cards start below the system's top padding.
    Q_INVOKABLE static double topInset(double topPadding);

private:
    RecommendCardLayout() = default;
};
