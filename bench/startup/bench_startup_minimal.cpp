// The yardstick of the start-up and rest benchmarks: a Qt Quick program that opens one 1400x900
// window with one plain item and reports its first frame the way the client does. With
// LUMO_MINIMAL_TICK_MS set, a small square moves one pixel at that interval, so each tick costs
// the frame of a nearly empty window: what any moving pixel costs in this renderer.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    QQmlComponent component(view.engine());
    const int tickMs = qEnvironmentVariableIntValue("LUMO_MINIMAL_TICK_MS");
    const QByteArray moving = "Rectangle { width: 8; height: 8; color: \"black\"\n"
                              "  Timer { interval: "
        + QByteArray::number(tickMs)
        + "; repeat: true; running: true\n"
          "    onTriggered: parent.x = (parent.x + 1) % 200 } }\n";
    component.setData(
        "import QtQuick\nRectangle { color: \"white\"\n" + (tickMs > 0 ? moving : QByteArray()) + "}", QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        std::fputs(qPrintable(component.errorString()), stderr);
        return 1;
    }
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setContent(QUrl(), &component, root);
    view.resize(1400, 900);
    if (qEnvironmentVariableIsSet("LUMO_REPORT_FIRST_FRAME")) {
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view,
            [] {
                std::fputs("lumo: first frame\n", stdout);
                std::fflush(stdout);
            },
            Qt::SingleShotConnection);
    }
    view.show();
    return app.exec();
}
