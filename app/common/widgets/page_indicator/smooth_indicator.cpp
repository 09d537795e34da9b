#include "common/widgets/page_indicator/smooth_indicator.h"

#include "common/widgets/page_indicator/expanding_dots_effect.h"

#include <QMouseEvent>
#include <QPainter>

SmoothIndicator::SmoothIndicator(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setImplicitSize(0, 0);
    m_dotColor = ExpandingDotsEffect::dotColor();
}

void SmoothIndicator::setDotColor(const QColor &color)
{
    if (color == m_dotColor) {
        return;
    }
    m_dotColor = color;
    update();
    Q_EMIT dotColorChanged();
}

void SmoothIndicator::setOffset(double offset)
{
    // Repaint only when the offset moves.
    if (offset == m_offset) {
        return;
    }
    m_offset = offset;
    update();
    Q_EMIT offsetChanged();
}

void SmoothIndicator::setCount(int count)
{
    count = qMax(0, count);
    if (count == m_count) {
        return;
    }
    m_count = count;
    const QSizeF size = ExpandingDotsEffect::calculateSize(count);
    setImplicitSize(size.width(), size.height());
    update();
    Q_EMIT countChanged();
}

void SmoothIndicator::setRightToLeft(bool value)
{
    if (value == m_rightToLeft) {
        return;
    }
    m_rightToLeft = value;
    update();
    Q_EMIT rightToLeftChanged();
}

void SmoothIndicator::tapAt(double x)
{
    // Taps are tested against the dots as drawn, so a turned indicator mirrors the position.
    const double dx = m_rightToLeft ? width() - x : x;
    const int index = ExpandingDotsEffect::hitTestDots(dx, m_count, m_offset);
    // Only the dot of the page the pager stands on asks for nothing; between two pages (a swipe
    // under way) each dot asks for its page, the one the swipe started from too.
    if (index != -1 && index != m_offset) {
        Q_EMIT dotTapped(index);
    }
}

void SmoothIndicator::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (m_rightToLeft) {
        painter->translate(width(), height());
        painter->rotate(180);
    }
    for (const auto &dot : ExpandingDotsEffect::buildPainter(m_count, m_offset, height(), m_dotColor)) {
        painter->setBrush(dot.color);
        painter->drawRoundedRect(dot.rect, ExpandingDotsEffect::radius, ExpandingDotsEffect::radius);
    }
}

void SmoothIndicator::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void SmoothIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    if (contains(event->position())) {
        tapAt(event->position().x());
    }
    event->accept();
}
