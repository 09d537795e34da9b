#pragma once

#include "scene_items.h"

#include <QList>
#include <QMetaMethod>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStringList>
#include <memory>
#include <vector>

// What reacts to the taps of a scene: every mouse area's and button's click and every pointer
// handler's tap there was when the probe was made, in the window's content and its overlays. A tap
// goes to what is drawn under the pointer and to that alone: all that reacts to it lies in one
// control.
class TapProbe
{
public:
    explicit TapProbe(QQuickItem *root)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            watch(item, item, "clicked");
            for (QObject *child : item->children()) {
                if (child->inherits("QQuickPointerHandler")) {
                    watch(child, item, "tapped");
                }
            }
        }
    }

    // Those that reacted and do not lie in `container` (the item itself or one under it), each
    // named by its kind and the nearest item with a name around it.
    QStringList reactedOutside(const QQuickItem *container) const
    {
        QStringList out;
        for (const Watched &w : m_watched) {
            if (!w.spy->isEmpty() && !w.within.contains(container)) {
                out << w.description;
            }
        }
        return out;
    }
    // Whether anything in `container` reacted.
    bool reactedIn(const QQuickItem *container) const
    {
        for (const Watched &w : m_watched) {
            if (!w.spy->isEmpty() && w.within.contains(container)) {
                return true;
            }
        }
        return false;
    }

private:
    // What is known of each watched object is taken when the probe is made: a tap may take its
    // page away (back) before the probe is read.
    struct Watched {
        QList<const QQuickItem *> within; // its item and every item around it
        QString description;
        std::unique_ptr<QSignalSpy> spy;
    };

    void watch(QObject *object, QQuickItem *item, const char *signal)
    {
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == signal) {
                QList<const QQuickItem *> within;
                QString place;
                for (const QQuickItem *p = item; p; p = p->parentItem()) {
                    within << p;
                    if (place.isEmpty()) {
                        place = p->objectName();
                    }
                }
                const QString description
                    = QStringLiteral("%1 in %2").arg(QString::fromLatin1(object->metaObject()->className()), place);
                m_watched.push_back({ within, description, std::make_unique<QSignalSpy>(object, method) });
                return;
            }
        }
    }

    std::vector<Watched> m_watched;
};
