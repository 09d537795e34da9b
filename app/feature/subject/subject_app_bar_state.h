#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class SubjectHeaderVM;

// The topic page's top bar as the list scrolls: transparent (immersive) while the header is in
// view, then fading to an opaque bar with the title and a compact subscribe button. Pulling the
// list down keeps it transparent. Its immersive state is mirrored into the header model, which
// hides the header's own subscribe row while the bar carries one.
class SubjectAppBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/subject_header_vm.h")
    Q_PROPERTY(SubjectHeaderVM *headerVM READ headerVM WRITE setHeaderVM NOTIFY configChanged)
    Q_PROPERTY(qreal topInset MEMBER m_topInset NOTIFY configChanged)
    Q_PROPERTY(qreal headerHeight MEMBER m_headerHeight NOTIFY configChanged)
    Q_PROPERTY(qreal immerseHeight MEMBER m_immerseHeight NOTIFY configChanged)
    // Where the header's own title ends, from the top of the list (0 while it is not laid out).
    Q_PROPERTY(qreal headerTitleBottom READ headerTitleBottom WRITE setHeaderTitleBottom NOTIFY configChanged)
    Q_PROPERTY(qreal scrollValue READ scrollValue WRITE scrollChange NOTIFY changed)
    Q_PROPERTY(bool immerse READ immerse NOTIFY changed)
    Q_PROPERTY(qreal alpha READ alpha NOTIFY changed)
    Q_PROPERTY(qreal titleOpacity READ titleOpacity NOTIFY changed)
    Q_PROPERTY(bool showSubscribed READ showSubscribed NOTIFY changed)
    Q_PROPERTY(bool showCompactSubscribe READ showCompactSubscribe NOTIFY changed)
    Q_PROPERTY(bool showManage READ showManage NOTIFY changed)

public:
    explicit SubjectAppBarState(QObject *parent = nullptr);

    // How long the compact button shows "已订阅" after subscribing (1 s; tests shorten it).
    static void setSubscribedHoldForTest(int ms);

    SubjectHeaderVM *headerVM() const { return m_headerVM; }
    void setHeaderVM(SubjectHeaderVM *vm);
    qreal scrollValue() const { return m_scrollValue; }
    // Follows the list: v >= 0 is its offset, v < 0 the distance it is pulled down.
    void scrollChange(qreal v);

    qreal headerTitleBottom() const { return m_headerTitleBottom; }
    void setHeaderTitleBottom(qreal bottom);

    bool immerse() const { return m_immerse; }
    // How opaque the bar's fill is: it follows the list over the header and is wholly opaque
    // before the bar's title shows, so the header's lines scrolling under the bar never show
    // through the title.
    qreal alpha() const;
    // The bar's title fades in only once the header's title has scrolled out of the page: before
    // that the two would be drawn over each other under the bar.
    qreal titleOpacity() const;
    bool showSubscribed() const { return m_showSubscribed; }
    bool showCompactSubscribe() const;
    bool showManage() const;

    // The compact button: subscribes (or, in its subscribed look, unsubscribes at once), keeps
    // "已订阅" for a moment and then hides.
    Q_INVOKABLE void tapCompactSubscribe(QObject *context);

Q_SIGNALS:
    void configChanged();
    void changed();

private:
    QCoro::Task<void> compactSubscribe(QObject *context);
    void setImmerse(bool immerse);

    QPointer<SubjectHeaderVM> m_headerVM;
    qreal m_topInset = 0;
    qreal m_headerHeight = 0;
    qreal m_immerseHeight = 138;
    qreal m_headerTitleBottom = 0;
    qreal m_scrollValue = 0;
    bool m_immerse = true;
    qreal m_alpha = 0;
    bool m_showSubscribed = false;
};
