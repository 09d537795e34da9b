/*
 * Tests the layer checks in two ways. Small trees with planted upward references are written to
 * temporary folders, where the report is known beforehand; the same functions also run over the
 * tree that SourceFolder::checkout() names, where nothing may be left to report. The include tests
 * call layerOf and scan directly, while the QML ones go through scan, featureCycles and check.
 * Each test that writes a tree makes its own QTemporaryDir, so no test depends on one that ran
 * before.
 */
#include "include_layers.h"
#include "qml_layers.h"
#include "source_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace IncludeLayers;

namespace {

void writeFile(const QDir &root, const QString &path, const QByteArray &text)
{
    // QFile::open creates no folders, so the parents of the path are made first. A failed QVERIFY
    // marks the test as failed but returns from this helper alone, and the calling test goes on.
    QVERIFY(root.mkpath(QFileInfo(path).path()));
    QFile file(root.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Qt Test runs the private slots as tests; rule_data is not one itself but feeds rule, which runs
// once for each of its rows.
class TestLayering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rule_data()
    {
        // rule fetches the columns by these names, so both must change together. The paths are
        // looked at as text and need not exist.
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
        // app/common/base has no prefix of its own in layerOf and falls to services (3), below
        // widgets (4).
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
        // The comparison that scan makes, turned round: for shell → feature 5 <= 6 holds, for
        // services → widgets 4 <= 3 does not.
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
        // Must come before first(), which needs a list that is not empty; QCOMPARE leaves the test
        // when it fails.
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
        // No exceptions are taken into account for C++ includes: a single upward one in the tree
        // fails the test.
        for (const Violation &v : scan(SourceFolder::checkout())) {
            violations << v.text();
        }
        QVERIFY2(violations.isEmpty(), qPrintable(QLatin1Char('\n') + violations.join(QLatin1Char('\n'))));
    }

    // A QML tree with one upward reference of each kind among allowed ones: each is named with its
    // file and line; what only comments and strings mention is not.
    void upwardQmlReferenceIsNamed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        writeFile(root, "app/shell/router/qz_router.h", "class QZRouter : public QObject\n{\n    QML_ELEMENT\n};\n");
        writeFile(root, "app/shell/ShellBar.qml", "import QtQuick\nItem {}\n");
        writeFile(root, "app/shell/route.js", ".pragma library\n");
        writeFile(root, "app/common/widgets/card/qz_card.h",
            "class QZCardState : public QObject\n{\n    QML_NAMED_ELEMENT(CardState)\n};\n");
        writeFile(root, "app/common/widgets/card/Card.qml", "import QtQuick\nItem {}\n");
        writeFile(root, "app/common/theme/Colors.qml", "pragma Singleton\nimport QtQuick\nQtObject {}\n");
        writeFile(root, "app/feature/home/HomePage.qml",
            "import QtQuick\n"
            "import App.common\n"
            "import App.common.widgets\n"
            "import App.shell\n"
            "import \"../../shell/route.js\" as Route\n"
            "// ShellBar in a comment, QZRouter too\n"
            "Item {\n"
            "    property string label: \"ShellBar\"\n"
            "    Card { color: Colors.bg }\n"
            "    CardState {}\n"
            "    ShellBar {}\n"
            "    Component.onCompleted: QZRouter.push(\"x\")\n"
            "}\n");
        writeFile(root, "app/common/widgets/card/Other.qml",
            "import QtQuick\nimport App.common\nItem { /* Card */ Card {} }\n");
        // A script is checked like QML: theme is services (3) and CardState belongs to widgets
        // (4).
        writeFile(root, "app/common/theme/Uses.js", "function f() { return CardState; }\n");
        writeFile(root, "app/shell/shell_shown.h", "class ShellShown : public QObject\n{\n    QML_ELEMENT\n};\n");
        // ShellShown is followed by a dot and counts as an attached type; parent.ShellBar ends
        // there and is read as a property, though a type has that name.
        writeFile(root, "app/common/widgets/card/Attached.qml",
            "import QtQuick\nItem { visible: parent.ShellShown.shown; x: parent.ShellBar }\n");

        QStringList texts;
        for (const auto &v : QmlLayers::scan(dir.path())) {
            texts << QStringLiteral("%1:%2 %3").arg(v.file).arg(v.line).arg(v.name);
        }
        // In order of path, and in each file imports before type names. The whole list is
        // compared, so an extra report fails the test as well as a missing one.
        const QStringList expected = {
            "app/common/theme/Uses.js:1 CardState",
            "app/common/widgets/card/Attached.qml:2 ShellShown",
            "app/feature/home/HomePage.qml:4 App.shell",
            "app/feature/home/HomePage.qml:5 ../../shell/route.js",
            "app/feature/home/HomePage.qml:11 ShellBar",
            "app/feature/home/HomePage.qml:12 QZRouter",
        };
        QCOMPARE(texts, expected);
        const auto first = QmlLayers::scan(dir.path()).at(2);
        QCOMPARE(first.target, QStringLiteral("app/shell"));
        QVERIFY(first.text().startsWith(QStringLiteral("app/feature/home/HomePage.qml:4: feature uses App.shell")));
    }

    // Two feature folders that use each other, one by a QML type and the other by a C++ include,
    // make one cycle with a place of each direction; a use one way only is none.
    void featureCycleIsNamed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        writeFile(root, "app/feature/comment/CommentList.qml", "import QtQuick\nItem { SubjectCard {} }\n");
        writeFile(root, "app/feature/comment/comment_api.h", "#pragma once\n");
        writeFile(root, "app/feature/subject/SubjectCard.qml", "import QtQuick\nItem {}\n");
        writeFile(root, "app/feature/subject/subject_state.cpp",
            "#include \"subject_state.h\"\n#include \"feature/comment/comment_api.h\"\n");
        writeFile(root, "app/feature/subject/subject_state.h", "#pragma once\n");
        // home uses subject, but nothing in subject uses home, so this pair stays out of the
        // cycles.
        writeFile(root, "app/feature/home/HomePage.qml", "import QtQuick\nItem { SubjectCard {} }\n");

        const auto cycles = QmlLayers::featureCycles(dir.path());
        QCOMPARE(cycles.size(), 1);
        QCOMPARE(cycles.first().a, QStringLiteral("feature/comment"));
        QCOMPARE(cycles.first().b, QStringLiteral("feature/subject"));
        QCOMPARE(cycles.first().aToB.text(), QStringLiteral("app/feature/comment/CommentList.qml:2 SubjectCard"));
        QCOMPARE(cycles.first().bToA.text(),
            QStringLiteral("app/feature/subject/subject_state.cpp:2 feature/comment/comment_api.h"));

        // Listed, the cycle and an upward use pass; a listed place that is gone is reported.
        writeFile(root, "app/feature/home/Bar.qml", "import QtQuick\nimport App.shell\nItem {}\n");
        auto exceptions = QmlLayers::Exceptions::parse(QStringLiteral(
            "# known\ncycle feature/subject feature/comment\napp/feature/home/Bar.qml:7 App.shell  # moved\n"));
        QCOMPARE(QmlLayers::check(dir.path(), exceptions), QStringList());
        exceptions = QmlLayers::Exceptions::parse(QStringLiteral("app/feature/home/Gone.qml:3 QZRouter\nnonsense\n"));
        const QStringList problems = QmlLayers::check(dir.path(), exceptions);
        QCOMPARE(problems.size(), 4);
        QVERIFY(problems.at(0).startsWith(QStringLiteral("exceptions line 2 is neither")));
        QVERIFY(problems.at(1).startsWith(QStringLiteral("app/feature/home/Bar.qml:2: feature uses App.shell")));
        QVERIFY(problems.at(2).startsWith(QStringLiteral("feature/comment and feature/subject use each other")));
        QVERIFY(problems.at(3).contains(QStringLiteral("matches nothing any more")));
    }

    // The tree's QML points down but for the places listed in qml_exceptions.txt, each of which
    // still exists.
    void sourceTreeQmlPointsDown()
    {
        QFile file(SourceFolder::checkout() + QStringLiteral("/tests/layering/qml_exceptions.txt"));
        // A missing list fails the test here rather than passing for an empty one.
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const auto exceptions = QmlLayers::Exceptions::parse(QString::fromUtf8(file.readAll()));
        const QStringList problems = QmlLayers::check(SourceFolder::checkout(), exceptions);
        // One line each: the test's own message is cut short.
        for (const QString &problem : problems) {
            qWarning().noquote() << problem;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
    }
};

// Makes a main with a QCoreApplication and no GUI. The moc file included below is needed because a
// class with Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
