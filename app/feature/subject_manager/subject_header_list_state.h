#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The rules of the management list frame's top area: when the tip banner shows, and how tall the
// blank view and the empty area are between the page's header and its bottom button.
class SubjectHeaderListState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double screenHeight MEMBER m_screenHeight NOTIFY changed)
    Q_PROPERTY(double headerHeight MEMBER m_headerHeight NOTIFY changed)
    Q_PROPERTY(double pinnedHeight MEMBER m_pinnedHeight NOTIFY changed)
    Q_PROPERTY(double bottomInset MEMBER m_bottomInset NOTIFY changed)
    // The tab's notifier value: null (unknown), true or false.
    Q_PROPERTY(QVariant tipValue MEMBER m_tipValue NOTIFY changed)
    Q_PROPERTY(bool doNotShowTip MEMBER m_doNotShowTip NOTIFY changed)
    Q_PROPERTY(bool showTipBanner READ showTipBanner NOTIFY changed)
    Q_PROPERTY(double blankHeight READ blankHeight NOTIFY changed)
    Q_PROPERTY(double emptyHeight READ emptyHeight NOTIFY changed)

public:
    static constexpr double kBannerHeight = 40;

    using QObject::QObject;

    // Only a known "false" shows the banner, and only until the user closed it for good.
    bool showTipBanner() const
    {
        return !m_doNotShowTip && m_tipValue.isValid() && !m_tipValue.isNull() && !m_tipValue.toBool();
    }
    double blankHeight() const { return m_screenHeight - m_headerHeight - banner() - m_bottomInset; }
    double emptyHeight() const { return m_screenHeight - m_pinnedHeight - banner(); }

signals:
    void changed();

private:
    double banner() const { return showTipBanner() ? kBannerHeight : 0; }

    double m_screenHeight = 0;
    double m_headerHeight = 0;
    double m_pinnedHeight = 0;
    double m_bottomInset = 0;
    QVariant m_tipValue;
    bool m_doNotShowTip = false;
};
