/*
 * Checks that a scene logging a QML fault makes its test fail, and that the same fault passes once
 * the test declares it. The parent test has a row for each case, starts this same program with the
 * fault's name in an environment variable, and judges the child by its exit code and output. In
 * the child, faultyScene() reads that variable and makes the matching scene.
 */
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

// A scene whose QML logs a fault fails its test, though QML logs it under Qt's own categories. The
// faulty scenes run in a child run of this program (selected by an environment variable), whose
// outcome the parent reads.
namespace {
const char *const kChild = "LUMO_GUARD_CHILD";

// Each scene logs one fault when it is made.
QByteArray sceneFor(const QString &fault)
{
    if (fault == QLatin1String("binding loop")) {
        return "import QtQuick\nItem { id: scene; width: scene.width + 1 }";
    }
    if (fault == QLatin1String("type error")) {
        return "import QtQuick\nItem { property var gone: null; width: gone.size }";
    }
    if (fault == QLatin1String("reference error")) {
        return "import QtQuick\nItem { width: nowhere.width }";
    }
    if (fault == QLatin1String("unable to assign")) {
        // "gone" is undefined here, so the && yields undefined instead of a bool, which cannot be
        // assigned to visible.
        return "import QtQuick\nItem { property var gone; visible: gone && gone.shown }";
    }
    return "import QtQuick\nItem { width: 10 }";
}
} // namespace

class TestWarningGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sceneFaultFailsTheTest_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("fails");
        for (const char *fault : { "binding loop", "type error", "reference error", "unable to assign" }) {
            QTest::addRow("%s", fault) << QString::fromLatin1(fault) << false << true;
            QTest::addRow("%s declared", fault) << QString::fromLatin1(fault) << true << false;
        }
        QTest::newRow("no fault") << QStringLiteral("none") << false << false;
    }
    void sceneFaultFailsTheTest()
    {
        QFETCH(QString, fault);
        QFETCH(bool, declared);
        QFETCH(bool, fails);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A declared row sends, for example, "type error|declared", which faultyScene() splits at
        // the bar into two parts; an undeclared row sends one.
        env.insert(QString::fromLatin1(kChild), fault + (declared ? QStringLiteral("|declared") : QString()));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("faultyScene") });
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // Checked before the exit code, so that a crash is not taken for the expected test
        // failure.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2((child.exitCode() != 0) == fails, output.constData());
        if (fails) {
            // A non-zero exit could also come from a scene that did not load, so the output must
            // name the warning too.
            QVERIFY2(output.contains("unexpected warning"), output.constData());
        }
    }

    // Run by the test above only.
    void faultyScene()
    {
        const QStringList asked = qEnvironmentVariable(kChild).split(QLatin1Char('|'));
        // Splitting an empty value still gives one empty part, so first() is valid when the
        // variable is unset.
        if (asked.first().isEmpty()) {
            QSKIP("runs as the child of sceneFaultFailsTheTest");
        }
        if (asked.size() > 1) {
            // Qt Test also fails a test whose ignored message never comes, so the declared rows
            // prove that the scene does log its fault.
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("Binding loop|TypeError|ReferenceError|Unable to assign")));
        }
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(sceneFor(asked.first()), QUrl(QStringLiteral("file:///scene.qml")));
        std::unique_ptr<QObject> scene(component.create());
        QVERIFY2(scene, qPrintable(component.errorString()));
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestWarningGuard)
#include "tst_warning_guard.moc"
