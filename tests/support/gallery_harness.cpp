#include "gallery_harness.h"

#include "common/theme/app_screen_media.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

GalleryHarness::GalleryHarness(const QString &folder)
    : m_outDir(QDir::currentPath() + QLatin1Char('/') + folder)
{
    QDir().mkpath(m_outDir);
}

void GalleryHarness::addThemeRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

QString GalleryHarness::themeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool GalleryHarness::open(const QString &qmlFile, bool dark)
{
    AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
    m_view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view.setSource(QUrl::fromLocalFile(qmlFile));
    if (m_view.status() != QQuickView::Ready) {
        for (const QQmlError &error : m_view.errors())
            qWarning().noquote() << error.toString();
        return false;
    }
    m_view.show();
    return QTest::qWaitForWindowExposed(&m_view);
}

QQuickItem *GalleryHarness::root() const
{
    return m_view.rootObject();
}

bool GalleryHarness::save(const QString &name, int settleMs)
{
    QTest::qWait(settleMs);
    const QImage image = m_view.grabWindow();
    if (image.isNull()) {
        qWarning() << "nothing grabbed for" << name;
        return false;
    }
    return image.save(m_outDir + QLatin1Char('/') + name);
}
