#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws the expanding dots for `count` pages at the fractional page `offset` and turns a tap on
// a dot into `dotTapped(index)` (not for the dot of the page the pager stands on, while it stands). Its implicit size
// is the effect's size for `count`; no dots draw nothing. In a right-to-left layout the dots are turned by 180°, so the
// first page's dot sits at the right.
class SmoothIndicator : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    // The colour of the dots but the active one; the effect's own unless the place asks for another
    // (its near-white vanishes on a white card).
    Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY dotColorChanged)

public:
    explicit SmoothIndicator(QQuickItem *parent = nullptr);

    double offset() const { return m_offset; }
    void setOffset(double offset);
    int count() const { return m_count; }
    void setCount(int count);
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool value);
    QColor dotColor() const { return m_dotColor; }
    void setDotColor(const QColor &color);

    // A tap released at `x` in the item's coordinates (before any turning).
    Q_INVOKABLE void tapAt(double x);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void offsetChanged();
    void countChanged();
    void rightToLeftChanged();
    void dotColorChanged();
    void dotTapped(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_offset = 0;
    int m_count = 0;
    bool m_rightToLeft = false;
    QColor m_dotColor;
};
