// Time to build and lay out 200 home feed cells (both layouts, picture grids, footers) and the
// frame times of scrolling through them, drawn by the software renderer offscreen. The items
// are the sample back end's home feed; their pictures point nowhere, so only placeholders draw.
// Run: QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software bench_home_cells
#include "model/feed/feed_bean_data.h"
#include "model/generated/json/base/json_convert.h"
#include "source_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
QVariantList sampleFeeds()
{
    QFile file(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/user/userFeed/v1/list.json"));
    file.open(QIODevice::ReadOnly);
    QByteArray text = file.readAll();
    // Replaced in the raw text before parsing, so the placeholder is filled in wherever it stands
    // in the JSON.
    text.replace("{base}", "http://127.0.0.1:9");
    const nlohmann::ordered_json reply = nlohmann::ordered_json::parse(text.toStdString());
    QVariantList feeds;
    for (const auto &item : reply["data"]["data"]) {
        FeedBeanData feed;
        feedBeanDataFromJson(feed, item);
        feed.currentPage = CurrentPage::homeSubscribeFeedPage;
        feeds.append(QVariant::fromValue(feed));
    }
    return feeds;
}

// Takes its own copy to sort, so the caller's frames keep their order. The index is rounded down:
// for 600 values and p = 0.95, 0.95 * 599 = 569.05 picks element 569. An empty list gives 0
// without touching size() - 1.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[size_t(p * double(v.size() - 1))];
}
} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the first window, because Qt Quick picks its scene graph backend once;
    // it also overrides a value given on the command line.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QQmlEngine engine;
    engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));
    // The delegates below look this name up when they are created, so it must be set before either
    // create().
    engine.rootContext()->setContextProperty(QStringLiteral("sampleFeeds"), sampleFeeds());

    // 1. Build and lay out 200 cells at once.
    QQmlComponent column(&engine);
    column.setData(R"(
        import QtQuick
        import App.feature
        Column {
            width: 420
            Repeater {
                model: 200
                delegate: HomeSubscribeFeedCell { width: 420; feed: sampleFeeds[index % sampleFeeds.length] }
            }
        })",
        QUrl());
    // Started after setData, so the time covers creating the cells and not handing over the QML
    // text. A Repeater creates all 200 delegates at once, unlike the ListView further down.
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QObject> built(column.create());
    auto *root = qobject_cast<QQuickItem *>(built.get());
    if (!root) {
        out << column.errorString() << Qt::endl;
        return 1;
    }
    root->polish();
    const double buildMs = double(timer.nsecsElapsed()) / 1e6;
    out << "build and lay out 200 cells: " << buildMs << " ms (column height " << root->height() << ")" << Qt::endl;
    // Frees the cells after the time was read, so neither their destruction nor their memory
    // weighs on the scroll run; root dangles from here on.
    built.reset();

    // 2. Scroll a list of 200 cells in a 420 x 800 window, 40 px per frame.
    QQuickWindow window;
    window.resize(420, 800);
    QQmlComponent list(&engine);
    list.setData(R"(
        import QtQuick
        import App.feature
        ListView {
            width: 420; height: 800
            model: 200
            cacheBuffer: 200
            delegate: HomeSubscribeFeedCell { width: 420; feed: sampleFeeds[index % sampleFeeds.length] }
        })",
        QUrl());
    std::unique_ptr<QObject> listObject(list.create());
    auto *view = qobject_cast<QQuickItem *>(listObject.get());
    if (!view) {
        out << list.errorString() << Qt::endl;
        return 1;
    }
    // Sets only the visual parent. listObject still owns the view and, declared after window, is
    // destroyed before it.
    view->setParentItem(window.contentItem());
    window.show();
    // Draws the first frame outside the loop, so the cost of filling the empty view is not counted
    // as a scroll frame.
    window.grabWindow();
    std::vector<double> frames;
    // At most 600 * 40 = 24,000 px are scrolled; a shorter list ends the loop earlier through
    // atYEnd.
    for (int frame = 0; frame < 600; ++frame) {
        timer.restart();
        view->setProperty("contentY", view->property("contentY").toDouble() + 40);
        QCoreApplication::processEvents();
        // Grabbing renders synchronously, so the measured time holds the drawing as well as the
        // delegates made by the move.
        window.grabWindow();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (view->property("atYEnd").toBool()) {
            break;
        }
    }
    out << "scroll frames: " << frames.size() << ", median " << percentile(frames, 0.5) << " ms, p95 "
        << percentile(frames, 0.95) << " ms, max " << percentile(frames, 1.0) << " ms" << Qt::endl;
    return 0;
}
