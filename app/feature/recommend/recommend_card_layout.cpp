#include "feature/recommend/recommend_card_layout.h"

#include "common/utils/global_screen_utils.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QFont::Weight weightOf(int css)
{
    return QFont::Weight(std::clamp(css, 100, 900));
}

// Indexes outside 0..3 wrap round like the colour assignment does.
int colourSlot(int index)
{
    return ((index % 4) + 4) % 4;
}
} // namespace

RecommendCardLayout *RecommendCardLayout::create(QQmlEngine *, QJSEngine *)
{
    static RecommendCardLayout *instance = new RecommendCardLayout;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString RecommendCardLayout::splitTitle(const QString &title)
{
    const qsizetype length = title.size();
    if (length < 7) {
        return title;
    }
    const qsizetype at = (length - 1) / 2;
    return title.left(at) + QLatin1Char('\n') + title.mid(at);
}

int RecommendCardLayout::fitFontSize(const QString &text, double maxWidth, int maxSize, int minSize, int weight)
{
    const double unlimited = std::numeric_limits<double>::max();
    for (int size = maxSize; size > minSize; --size) {
        if (calculateTextWidth(text, size, unlimited, weightOf(weight)) <= maxWidth) {
            return size;
        }
    }
    return minSize;
}

double RecommendCardLayout::titleBarWidth(const QString &splitTitle, double cardWidth)
{
    return calculateTextWidth(splitTitle, 30, std::max(0.0, cardWidth - 60), QFont::Bold);
}

double RecommendCardLayout::rowsHeaderHeight(const QString &title, const QString &description, double cardWidth)
{
    const double width = std::max(0.0, cardWidth - 40);
    const double titleHeight = calculateTextHeight(title, 30, QFont::Medium, width, 2);
    const double descriptionHeight = calculateTextHeight(description, 14, QFont::Normal, width, 2);
    return std::max(202.0, titleHeight + descriptionHeight + 78);
}

int RecommendCardLayout::rowCount(double cardHeight, double headerHeight)
{
    return std::max(0, int(std::floor((cardHeight - headerHeight - 25) / 100)));
}

double RecommendCardLayout::rowsPanelTop(double cardHeight, int rowCount)
{
    return cardHeight - 25 - 100.0 * rowCount;
}

double RecommendCardLayout::hotHeaderHeight(double cardWidth)
{
    return cardWidth / 346 * 140;
}

int RecommendCardLayout::hotRowCount(double cardWidth, double cardHeight, int topics)
{
    const int fit = int(std::floor((cardHeight - hotHeaderHeight(cardWidth) - 22 - 5) / 70));
    return std::max(0, std::min(topics, fit));
}

int RecommendCardLayout::hotTitleLines(const QString &title, double cardWidth)
{
    return calculateTextHeight(title, 16, QFont::Medium, std::max(0.0, cardWidth - 135), 2) >= 30 ? 2 : 1;
}

double RecommendCardLayout::emptyCardFactor(double cardHeight)
{
    const double rounded = std::ceil(cardHeight);
    return rounded < 500 ? rounded / 540 : 1.0;
}

double RecommendCardLayout::newFeatureImageTop(
    double cardWidth, double cardHeight, double imageWidth, double imageHeight)
{
    if (imageWidth <= 0) {
        return 0;
    }
    return (cardHeight - imageHeight * (cardWidth - 48) / imageWidth) / 3;
}

double RecommendCardLayout::h5TopHeight(
    double cardWidth, double cardHeight, double bottomWidth, double bottomHeight, double topHeight)
{
    const double above = bottomWidth > 0 ? cardHeight - bottomHeight * cardWidth / bottomWidth : cardHeight;
    return std::max(above, topHeight / 2);
}

QColor RecommendCardLayout::interestLightColor(int colorIndex)
{
    static const char *const colours[] = { "#FFE2B5", "#7488A8", "#97C3D3", "#A39BED" };
    QColor colour(QString::fromLatin1(colours[colourSlot(colorIndex)]));
    if (colourSlot(colorIndex) == 3) {
        colour.setAlphaF(0.8f);
    }
    return colour;
}

QColor RecommendCardLayout::interestDarkColor(int colorIndex)
{
    static const char *const colours[] = { "#D5A96A", "#4F5C75", "#387EA7", "#8077D4" };
    return QColor(QString::fromLatin1(colours[colourSlot(colorIndex)]));
}

double RecommendCardLayout::topInset(double topPadding)
{
    return topPadding > 45 ? topPadding + 13 : topPadding + 23;
}
