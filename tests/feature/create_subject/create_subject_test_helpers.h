/*
 * Collects tracked clicks and shown toasts from topic creation so that a test can compare them
 * afterwards. The hook and the toast connection both capture this object's address, so it has to
 * stay in place between install() and uninstall().
 */
#pragma once

#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/create_subject/create_subject_hooks.h"

#include <QList>
#include <QObject>
#include <QStringList>

// What topic creation reported and showed while a test ran.
struct CreationRecorder {
    QList<QPair<TrackClick, TrackManager::ClickArgs>> clicks;
    QStringList toasts;
    QMetaObject::Connection toastConnection;

    void install()
    {
        CreateSubjectHooks::trackClick = [this](TrackClick click, TrackManager::ClickArgs args) {
            clicks.append({ click, args });
        };
        // A change that leaves no toast showing is skipped, so hiding one does not add a second
        // entry.
        toastConnection = QObject::connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, [this] {
            if (QZToastUtils::instance()->showing()) {
                toasts.append(QZToastUtils::instance()->msg());
            }
        });
    }
    void uninstall()
    {
        QObject::disconnect(toastConnection);
        CreateSubjectHooks::reset();
    }
    int count(TrackClick click) const
    {
        int n = 0;
        for (const auto &c : clicks) {
            n += c.first == click ? 1 : 0;
        }
        return n;
    }
};
