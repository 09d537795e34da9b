#include "include_layers.h"
#include "source_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace IncludeLayers;

namespace {

void writeFile(const QDir &root, const QString &path, const QByteArray &text)
{
    QVERIFY(root.mkpath(QFileInfo(path).path()));
    QFile file(root.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("host → shell") << "host/main.cpp"
                                      << "app/shell/app_main.h" << true;
        QTest::newRow("shell → feature") << "app/shell/x.cpp"
                                         << "app/feature/me/me_net_api.h" << true;
        QTest::newRow("feature → widgets") << "app/feature/web/x.cpp"
                                           << "app/common/widgets/small/y.h" << true;
        QTest::newRow("widgets → services") << "app/common/widgets/a/x.cpp"
                                            << "app/common/theme/colors.h" << true;
        QTest::newRow("services → services") << "app/common/net/x.cpp"
                                             << "app/common/config/app_config.h" << true;
        QTest::newRow("services → model") << "app/common/net/x.cpp"
                                          << "app/model/user/user_info.h" << true;
        QTest::newRow("model → utils") << "app/model/feed/x.cpp"
                                       << "app/common/utils/log.h" << true;
        QTest::newRow("model → platform") << "app/model/feed/x.cpp"
                                          << "app/common/platform/host_platform.h" << true;
        QTest::newRow("services → shell") << "app/common/net/x.cpp"
                                          << "app/shell/app_main.h" << false;
        QTest::newRow("services → feature") << "app/common/database/x.cpp"
                                            << "app/feature/me/y.h" << false;
        QTest::newRow("services → widgets") << "app/common/base/x.h"
                                            << "app/common/widgets/refresh/y.h" << false;
        QTest::newRow("widgets → shell") << "app/common/widgets/a/x.cpp"
                                         << "app/shell/y.h" << false;
        QTest::newRow("widgets → feature") << "app/common/widgets/a/x.cpp"
                                           << "app/feature/web/y.h" << false;
        QTest::newRow("feature → shell") << "app/feature/web/x.cpp"
                                         << "app/shell/link/y.h" << false;
        QTest::newRow("model → services") << "app/model/feed/x.cpp"
                                          << "app/common/net/y.h" << false;
        QTest::newRow("utils → model") << "app/common/utils/x.cpp"
                                       << "app/model/feed/y.h" << false;
        QTest::newRow("shell → host") << "app/shell/x.cpp"
                                      << "host/main_window.h" << false;
    }

    void rule()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        const auto a = layerOf(from);
        const auto b = layerOf(to);
        QVERIFY(a && b);
        QCOMPARE(int(*b) <= int(*a), allowed);
    }

    // A tree with one upward include among allowed ones: exactly that include is reported, with
    // its file and line, whichever way it is spelled.
    void upwardIncludeIsNamed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        writeFile(root, "app/shell/theme/screen.h", "#pragma once\n");
        writeFile(root, "app/common/utils/log.h", "#pragma once\n");
        writeFile(root, "app/common/net/client.h", "#pragma once\n");
        writeFile(root, "app/common/net/client.cpp",
            "#include \"client.h\"\n"
            "#include \"common/utils/log.h\"\n"
            "#include <QString>\n"
            "// #include \"shell/theme/screen.h\" only named in a comment\n"
            "  #  include \"shell/theme/screen.h\"\n"
            "#include \"generated/not_here.h\"\n");
        writeFile(root, "app/shell/user.cpp", "#include \"common/net/client.h\"\n");
        writeFile(root, "host/main.cpp", "#include \"shell/theme/screen.h\"\n");

        const QList<Violation> found = scan(dir.path());
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().file, QStringLiteral("app/common/net/client.cpp"));
        QCOMPARE(found.first().line, 5);
        QCOMPARE(found.first().target, QStringLiteral("app/shell/theme/screen.h"));
        QVERIFY(found.first().text().startsWith(
            QStringLiteral("app/common/net/client.cpp:5: common services include app/shell/theme/screen.h (shell)")));
    }

    void sourceTreeIncludesPointDown()
    {
        QStringList violations;
        for (const Violation &v : scan(SourceFolder::checkout())) {
            violations << v.text();
        }
        QVERIFY2(violations.isEmpty(), qPrintable(QLatin1Char('\n') + violations.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
