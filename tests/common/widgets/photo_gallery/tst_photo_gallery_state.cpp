/*
 * Exercises the state behind a picture gallery: which page is current, how an opened list is
 * cleaned, how vertical drags shift or close the pages, and the sizes a picture is fitted to and
 * decoded at. The tests open a list with a start index, feed in keys, wheel deltas or pointer
 * events by hand, then read getters or count signals. No view exists here, so its size comes in
 * through properties or arguments. In a drag, the checks before the release see the shifted pages,
 * while the release itself decides between closing and springing back.
 */
#include "common/image/network_image_loader.h"
#include "common/widgets/photo_gallery/photo_view_gallery_screen_state.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
QVariantMap image(const QString &url, qreal width = 400, qreal height = 300)
{
    return { { "url", url }, { "width", width }, { "height", height } };
}

// The number in each address equals the picture's index, so a test can tell from currentUrl()
// alone which page it is on.
QVariantList images(int n)
{
    QVariantList out;
    for (int i = 0; i < n; ++i) {
        out << image(QStringLiteral("https://img.example/pic/%1.jpg").arg(i));
    }
    return out;
}
} // namespace

class TestPhotoGalleryState : public QObject
{
    Q_OBJECT

    // A drag of one pointer straight down by `distance` (in steps), released at its end.
    static void verticalDrag(PhotoViewGalleryScreenState &state, qreal distance, qreal sideways = 0)
    {
        // Pointer 1 goes down at (200, 100) and stays down afterwards: callers check the shifted
        // state first and then send pointerUpOrCancel themselves.
        state.pointerDown(1, 200, 100);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing makes the last move land exactly on the full distance. A
            // drag of 99 gives moves of 9.9 each and ends at y = 199, just below the closing
            // distance of 100.
            state.pointerMove(1, 200 + sideways * i / steps, 100 + distance * i / steps);
        }
    }

private Q_SLOTS:
    void paging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("next in the middle") << 5 << 2 << "next" << 3;
        QTest::newRow("next on the last") << 5 << 4 << "next" << 4;
        QTest::newRow("previous on the first") << 5 << 0 << "previous" << 0;
        QTest::newRow("right arrow") << 5 << 1 << "right" << 2;
        QTest::newRow("left arrow") << 5 << 1 << "left" << 0;
        QTest::newRow("auto-repeat ignored") << 5 << 1 << "right-repeat" << 1;
        QTest::newRow("other key") << 5 << 1 << "up" << 1;
        QTest::newRow("wheel down") << 5 << 1 << "wheel+" << 2;
        QTest::newRow("wheel up on the first") << 5 << 0 << "wheel-" << 0;
        QTest::newRow("wheel zero") << 5 << 1 << "wheel0" << 1;
        QTest::newRow("one picture: keys do nothing") << 1 << 0 << "right" << 0;
        QTest::newRow("one picture: wheel does nothing") << 1 << 0 << "wheel+" << 0;
    }
    void paging()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, expected);
        PhotoViewGalleryScreenState state;
        state.open(images(count), start);
        // The spy is attached after open(), so it counts only the jumps that the action itself
        // asks for.
        QSignalSpy jumps(&state, &PhotoViewGalleryScreenState::jumpRequested);
        if (action == "next") {
            state.jumpToNext();
        } else if (action == "previous") {
            state.jumpToPrevious();
        } else if (action == "right") {
            QVERIFY(state.keyPressed(Qt::Key_Right, false));
        } else if (action == "left") {
            QVERIFY(state.keyPressed(Qt::Key_Left, false));
        } else if (action == "right-repeat") {
            // An auto-repeated arrow is still reported as handled, although the page does not
            // change; the up arrow below is reported as not handled.
            QVERIFY(state.keyPressed(Qt::Key_Right, true));
        } else if (action == "up") {
            QVERIFY(!state.keyPressed(Qt::Key_Up, false));
        } else if (action.startsWith("wheel")) {
            // The last character picks the delta: "wheel+" sends 120, "wheel-" sends -120 and
            // "wheel0" sends 0. A positive delta pages forward, so "wheel+" on index 1 of 5
            // expects index 2.
            state.wheelScrolled(action.endsWith('+') ? 120 : action.endsWith('-') ? -120 : 0);
        }
        QCOMPARE(state.currentIndex(), expected);
        // An action that leaves the page as it is must not ask the view to jump: "next" on index 4
        // of 5 expects no signal, while a real change expects exactly one.
        QCOMPARE(jumps.size(), expected == start ? 0 : 1);
        QCOMPARE(state.currentUrl(), QStringLiteral("https://img.example/pic/%1.jpg").arg(expected));
    }

    // A list from a web page is cleaned and its index clamped, never trusted.
    void openCleansOutsideInput_data()
    {
        QTest::addColumn<QVariantList>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QString>("label");
        QTest::newRow("index 2 of 5") << images(5) << 2 << 5 << 2 << "3/5";
        // The index is clamped to the last entry: 9 in a list of 3 becomes 2, shown as "3/3"
        // because the label counts from one.
        QTest::newRow("index past the end") << images(3) << 9 << 3 << 2 << "3/3";
        QTest::newRow("negative index") << images(3) << -4 << 3 << 0 << "1/3";
        // Four entries of which two have an address. The map with only a width and the plain
        // string must go; the last one stays despite its unusable width and height.
        QVariantList mixed { image("https://a/1.png"), QVariantMap { { "width", 3 } }, QString("junk"),
            QVariantMap { { "url", "https://a/2.png" }, { "width", "wide" }, { "height", -5 } } };
        QTest::newRow("entries without an address dropped") << mixed << 1 << 2 << 1 << "2/2";
        // The label of this row is never compared, because the check below is skipped when the
        // count is 0.
        QTest::newRow("empty") << QVariantList() << 3 << 0 << 0 << "1/0";
    }
    void openCleansOutsideInput()
    {
        QFETCH(QVariantList, list);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, expectedIndex);
        QFETCH(QString, label);
        PhotoViewGalleryScreenState state;
        state.open(list, index);
        QCOMPARE(state.count(), count);
        QCOMPARE(state.currentIndex(), expectedIndex);
        // A single picture gets no page label; it appears from two pictures on.
        QCOMPARE(state.showPageLabel(), count > 1);
        if (count > 0) {
            QCOMPARE(state.pageLabel(), label);
        }
        for (const QVariant &entry : state.images()) {
            // The height of -5 in the mixed list is what these checks are for: it must have been
            // replaced by something not negative. The width "wide" would read as 0 in any case.
            QVERIFY(entry.toMap().value("width").toDouble() >= 0);
            QVERIFY(entry.toMap().value("height").toDouble() >= 0);
        }
        state.jumpToNext(); // never runs off an empty or cleaned list
        // The bound is at least 1, so an empty list may report index 0 but nothing higher.
        QVERIFY(state.currentIndex() < std::max(1, count));
    }

    void dragToClose_data()
    {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<qreal>("sideways");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<qreal>("offset");
        QTest::newRow("down 99 springs back") << 99.0 << 0.0 << false << 99.0;
        // The limit is inclusive and holds in both directions: 99 springs back, 100 down or up
        // closes.
        QTest::newRow("down 100 closes") << 100.0 << 0.0 << true << 100.0;
        QTest::newRow("up 100 closes") << -100.0 << 0.0 << true << -100.0;
        // Each step is 15 down and 5 across: exactly three times, not more.
        QTest::newRow("steep but not three times") << 150.0 << 50.0 << false << 0.0;
        // Each step is 16 down and 5 across, just over the factor of three (15), so the drag
        // counts as vertical and shifts the pages.
        QTest::newRow("more than three times") << 160.0 << 50.0 << true << 160.0;
    }
    void dragToClose()
    {
        QFETCH(qreal, distance);
        QFETCH(qreal, sideways);
        QFETCH(bool, closes);
        QFETCH(qreal, offset);
        PhotoViewGalleryScreenState state;
        state.setProperty("viewWidth", 400);
        state.setProperty("viewHeight", 800);
        state.open(images(3), 1);
        QSignalSpy closed(&state, &PhotoViewGalleryScreenState::closeRequested);
        verticalDrag(state, distance, sideways);
        // The offset and the flag are read while the finger is still down, since the release may
        // start to bring the offset back to 0.
        QCOMPARE(state.dragOffset(), offset);
        QCOMPARE(state.closeFlag(), closes);
        state.pointerUpOrCancel(1, 200 + sideways, 100 + distance);
        QCOMPARE(closed.size(), closes ? 1 : 0);
        // Where the sideways share kept the pages from moving, the offset is already 0 and there
        // is nothing to spring back.
        if (!closes && offset != 0) {
            QVERIFY(state.springingBack());
            // The spring back takes time, so the check has to keep the event loop running until
            // the offset reaches 0.
            QTRY_COMPARE(state.dragOffset(), 0.0);
        }
    }

    // The close flag needs more vertical than horizontal movement over the whole gesture.
    void releaseAfterWanderingSidewaysDoesNotClose()
    {
        PhotoViewGalleryScreenState state;
        state.open(images(3), 0);
        QSignalSpy closed(&state, &PhotoViewGalleryScreenState::closeRequested);
        verticalDrag(state, 120);
        QVERIFY(state.closeFlag());
        // Measured from the start at (200, 100), the pointer is now 400 across and 120 down, so
        // the release must not close although the flag was set at 120 down.
        state.pointerMove(1, 600, 220); // horizontal: does not shift the pages
        state.pointerUpOrCancel(1, 600, 220);
        QCOMPARE(closed.size(), 0);
        QVERIFY(state.closeFlag()); // stays until the page changes
        state.jumpToNext();
        QVERIFY(!state.closeFlag());
        QCOMPARE(state.dragOffset(), 0.0);
    }

    void secondFingerNeverShiftsPages()
    {
        PhotoViewGalleryScreenState state;
        state.open(images(3), 0);
        state.pointerDown(1, 100, 100);
        state.pointerDown(2, 300, 100);
        // Both fingers move down by 200, twice the closing distance, so only the second pointer
        // can be what keeps the offset at 0.
        state.pointerMove(1, 100, 300);
        state.pointerMove(2, 300, 300);
        QCOMPARE(state.dragOffset(), 0.0);
        state.pointerUpOrCancel(2, 300, 300);
        state.pointerUpOrCancel(1, 100, 300);
    }

    // A long picture starts zoomed: an upward drag pans it; a first downward pull still moves the
    // pages, but only until the first release on that page.
    void longPictureKeepsVerticalDrags()
    {
        PhotoViewGalleryScreenState state;
        state.setProperty("viewWidth", 400);
        state.setProperty("viewHeight", 800);
        state.open({ image("https://a/long.jpg", 400, 4000), image("https://a/wide.jpg", 800, 400) }, 0);
        // At the view's width of 400 the first picture is 4000 high, far over the 800 of the view;
        // the second is scaled to 400 by 200 and fits.
        QVERIFY(state.isLongImage(0));
        QVERIFY(!state.isLongImage(1));
        QVERIFY(state.isZoomed(0));
        QVERIFY(!state.isZoomed(1));

        verticalDrag(state, -150);
        QCOMPARE(state.dragOffset(), 0.0);
        state.pointerUpOrCancel(1, 200, -50);

        verticalDrag(state, 150); // no longer the first touch
        QCOMPARE(state.dragOffset(), 0.0);
        state.pointerUpOrCancel(1, 200, 250);

        // A second state is needed because the first one has already had a release on this page,
        // which ends the exception for the downward pull.
        PhotoViewGalleryScreenState fresh;
        fresh.setProperty("viewWidth", 400);
        fresh.setProperty("viewHeight", 800);
        fresh.open({ image("https://a/long.jpg", 400, 4000) }, 0);
        verticalDrag(fresh, 150);
        QCOMPARE(fresh.dragOffset(), 150.0);
    }

    // The box a page shows its picture in at the start, and the size it is decoded at, come from
    // one rule: a long picture fills the width, any other fits inside; the decoded picture's own
    // proportions win over the list's; with no size at all the whole view.
    void fittedBoxAndDecodeSize_data()
    {
        QTest::addColumn<QSizeF>("listed");
        QTest::addColumn<QSizeF>("decoded");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("wide") << QSizeF(800, 400) << QSizeF() << QSizeF(400, 200);
        // Scaled by 400 / 300 the height becomes 666.67, which still fits in 800, so the picture
        // is not long.
        QTest::newRow("tall, not long") << QSizeF(300, 500) << QSizeF() << QSizeF(400, 2000.0 / 3);
        QTest::newRow("long") << QSizeF(400, 4000) << QSizeF() << QSizeF(400, 4000);
        // The decoded 40 by 400 has the same proportions of one to ten, so the box keeps the full
        // width instead of shrinking to the decoded pixels.
        QTest::newRow("long, decoded small") << QSizeF(400, 4000) << QSizeF(40, 400) << QSizeF(400, 4000);
        QTest::newRow("list's proportions wrong") << QSizeF(800, 400) << QSizeF(400, 400) << QSizeF(400, 400);
        QTest::newRow("no size") << QSizeF() << QSizeF() << QSizeF(400, 800);
        QTest::newRow("no size, decoded") << QSizeF() << QSizeF(100, 50) << QSizeF(400, 200);
    }

    void fittedBoxAndDecodeSize()
    {
        QFETCH(QSizeF, listed);
        QFETCH(QSizeF, decoded);
        QFETCH(QSizeF, box);
        PhotoViewGalleryScreenState state;
        state.setProperty("viewWidth", 400);
        state.setProperty("viewHeight", 800);
        // A default QSizeF is -1 by -1, so the rows without a size also send negative numbers
        // through open().
        state.open({ image("https://a/p.jpg", listed.width(), listed.height()) }, 0);
        const QSizeF fitted = state.fittedSize(0, 400, 800, decoded);
        QVERIFY2(qAbs(fitted.width() - box.width()) < 0.01 && qAbs(fitted.height() - box.height()) < 0.01,
            qPrintable(QStringLiteral("%1 x %2").arg(fitted.width()).arg(fitted.height())));
        QVERIFY(fitted.width() <= 400 && (fitted.height() <= 800 || state.isLongImage(0)));
        // decodeSize() is given no decoded picture, so it can be compared only where the box came
        // from the list's size. It rounds up: 666.67 becomes 667.
        if (decoded.isEmpty()) {
            QCOMPARE(state.decodeSize(0, 400, 800, 1, 1), QSize(qCeil(fitted.width()), qCeil(fitted.height())));
        }
    }

    // On a screen of pixel ratio two the source size stays in the view's units (Qt Quick asks for
    // twice it), and the bound holds on the device pixels asked for.
    void decodeSizeOnAHighDensityScreen()
    {
        PhotoViewGalleryScreenState state;
        state.open({ image("https://a/p.jpg", 800, 400) }, 0);
        QCOMPARE(state.decodeSize(0, 400, 800, 1, 2), state.decodeSize(0, 400, 800, 1, 1));
        const qreal maxPixels = qreal(NetworkImageLoader::instance()->maximumSizeBytes()) / 16;
        const QSize zoomed = state.decodeSize(0, 400, 800, 64, 2);
        // A pixel ratio of two doubles both width and height, hence four times the pixels.
        const qreal asked = qreal(zoomed.width()) * zoomed.height() * 4;
        // The lower limit shows that the size was cut down to the bound and not far below it; the
        // 1% above allows for rounding to whole units.
        QVERIFY2(asked <= maxPixels * 1.01 && asked > maxPixels * 0.95, qPrintable(QString::number(asked)));
    }

    void zoomTracking()
    {
        PhotoViewGalleryScreenState state;
        state.open(images(2), 0);
        state.scaleStateChanged(true);
        QVERIFY(state.isZoomed(0));
        verticalDrag(state, -40); // zoomed: the drag is the picture's
        QCOMPARE(state.dragOffset(), 0.0);
        state.scaleStateChanged(false); // ignored during a vertical drag
        QVERIFY(state.isZoomed(0));
        // The drag must end first: while it is vertical, scaleStateChanged(false) has no effect,
        // so the page would stay zoomed.
        state.pointerUpOrCancel(1, 200, 60);
        state.gestureEnded(0); // unchanged position: back to unzoomed
        QVERIFY(!state.isZoomed(0));
        // A position other than 0 at the end of a gesture marks the current page as zoomed, and
        // only that page.
        state.gestureEnded(-120);
        QVERIFY(state.isZoomed(0));
        QVERIFY(!state.isZoomed(1));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// meta-object to be linked.
QTEST_MAIN(TestPhotoGalleryState)
#include "tst_photo_gallery_state.moc"
