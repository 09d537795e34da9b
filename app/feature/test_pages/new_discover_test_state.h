#pragma once

#include "feature/discover/discover_template_views.h"
#include "model/discover/discover_tpl_data.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The template-four demo of the developer pages: one made-up topic with two feeds and twenty
// comments, shown as the discover page would show such a column.
class NewDiscoverTestState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DiscoverTemplateFourView view READ view CONSTANT)

public:
    explicit NewDiscoverTestState(QObject *parent = nullptr);

    // The fixed display time of the made-up feeds (milliseconds) and the commenters' picture.
    static constexpr qint64 kDisplayTimeMs = 1765584000000LL;
    static constexpr auto kAvatar = "qrc:/qt/qml/App/assets/images/img_defaultavatar_mormal.svg";

    static DiscoverTplData _get4Data();
    DiscoverTemplateFourView view() const { return _view; }

private:
    DiscoverTemplateFourView _view;
};
