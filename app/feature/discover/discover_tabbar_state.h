#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state of the discover top bar: the search icon's opacity (from the columns page's scroll
// offset), the selection intensity of each label while the pager moves or a tap animates it, the
// label style at an intensity, and the taps on the search icon. The live bar registers itself as
// the bar handle of the discover page.
class DiscoverTabbarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double searchAlpha READ searchAlpha NOTIFY searchAlphaChanged)
    Q_PROPERTY(bool showCreateEntry READ showCreateEntry CONSTANT)

public:
    explicit DiscoverTabbarState(QObject *parent = nullptr);
    ~DiscoverTabbarState() override;

    double searchAlpha() const { return m_searchAlpha; }
    // The create-topic entry is offered outside the desktop builds only.
    static bool showCreateEntry();

    // The columns page's scroll offset in pixels: opacity = offset / 50, clamped to 0..1.
    Q_INVOKABLE void updateSearchAlpha(double offset);

    // Progress of a tap-driven change from `previous` to `index` at pager position `position`: 1 at
    // the start, 0 at the end. Outside a change: |index - position| clamped to 0..1.
    Q_INVOKABLE static double indexChangeProgress(double position, int index, int previous, bool changing);
    // Selection intensity (0..1) of label `label`.
    Q_INVOKABLE static double intensity(int label, double position, int index, int previous, bool changing, int count);
    // The label's scale, weight and colour at intensity `t`.
    Q_INVOKABLE static double labelScale(double t) { return 1.0 + 0.4 * t; }
    Q_INVOKABLE static int labelWeight(double t);
    Q_INVOKABLE static QColor labelColor(double t, const QColor &selected, const QVariant &unselected);
    // The mark shows while a label gains the selection and hides at once as it loses it.
    Q_INVOKABLE static bool markVisible(double newT, double oldT, bool wasVisible);

    // The analytics page handed to the search page for the bar's selected type; -1: no argument.
    Q_INVOKABLE static int searchPageFor(int type);
    // A tap on the search icon: nothing while it is invisible; otherwise `searchRequested` (the page
    // opens the search route) and then the search click.
    Q_INVOKABLE bool tapSearch(int type);

Q_SIGNALS:
    void searchAlphaChanged();
    void searchRequested(int trackPage);

private:
    double m_searchAlpha = 0;
};
