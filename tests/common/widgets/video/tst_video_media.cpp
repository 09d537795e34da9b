// The inline player's media controller against a real QtMultimedia (GStreamer) player, fed over
// HTTP by a loopback server. The clip (data/clip.webm, 3 s of 160x90 VP8, 21 KB) was made with
//   gst-launch-1.0 videotestsrc num-buffers=75 pattern=ball ! video/x-raw,width=160,height=90,
//     framerate=25/1 ! vp8enc target-bitrate=64000 deadline=1 ! webmmux ! filesink location=clip.webm
// GStreamer checks HTTPS certificates against the system store only, so the clip is served over
// plain HTTP on 127.0.0.1; the address still goes through the same checks as a back-end address.
#include "common/widgets/video/media/media_player_controller.h"
#include "common/widgets/video/qz_video_globals.h"
#include "common/widgets/video/qz_video_manager.h"
#include "common/widgets/video/qz_video_player_state.h"
#include "common/widgets/video/qz_video_vm.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

class TestVideoMedia : public QObject
{
    Q_OBJECT

    QHttpServer m_server;
    quint16 m_port = 0;
    int m_clipRequests = 0;

    QString address(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private Q_SLOTS:
    void initTestCase()
    {
        QFile clip(TestSupport::dataDir() + QStringLiteral("/data/clip.webm"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray bytes = clip.readAll();
        QVERIFY(bytes.size() > 0 && bytes.size() < 100 * 1024);
        m_server.route(QStringLiteral("/media/clip.webm"), [this, bytes] {
            ++m_clipRequests;
            return QHttpServerResponse(QByteArrayLiteral("video/webm"), bytes);
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    void init() { QZVideoGlobals::resetForTest(); }

    void loadsPlaysAndReportsDurationAndPosition()
    {
        MediaPlayerController player(address(QStringLiteral("/media/clip.webm")));
        QSignalSpy ready(&player, &VideoPlayerController::initialized);
        QSignalSpy failed(&player, &VideoPlayerController::initializeFailed);
        player.initialize();
        QVERIFY2(
            ready.wait(15000) || !ready.isEmpty(), qPrintable(failed.isEmpty() ? QString() : failed[0][0].toString()));
        QVERIFY(failed.isEmpty());
        QVERIFY(player.isInitialized());
        QVERIFY(m_clipRequests >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 0, 5000);
        QVERIFY2(qAbs(player.duration() - 3000) <= 200, qPrintable(QString::number(player.duration())));

        player.setVolume(0);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 300, 10000);
        QVERIFY(player.position() <= player.duration());

        player.pause();
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);
        player.dispose();
    }

    // The inline player's whole path on the real player: tap, prepare, play, remember the position.
    void inlinePlayerPlaysAndRemembersPosition()
    {
        FeedBeanDataVideo record;
        record.url = address(QStringLiteral("/media/clip.webm"));
        {
            QZVideoPlayerState state;
            connect(&state, &QZVideoPlayerState::playPositionStored, this,
                [&record](const FeedBeanDataVideo &v) { record = v; });
            state.setVideo(record);
            state.play();
            QCOMPARE(state.vm()->state(), QZVideoWidgetStatus::loading);
            QTRY_COMPARE_WITH_TIMEOUT(state.vm()->state(), QZVideoWidgetStatus::video, 15000);
            QVERIFY(QZVideoManager::instance()->contains(state.vm()));
            QTRY_VERIFY_WITH_TIMEOUT(state.vm()->isPlay(), 5000);
            QCOMPARE(state.controller()->volume(), 0.0); // starts muted
            QTRY_VERIFY_WITH_TIMEOUT(state.controller()->position() > 300, 10000);
            state.play(); // pause
            QTRY_VERIFY_WITH_TIMEOUT(!state.vm()->isPlay(), 5000);
        }
        QVERIFY(record.playPosition().has_value());
        QVERIFY(record.playPosition()->count() > 300 && record.playPosition()->count() < 3000);
        QCOMPARE(QZVideoManager::instance()->playCount(), 0);
    }

    // The QML player in a window: cover, tap, picture, mute and full screen, grabbed for review
    // (written to <build>/tests/common/widgets/video/video-shots/).
    void widgetShowsTheVideo()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import App.common.widgets
            Window {
                width: 375; height: 400; visible: true; color: "white"
                property alias player: player
                QZVideoPlayerWidget { id: player; x: 16; y: 40; width: 343; height: 193 }
            })",
            QUrl());
        FeedBeanDataVideo record;
        record.url = address(QStringLiteral("/media/clip.webm"));
        record.width = 160;
        record.height = 90;
        std::unique_ptr<QObject> root(component.createWithInitialProperties({}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        auto *player = root->property("player").value<QQuickItem *>();
        QVERIFY(window && player);
        player->setProperty("video", QVariant::fromValue(record));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *state = player->property("playerState").value<QZVideoPlayerState *>();
        QVERIFY(state);
        QDir().mkpath(QStringLiteral("video-shots"));
        window->grabWindow().save(QStringLiteral("video-shots/cover.png"));

        auto *picture = player->findChild<QQuickItem *>(QStringLiteral("picture"));
        QVERIFY(picture);
        auto *sink = picture->property("videoSink").value<QVideoSink *>();
        QVERIFY(sink);
        QSignalSpy frames(sink, &QVideoSink::videoFrameChanged);

        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(187, 136));
        QCOMPARE(state->vm()->state(), QZVideoWidgetStatus::loading);
        QTRY_VERIFY_WITH_TIMEOUT(state->vm()->isPlay(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(state->controller()->position() > 800, 10000);
        // Decoded pictures reach the view. (Offscreen the software scene graph cannot draw video
        // frames, so the grab shows the black box with its controls.)
        QVERIFY(!frames.isEmpty());
        const QVideoFrame frame = sink->videoFrame();
        QVERIFY(frame.isValid());
        QCOMPARE(frame.size(), QSize(160, 90));
        window->grabWindow().save(QStringLiteral("video-shots/playing.png"));

        QVERIFY(state->vm()->mut());
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(16 + 22, 40 + 193 - 22)); // mute button
        QVERIFY(!state->vm()->mut());
        QVERIFY(qAbs(state->controller()->volume() - 0.7) < 1e-3);

        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(16 + 343 - 22, 40 + 193 - 22)); // full screen
        QVERIFY(state->vm()->full());
        QCOMPARE(state->fullScreenFrom(), QRectF(16, 40, 343, 193));
        QTest::qWait(400); // let the grow transition finish before the grab
        window->grabWindow().save(QStringLiteral("video-shots/full_screen.png"));
        // Escape leaves full screen as the leave button does.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!state->vm()->full());

        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(187, 136)); // pause
        QTRY_VERIFY_WITH_TIMEOUT(!state->vm()->isPlay(), 5000);
        window->grabWindow().save(QStringLiteral("video-shots/paused.png"));
    }

    void refusesWhatIsNotANetworkVideo_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("missing") << QString();
        QTest::newRow("local file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("other scheme") << QStringLiteral("rtsp://127.0.0.1/clip");
        QTest::newRow("no host") << QStringLiteral("http:///clip.webm");
    }
    void refusesWhatIsNotANetworkVideo()
    {
        QFETCH(QString, url);
        MediaPlayerController player(url);
        QSignalSpy failed(&player, &VideoPlayerController::initializeFailed);
        player.initialize();
        QVERIFY(failed.wait(2000));
        QVERIFY(!player.isInitialized());
    }

    void missingVideoFails()
    {
        MediaPlayerController player(address(QStringLiteral("/media/gone.webm")));
        QSignalSpy failed(&player, &VideoPlayerController::initializeFailed);
        QSignalSpy ready(&player, &VideoPlayerController::initialized);
        player.initialize();
        QVERIFY(failed.wait(15000));
        QVERIFY(ready.isEmpty());
    }
};

QTEST_MAIN(TestVideoMedia)
#include "tst_video_media.moc"
