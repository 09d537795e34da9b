/*
 * Checks the rules behind the shared widgets: how long toasts last, the sizes of dialogues, sheets
 * and buttons, tap spacing, and the states of the blank view. The sizing rules are plain functions
 * fed from tables of rows, with label widths from a fixed measure so that the expected numbers can
 * be worked out by hand. Toast tests install a FakeTime before the first toast and then move its
 * clock themselves. Blank view retries are played with RequestActivity scopes held open as
 * requests in flight, turning the event loop between steps. Toast, loading and platform state is
 * static, so it is reset after each row.
 */
#include "common/base/blank_page_status.h"
#include "common/net/request_activity.h"
#include "common/platform/host_platform.h"
#include "common/theme/colors.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_base_button/qz_base_button_style.h"
#include "common/widgets/qz_blank/qz_blank_state.h"
#include "common/widgets/qz_button/tap_debounce.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
// CJK labels: every character is as wide as the font size, so the expected layouts are exact.
double squareMeasure(const QString &text, double fontSize)
{
    return text.size() * fontSize;
}

// A clock and a queue of removal waits that the test runs by hand.
struct FakeTime {
    qint64 now = 0;
    // Each entry is the absolute time it falls due and the callback to run then. Nothing cancels
    // an entry, so the wait of a replaced toast stays queued and still fires.
    std::vector<std::pair<qint64, std::function<void()>>> waits;

    // Both lambdas keep a pointer to this object, so it must stay in place for as long as toasts
    // use it. The tests declare it before the view, which makes it outlive the view.
    void install()
    {
        QZToastUtils::setClockForTest([this] { return now; },
            [this](int ms, std::function<void()> done) { waits.emplace_back(now + ms, std::move(done)); });
    }
    // Advances to `to`, running every wait that is due, in order.
    void advance(qint64 to)
    {
        std::stable_sort(waits.begin(), waits.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        while (!waits.empty() && waits.front().first <= to) {
            // Copied out and erased before it runs, because the callback may queue another wait,
            // and growing the vector would leave a reference into it dangling.
            auto wait = waits.front();
            waits.erase(waits.begin());
            // The callback sees the moment it was due and not the target: a wait for 1700 run by
            // advance(2199) reads 1700.
            now = wait.first;
            wait.second();
        }
        // Set even when nothing was due, so the next toast starts from here. The argument is a
        // point in time and not a step, so callers pass rising values.
        now = to;
    }
};
} // namespace

class TestWidgetRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each row, also when a failed QVERIFY or QCOMPARE has returned early,
    // so a toast, overlay or platform left behind cannot change the next result.
    void cleanup()
    {
        QZToastUtils::resetForTest();
        QZLoading::dismissLoading();
        HostPlatform::resetForTest();
    }

    // The hold time has one step in these rows: 1100 up to 10 units, 1400 from 11. The total is
    // the hold plus 600, so 1100 gives 1700 and 1400 gives 2000.
    void toastHoldTimes_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("total");
        QTest::newRow("10 characters") << QStringLiteral("一二三四五六七八九十") << 1100 << 1700;
        QTest::newRow("11 characters") << QStringLiteral("一二三四五六七八九十一") << 1400 << 2000;
        QTest::newRow("1 character") << QStringLiteral("好") << 1100 << 1700;
        // Counted in UTF-16 units: five emoji are ten units, one letter more makes eleven.
        QTest::newRow("10 UTF-16 units") << QStringLiteral("😀😀😀😀😀") << 1100 << 1700;
        QTest::newRow("11 UTF-16 units") << QStringLiteral("😀😀😀😀😀a") << 1400 << 2000;
    }
    void toastHoldTimes()
    {
        QFETCH(QString, msg);
        QFETCH(int, hold);
        QFETCH(int, total);
        QCOMPARE(toastHoldTime(msg), hold);
        QCOMPARE(toastTotalTime(msg), total);
    }

    // A newer toast replaces the one on screen at once and is removed by its own wait only.
    void toastNewerIsNeverRemovedByOlderWait()
    {
        FakeTime time;
        time.install();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent root(view.engine());
        root.setData("import QtQuick\nItem { width: 300; height: 300 }", QUrl());
        auto *page = qobject_cast<QQuickItem *>(root.create());
        QVERIFY(page);
        // This sets the visual parent only and gives the view no ownership, which is why the test
        // deletes the page itself at the end.
        page->setParentItem(view.contentItem());

        QZToastUtils::showToast(page, QStringLiteral("一二三四五六七八九十"));
        // A QPointer turns null once the overlay is destroyed, which the later checks rely on; a
        // plain pointer would dangle.
        QPointer<QObject> first = QZToastUtils::overlayEntry();
        QVERIFY(first);
        QCOMPARE(first->property("holdTime").toInt(), 1100);

        // The first toast is still in its hold at 500. The second has 5 characters and so a total
        // of 1700, which puts its own end at 500 + 1700 = 2200.
        time.advance(500);
        QZToastUtils::showToast(page, QStringLiteral("第二条消息"), QZToastType::success);
        QPointer<QObject> second = QZToastUtils::overlayEntry();
        QVERIFY(second && second != first);
        QCOMPARE(second->property("msg").toString(), QStringLiteral("第二条消息"));
        QCOMPARE(QZToastUtils::type(), QZToastType::success);
        QTRY_VERIFY(!first); // cut off without waiting for its fade

        time.advance(1700); // the first toast's wait ends: 1200 ms since the newest start
        QVERIFY(QZToastUtils::instance()->showing());
        // It must be the same overlay, not just some toast: the older wait has fired by now and
        // had to leave the newer entry alone.
        QCOMPARE(QZToastUtils::overlayEntry(), second.data());
        time.advance(2199);
        QVERIFY(QZToastUtils::instance()->showing());
        time.advance(2200); // 1700 after the second one
        QVERIFY(!QZToastUtils::instance()->showing());
        QTRY_VERIFY(!second);
        delete page;
    }

    // A server's message of thousands of characters shows as four lines at most, ending in "…",
    // in a card that leaves most of the window free.
    void toastShowsBoundedLines_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::newRow("one run of 10,000 characters") << QStringLiteral("错").repeated(10000);
        QTest::newRow("10,000 short lines") << QStringLiteral("错误\n").repeated(10000);
        QTest::newRow("words") << QStringLiteral("error ").repeated(2000);
    }
    void toastShowsBoundedLines()
    {
        QFETCH(QString, msg);
        FakeTime time;
        time.install();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.resize(500, 700);
        view.contentItem()->setSize(QSizeF(500, 700)); // the overlay the toast fills, as a shown window's
        QQmlComponent root(view.engine());
        root.setData("import QtQuick\nItem { width: 500; height: 700 }", QUrl());
        auto *page = qobject_cast<QQuickItem *>(root.create());
        QVERIFY(page);
        page->setParentItem(view.contentItem());
        QZToastUtils::showToast(page, msg);
        auto *entry = qobject_cast<QQuickItem *>(QZToastUtils::overlayEntry());
        QVERIFY(entry);
        QQuickItem *text = nullptr;
        for (QQuickItem *item : entry->findChildren<QQuickItem *>()) {
            // Matched by its start, because QML can add a suffix to the class name of a type it
            // extends. If several items match, the last one is kept.
            if (QByteArray(item->metaObject()->className()).startsWith("QQuickText")) {
                text = item;
            }
        }
        QVERIFY(text);
        QVERIFY2(text->property("lineCount").toInt() <= 4, qPrintable(text->property("lineCount").toString()));
        QVERIFY(text->property("truncated").toBool());
        // Eliding alone would leave the text property at its full length, 10,000 characters or
        // more in these rows. This demands that the message is cut before it reaches the text
        // item, which also bounds the layout work.
        QVERIFY(text->property("text").toString().size() < 2000);
        QVERIFY2(text->height() < 120, qPrintable(QString::number(text->height())));
        QVERIFY(text->width() <= 500 - 80);
        delete page;
    }

    void toastEmptyMessageShowsNothing()
    {
        FakeTime time;
        time.install();
        QZToastUtils::showToast(nullptr, QStringLiteral("已添加"));
        QVERIFY(QZToastUtils::instance()->showing());
        time.advance(300);
        QZToastUtils::showToast(nullptr, QString());
        QZToastUtils::showToast(nullptr, QString(), QZToastType::success);
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("已添加"));
        QCOMPARE(QZToastUtils::type(), QZToastType::text);
        // Only the first toast's wait is queued. An empty message must be turned away before it
        // schedules anything, or a second removal would be waiting here.
        QCOMPARE(time.waits.size(), size_t(1));
        time.advance(1700); // the first toast still ends on its own time
        QVERIFY(!QZToastUtils::instance()->showing());
    }

    // One dismiss ends any number of shows, so a caller that dismisses also removes the indicator
    // another caller asked for. While one is up, a further call does not change its kind.
    void loadingIsNotCounted()
    {
        QZLoading::dismissLoading(); // nothing on screen: no effect
        QVERIFY(!QZLoading::instance()->showing());
        QZLoading::showLoading(nullptr);
        QZLoading::showLoading(nullptr, QZLoading::Number);
        QCOMPARE(QZLoading::kind(), QZLoading::Spinner); // the first indicator stays
        QZLoading::dismissLoading();
        QVERIFY(!QZLoading::instance()->showing());
    }

    // The first call's limit of 20 keeps running when an untimed call follows, and it clears the
    // overlay for both. Real time passes here; the 2000 is only a ceiling for a slow machine.
    void loadingTimedCallRemovesLaterOverlay()
    {
        QZLoading::showLoading(nullptr, QZLoading::Number, 20);
        QZLoading::showLoading(nullptr);
        QVERIFY(QZLoading::instance()->showing());
        QTRY_VERIFY_WITH_TIMEOUT(!QZLoading::instance()->showing(), 2000);
    }

    // A single button is its label plus 40 on each side: 2 x 14 + 80 = 108. In a pair, both
    // buttons take the wider label plus 20 on each side, but at least 100, so 28 + 40 = 68 becomes
    // 100. The gap is a third of what the screen leaves after 120 and both buttons, but at least
    // 10: (375 - 120 - 200) / 3 = 55 / 3, while a width of 320 leaves 0 and gets 10.
    void dialogueButtons_data()
    {
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("cancel"); // empty: a single button
        QTest::addColumn<double>("screenWidth");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("buttonWidth");
        QTest::addColumn<double>("gap");
        QTest::newRow("single, narrow") << "确认"
                                        << "" << 320.0 << 14.0 << 28.0 << 40.0 << 108.0 << 0.0;
        QTest::newRow("single long label stays 14 on narrow") << "同意并继续阅读全文"
                                                              << "" << 320.0 << 14.0 << 126.0 << 40.0 << 206.0 << 0.0;
        QTest::newRow("pair short, phone") << "确认"
                                           << "取消" << 375.0 << 14.0 << 28.0 << 20.0 << 100.0 << 55.0 / 3;
        QTest::newRow("pair short, narrow: gap floor 10") << "确认"
                                                          << "取消" << 320.0 << 14.0 << 28.0 << 20.0 << 100.0 << 10.0;
        // At font 14 each button would need 126 + 40 = 166, together 332 against 375 - 120 = 255.
        // Font 12 with padding 10 gives 9 x 12 + 20 = 128; two of them take 256, so the gap stays
        // at its floor of 10.
        QTest::newRow("pair long, narrow: font 12, padding 10")
            << "同意并继续阅读全文"
            << "不同意" << 375.0 << 12.0 << 108.0 << 10.0 << 128.0 << 10.0;
        QTest::newRow("pair long, wide window") << "同意并继续阅读全文"
                                                << "不同意" << 1280.0 << 14.0 << 126.0 << 20.0 << 166.0 << 276.0;
        // The 7 characters of the cancel label measure 98 against 14 for the main one, so both
        // buttons become 98 + 40 = 138 wide.
        QTest::newRow("longer cancel label sets the width")
            << "好"
            << "放弃保存并退出" << 1280.0 << 14.0 << 98.0 << 20.0 << 138.0 << (1160.0 - 276) / 3;
    }
    void dialogueButtons()
    {
        QFETCH(QString, main);
        QFETCH(QString, cancel);
        QFETCH(double, screenWidth);
        const auto layout = dialogueButtonLayout(
            main, cancel.isEmpty() ? std::nullopt : std::optional<QString>(cancel), screenWidth, squareMeasure);
        // QTEST reads the expected value from the column of this name, so the names must match
        // those added in dialogueButtons_data().
        QTEST(layout.fontSize, "fontSize");
        QTEST(layout.labelWidth, "labelWidth");
        QTEST(layout.padding, "padding");
        QTEST(layout.buttonWidth, "buttonWidth");
        QTEST(layout.gap, "gap");
    }

    void dialogueContentScrolling_data()
    {
        QTest::addColumn<double>("textHeight");
        QTest::addColumn<double>("screenHeight");
        QTest::addColumn<bool>("scrolls");
        // 0.6 x 800 - 150 = 330: the text plus its 25 of spacing must exceed it.
        QTest::newRow("exactly the maximum") << 305.0 << 800.0 << false;
        QTest::newRow("just over") << 305.5 << 800.0 << true;
        QTest::newRow("short text, tall screen") << 100.0 << 1080.0 << false;
        // 0.6 x 250 - 150 = 0, so the 25 of spacing alone is over the limit and even a text
        // without height scrolls.
        QTest::newRow("tiny screen: any text scrolls") << 0.0 << 250.0 << true;
    }
    void dialogueContentScrolling()
    {
        QFETCH(double, textHeight);
        QFETCH(double, screenHeight);
        QTEST(dialogueContentScrolls(textHeight, screenHeight), "scrolls");
    }

    void sheetHeights_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("hasTitle");
        QTest::addColumn<int>("items");
        QTest::addColumn<double>("totalHeight"); // negative: not given
        QTest::addColumn<double>("bottomInset");
        QTest::addColumn<double>("height");
        // The title takes 50, each item 50 and the rest of the sheet 76: 50 + 2 x 50 + 76 = 226.
        // Without the title 176 remain.
        QTest::newRow("title and 2 items") << int(HostPlatform::MacOS) << true << 2 << -1.0 << 0.0 << 226.0;
        QTest::newRow("no title") << int(HostPlatform::MacOS) << false << 2 << -1.0 << 0.0 << 176.0;
        QTest::newRow("given total height") << int(HostPlatform::MacOS) << true << 2 << 250.0 << 0.0 << 250.0;
        QTest::newRow("desktop ignores the bottom inset")
            << int(HostPlatform::MacOS) << true << 3 << -1.0 << 34.0 << 276.0;
        // With an inset on iOS, the fixed 76 gives way to 28 plus the inset: 50 + 100 + 28 + 34 =
        // 212. Without an inset the 76 applies again: 50 + 76 = 126 for one item and no title.
        QTest::newRow("iOS with a bottom inset") << int(HostPlatform::IOS) << true << 2 << -1.0 << 34.0 << 212.0;
        QTest::newRow("iOS without one") << int(HostPlatform::IOS) << false << 1 << -1.0 << 0.0 << 126.0;
    }
    void sheetHeights()
    {
        QFETCH(int, platform);
        QFETCH(bool, hasTitle);
        QFETCH(int, items);
        QFETCH(double, totalHeight);
        QFETCH(double, bottomInset);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        // The column is a plain double, so a negative value marks a height that is not given; 0
        // would be passed on as a real one.
        const auto given = totalHeight < 0 ? std::nullopt : std::optional<double>(totalHeight);
        QTEST(halfScreenListHeight(hasTitle, items, given, bottomInset), "height");
    }

    // A tap counts once 300 have passed since the last accepted one, and the first tap counts even
    // at time 0. In the last row 1300 is accepted, being 300 after 1000 although only 100 after
    // the ignored 1200; 1599 is refused, being 299 after 1300.
    void debounce_data()
    {
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<QList<bool>>("accepted");
        QTest::newRow("second tap at 100") << QList<qint64> { 0, 100 } << QList<bool> { true, false };
        QTest::newRow("second tap at 299") << QList<qint64> { 0, 299 } << QList<bool> { true, false };
        QTest::newRow("second tap at 300") << QList<qint64> { 0, 300 } << QList<bool> { true, true };
        // An ignored tap does not start a new quiet time.
        QTest::newRow("ignored tap does not extend")
            << QList<qint64> { 1000, 1200, 1300, 1599 } << QList<bool> { true, false, true, false };
    }
    void debounce()
    {
        QFETCH(QList<qint64>, taps);
        QFETCH(QList<bool>, accepted);
        TapDebounce debounce;
        for (int i = 0; i < taps.size(); ++i) {
            QCOMPARE(debounce.tryTap(taps[i]), accepted[i]);
        }
    }

    void baseButtonKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("width"); // NaN: not given
        QTest::addColumn<double>("height");
        QTest::addColumn<QColor>("background"); // invalid: not given
        QTest::addColumn<double>("expectedWidth");
        QTest::addColumn<double>("expectedHeight");
        QTest::addColumn<QColor>("expectedBackground");
        const double none = qQNaN();
        QTest::newRow("Btn_2 ignores the caller's size")
            << int(BaseButtonType::Btn_2) << 300.0 << 60.0 << QColor() << 141.0 << 36.0 << QColor(Qt::white);
        QTest::newRow("Btn_3 default size, caller colour ignored")
            << int(BaseButtonType::Btn_3) << none << none << QColor(Qt::red) << 180.0 << 40.0 << QColor(0xFF242A32);
        QTest::newRow("Btn_1 default size, plain white")
            << int(BaseButtonType::Btn_1) << none << none << QColor() << 64.0 << 32.0 << QColor(Qt::white);
        // Qt::transparent is a valid colour with alpha 0, unlike the invalid QColor() that means
        // "not given". It must reach the result and not be replaced by the default white.
        QTest::newRow("Btn_1 transparent") << int(BaseButtonType::Btn_1) << 50.0 << 26.0 << QColor(Qt::transparent)
                                           << 50.0 << 26.0 << QColor(Qt::transparent);
    }
    void baseButtonKinds()
    {
        QFETCH(int, type);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QColor, background);
        BaseButtonParams params;
        // The width decides for both sizes, so a row gives both or neither. NaN equals nothing,
        // not even itself, hence qIsNaN().
        if (!qIsNaN(width)) {
            params.width = width;
            params.height = height;
        }
        if (background.isValid()) {
            params.backgroundColor = background;
        }
        const BaseButtonSpec spec = resolveBaseButton(BaseButtonType(type), params);
        QTEST(spec.width.value(), "expectedWidth");
        QTEST(spec.height.value(), "expectedHeight");
        QTEST(spec.backgroundColor, "expectedBackground");
    }

    void baseButtonBorderTakesBackground()
    {
        BaseButtonParams params;
        params.borderWidth = 2;
        params.backgroundColor = QColor(0xFF8D65FF);
        // With a border width but no border colour, the border takes the background colour. The
        // kind `none` brings no default size, so width and height stay unset.
        const BaseButtonSpec spec = resolveBaseButton(BaseButtonType::none, params);
        QCOMPARE(spec.borderColor, QColor(0xFF8D65FF));
        QCOMPARE(spec.textColor, QColor(Qt::white));
        QVERIFY(!spec.width && !spec.height);
    }

    // showButton matters for the no-data status only: a network error has its button with the flag
    // off, while `none` and `loading` have none with the flag on.
    void blankContent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("showButton");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("loading");
        const QString title = QStringLiteral("暂无内容");
        QTest::newRow("no network ignores the title")
            << int(BlankPageStatus::noNetworkError) << false << "images/img_wuwang_normal.svg"
            << QStringLiteral("网络开小差了，刷新试试～") << true << false;
        QTest::newRow("no data without button")
            << int(BlankPageStatus::noDataError) << false << "images/img_wushuju_normal.svg" << title << false << false;
        QTest::newRow("no data with button")
            << int(BlankPageStatus::noDataError) << true << "images/img_wushuju_normal.svg" << title << true << false;
        QTest::newRow("none: title only") << int(BlankPageStatus::none) << true << "" << title << false << false;
        QTest::newRow("loading: indicator only") << int(BlankPageStatus::loading) << true << ""
                                                 << "" << false << true;
    }
    void blankContent()
    {
        QFETCH(int, status);
        QFETCH(bool, showButton);
        QFETCH(QString, image);
        QZBlankState state;
        state.setProperty("title", QStringLiteral("暂无内容"));
        state.setProperty("showButton", showButton);
        state.setStatus(status);
        QCOMPARE(state.imageSource(), qzAssetUrl(image));
        QCOMPARE(state.imageVisible(), !image.isEmpty());
        QTEST(state.text(), "text");
        QTEST(state.buttonVisible(), "button");
        QTEST(state.loadingVisible(), "loading");
    }

    void blankRetry_data()
    {
        QTest::addColumn<bool>("showLoadingWhenBtnClick");
        QTest::addColumn<int>("passed");
        QTest::newRow("switches to loading") << true << int(BlankPageStatus::loading);
        // No status is set before the tap, so this row also fixes what a new state starts with:
        // noNetworkError.
        QTest::newRow("stays") << false << int(BlankPageStatus::noNetworkError);
    }
    void blankRetry()
    {
        QFETCH(bool, showLoadingWhenBtnClick);
        QZBlankState state;
        state.setProperty("showLoadingWhenBtnClick", showLoadingWhenBtnClick);
        // Attached after the property is set, so that the count covers the tap alone.
        QSignalSpy changed(&state, &QZBlankState::changed);
        QTEST(state.tapButton(), "passed");
        QTEST(state.displayStatus(), "passed");
        QCOMPARE(changed.size(), showLoadingWhenBtnClick ? 1 : 0);
        // The retry failed: the page gives the same status again and the error content is back.
        state.setStatus(BlankPageStatus::noNetworkError);
        // Giving the status the page already had must still end the spinner. If an equal value
        // were dropped as no change, the first row would stay on loading.
        QCOMPARE(state.displayStatus(), int(BlankPageStatus::noNetworkError));
        QVERIFY(state.buttonVisible());
    }

    // The tap's spinner lasts while the requests begun since the tap are in flight; once they have
    // ended (at the next turn, for a retry that began none) the view shows the page's status again,
    // the same as before, so the error and its button are back after every failed retry. A request
    // begun before the tap holds nothing up.
    void blankRetryEnds_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("olderRequest");
        QTest::newRow("a retry that began no request") << 0 << false;
        QTest::newRow("one request") << 1 << false;
        QTest::newRow("two requests, the view waits for both") << 2 << false;
        QTest::newRow("a request from before the tap") << 0 << true;
    }
    void blankRetryEnds()
    {
        QFETCH(int, requests);
        QFETCH(bool, olderRequest);
        // Several passes, because handling one queued event may post another that only the next
        // pass delivers.
        auto turn = [] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
            }
        };
        // Begun before the first tap and held until the function returns, so it is in flight
        // during all five attempts.
        std::optional<RequestActivity::Scope> older;
        if (olderRequest) {
            older.emplace();
        }
        QZBlankState state;
        state.setProperty("showButton", true);
        state.setStatus(BlankPageStatus::noNetworkError);
        // The first failed retry and the fifth alike.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            QCOMPARE(state.tapButton(), int(BlankPageStatus::loading));
            // No events are processed between the tap and these scopes, so the requests have begun
            // before the view gets a turn to decide that the retry is over.
            std::vector<std::unique_ptr<RequestActivity::Scope>> retry;
            for (int i = 0; i < requests; ++i) {
                retry.push_back(std::make_unique<RequestActivity::Scope>());
            }
            while (!retry.empty()) {
                turn();
                QVERIFY2(state.loadingVisible(), qPrintable(QStringLiteral("attempt %1").arg(attempt)));
                QVERIFY(!state.buttonVisible());
                // Destroying a scope ends its request. With two requests the spinner is checked
                // with both in flight and again with one; after the last the loop ends.
                retry.pop_back();
            }
            // For a retry without requests the loop above is skipped, and this turn alone has to
            // bring the error back.
            turn();
            QCOMPARE(state.displayStatus(), int(BlankPageStatus::noNetworkError));
            QVERIFY(state.buttonVisible());
            QVERIFY(!state.loadingVisible());
        }
        // The page's own word during the retry is shown at once, and kept once the request ends.
        state.tapButton();
        auto request = std::make_unique<RequestActivity::Scope>();
        state.setStatus(BlankPageStatus::noDataError);
        QCOMPARE(state.displayStatus(), int(BlankPageStatus::noDataError));
        // The end of the request would normally restore the status from before the tap. Here it
        // must not put noNetworkError over the noDataError set in the meantime.
        request.reset();
        turn();
        QCOMPARE(state.displayStatus(), int(BlankPageStatus::noDataError));
    }
};

// Supplies main() with the application object that the QML views and the event loop need. The
// class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestWidgetRules)
#include "tst_widget_rules.moc"
