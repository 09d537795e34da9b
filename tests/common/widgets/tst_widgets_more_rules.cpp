/*
 * Checks the rules behind the small shared widgets with plain numbers, without drawing anything:
 * dash geometry, text cutting, dot layout, visibility policies, exposure batching, scroll physics
 * and list positions. Table-driven tests pair a data function that fills the rows with a body that
 * fetches them. The exposure tests push ids into the reporters and observe them through two
 * replaced hooks: one puts sent events in a list, the other holds delayed calls until the test
 * moves a manual clock. Both hooks are installed before a test and cleared after it, so no event
 * or wait carries over to the next.
 */
#include "common/widgets/exposure/exposure_timer.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/exposure/qz_track_element_report.h"
#include "common/widgets/exposure/qz_track_view_elements.h"
#include "common/widgets/exposure/track_widget.h"
#include "common/widgets/focus_detector/focus_detector_state.h"
#include "common/widgets/page_indicator/expanding_dots_effect.h"
#include "common/widgets/position_list/custom_bouncing_scroll_physics.h"
#include "common/widgets/position_list/item_position.h"
#include "common/widgets/small/dotted_line.h"
#include "common/widgets/small/span_children.h"
#include "model/feed/feed_bean_data_parts.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QtTest>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

struct ViewEvent {
    TrackView view;
    QString content;
    // Optional, so that a test can tell a value that was not given from one given as an empty
    // string.
    std::optional<QString> type, columnId, referId;
};

// Records the exposure events instead of sending them.
struct Recorder {
    QList<ViewEvent> events;
    void install()
    {
        // The sink keeps a lambda that points at this recorder, so the recorder must stay at its
        // address until the sink is replaced again.
        ExposureViewSink::setForTest([this](TrackView v, QString content, TrackManager::ViewArgs a) {
            events.append({ v, content, a.type, a.columnId, a.referId });
        });
    }
};

// A clock advanced by hand: waits run when it passes their due time, while their context lives.
struct ManualClock {
    qint64 now = 0;
    struct Wait {
        qint64 due;
        // Turns null when the context object is destroyed, which is how a wait of a dead owner is
        // recognised in advance().
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    QList<Wait> waits;
    void install()
    {
        // The due time is fixed here from the manual time: a wait of 800 asked for at 0 is due at
        // 800, however the clock is advanced later.
        ExposureTimer::setScheduleForTest([this](int ms, QObject *ctx, std::function<void()> fn) {
            waits.append({ now + ms, ctx, std::move(fn) });
        });
    }
    void advance(qint64 ms)
    {
        const qint64 to = now + ms;
        // The stable sort keeps waits with the same due time in the order they were scheduled, as
        // the overlapping delays in elementDelayReport need.
        std::stable_sort(waits.begin(), waits.end(), [](const Wait &a, const Wait &b) { return a.due < b.due; });
        while (!waits.isEmpty() && waits.first().due <= to) {
            // Taken out of the list before it runs, because the callback may schedule another wait
            // and so change the list.
            Wait w = waits.takeFirst();
            // The callback sees its own due time as the current time, so a delay it starts counts
            // from there and not from the end of the step.
            now = w.due;
            if (w.context) {
                w.fn();
            }
        }
        // Moves on even when nothing was due, so steps add up: 799 and then 1 reach a wait due at
        // 800.
        now = to;
    }
};

// A page state with the mixin, reporting as the pages do.
struct Page : QZTrackElementReport {
    // Makes the next send throw; it clears itself, so the send after that works again.
    bool failNext = false;
    void sendRequestReport() override
    {
        // Throws before anything reaches the sink, so a failed send leaves no recorded event.
        if (failNext) {
            failNext = false;
            throw std::runtime_error("send failed");
        }
        // The "r1" given here comes back as the event's referId, which elementReportThreshold
        // checks.
        ExposureViewSink::view(TrackView::recommend, exposedIds.join(kSeparator), { {}, QStringLiteral("r1"), {} });
    }
};

// Dashes of a path as (x1,y1,x2,y2) rounded to 1/1000, in drawing order.
QList<QLineF> dashes(const QPainterPath &path)
{
    QList<QLineF> out;
    // Starts at 1 because a line element holds only its end; its start is the element before it.
    // Move elements produce no dash of their own.
    for (int i = 1; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.isLineTo()) {
            const auto p = path.elementAt(i - 1);
            // Rounding drops the tiny residue of floating-point steps, so the expected dashes can
            // be written as plain decimals.
            auto r = [](double v) { return std::round(v * 1000) / 1000; };
            out.append(QLineF(r(p.x), r(p.y), r(e.x), r(e.y)));
        }
    }
    return out;
}

// Builds a group with the ids 100, 101 and so on: n = 3 with the separator "|||" is reported as
// "100|||101|||102". An empty column is passed on as no value, not as an empty string.
std::shared_ptr<QZTrackViewElements<int>> group(TrackView view, QString sep, int n, QString column = {})
{
    auto g = std::make_shared<QZTrackViewElements<int>>(
        view, sep, [](const int &v) { return QString::number(v); }, std::nullopt,
        column.isEmpty() ? std::nullopt : std::optional<QString>(column));
    for (int i = 0; i < n; ++i) {
        g->add(100 + i);
    }
    return g;
}

} // namespace

using Lines = QList<QLineF>;
using Widths = QList<double>;

class TestWidgetsMoreRules : public QObject
{
    Q_OBJECT

    Recorder recorder;
    // Like the recorder, a member that is reset in place, so the pointers held by the installed
    // hooks stay valid for the whole test.
    ManualClock clock;

private slots:
    void init()
    {
        // Drops the events and waits of the previous test before the hooks are installed again.
        recorder = {};
        clock = {};
        recorder.install();
        clock.install();
    }
    void cleanup()
    {
        // Takes out the lambdas that point at the members of this object, so they are not held
        // beyond the test.
        ExposureViewSink::setForTest({});
        ExposureTimer::setScheduleForTest({});
    }

    // ---- dashed line ----
    void dashedPath_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("dash");
        QTest::addColumn<Lines>("expected");
        // Dash 5 and gap 5 make a period of 10, so dashes start at 0, 10 and 20; the last would
        // reach 25 and is cut at 23.
        QTest::newRow("vertical, whole periods then a cut dash")
            << QPointF(0.5, 0) << QPointF(0.5, 23) << 5.0 << 5.0
            << Lines { { 0.5, 0, 0.5, 5 }, { 0.5, 10, 0.5, 15 }, { 0.5, 20, 0.5, 23 } };
        // The line is 8 long: the dash covers 2 to 6, and the gap takes the remaining 4, so no
        // second dash starts.
        QTest::newRow("vertical, ends in a gap")
            << QPointF(3, 2) << QPointF(3, 10) << 4.0 << 4.0 << Lines { { 3, 2, 3, 6 } };
        // The gap column comes before the dash column: gap 2 and dash 3 give starts at 0, 5 and
        // 10, the last cut at 12.
        QTest::newRow("horizontal") << QPointF(0, 1) << QPointF(12, 1) << 2.0 << 3.0
                                    << Lines { { 0, 1, 3, 1 }, { 5, 1, 8, 1 }, { 10, 1, 12, 1 } };
        // The line is 10 long with the direction (0.6, 0.8), so a dash of 5 ends at (3, 4) and the
        // gap fills the rest.
        QTest::newRow("diagonal 3-4-5") << QPointF(0, 0) << QPointF(6, 8) << 5.0 << 5.0 << Lines { { 0, 0, 3, 4 } };
        QTest::newRow("end above the start draws nothing") << QPointF(0, 10) << QPointF(0, 0) << 5.0 << 5.0 << Lines {};
        QTest::newRow("end left of the start draws nothing")
            << QPointF(10, 0) << QPointF(0, 5) << 5.0 << 5.0 << Lines {};
        QTest::newRow("zero dash draws nothing") << QPointF(0, 0) << QPointF(0, 20) << 5.0 << 0.0 << Lines {};
        // Without a gap the result must be a single segment, not four touching ones of 5.
        QTest::newRow("zero gap is one solid line")
            << QPointF(0, 0) << QPointF(0, 20) << 0.0 << 5.0 << Lines { { 0, 0, 0, 20 } };
        // Both lengths zero would never move along the line, so this row also guards against an
        // endless loop.
        QTest::newRow("zero dash and gap ends") << QPointF(0, 0) << QPointF(0, 20) << 0.0 << 0.0 << Lines {};
        QTest::newRow("negative lengths count as their size")
            << QPointF(0, 0) << QPointF(0, 12) << -5.0 << -5.0 << Lines { { 0, 0, 0, 5 }, { 0, 10, 0, 12 } };
    }
    void dashedPath()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(double, gap);
        QFETCH(double, dash);
        QFETCH(Lines, expected);
        QCOMPARE(dashes(getDashedPath(start, end, gap, dash)), expected);
    }

    void dottedPointStandIns()
    {
        const QSizeF size(30, 120);
        // 10000 stands for the painted width and 10001 for the painted height; other numbers, such
        // as 7, pass through unchanged.
        QCOMPARE(_numbForMat(10000, size), 30.0);
        QCOMPARE(_numbForMat(10001, size), 120.0);
        QCOMPARE(_numbForMat(7, size), 7.0);
        // A line to the painted height follows the content as it grows.
        QCOMPARE(dashes(getDashedPath({ 0, 0 }, { 0, _numbForMat(10001, QSizeF(1, 8)) }, 5, 5)).size(), 1);
        // At height 8 only the dash from 0 to 5 fits; at 28 there are dashes from 0, 10 and 20, so
        // three.
        QCOMPARE(dashes(getDashedPath({ 0, 0 }, { 0, _numbForMat(10001, QSizeF(1, 28)) }, 5, 5)).size(), 3);
    }

    // ---- spanChildren ----
    void spanChildrenOutput_data()
    {
        QTest::addColumn<int>("tagCount");
        QTest::addColumn<QString>("kinds");
        // -1 stands for an absent list, as opposed to a present list with no entries; both must
        // give the title alone.
        QTest::newRow("no tag list") << -1 << "T";
        QTest::newRow("empty tag list") << 0 << "T";
        // Each tag gives an image and a space after it, and the title comes last.
        QTest::newRow("two tags") << 2 << "I S I S T";
    }
    void spanChildrenOutput()
    {
        QFETCH(int, tagCount);
        QFETCH(QString, kinds);
        std::optional<std::vector<FeedTagData>> tags;
        if (tagCount >= 0) {
            // Creates the list even for a count of 0, which keeps the empty row different from the
            // row without a list.
            tags.emplace();
            for (int i = 0; i < tagCount; ++i) {
                FeedTagData t;
                // Only the first tag gets a cover and a size; the second stays bare to show what
                // missing values turn into.
                if (i == 0) {
                    t.cover = QStringLiteral("https://img.example.com/tag.png");
                    t.width = 30;
                    t.height = 14;
                }
                tags->push_back(t);
            }
        }
        const auto spans = spanChildren(tags, QStringLiteral("标题"));
        QStringList got;
        for (const auto &s : spans) {
            got << (s.kind == InlineSpan::Kind::image ? QStringLiteral("I")
                    : s.text == QStringLiteral(" ")   ? QStringLiteral("S")
                                                      : QStringLiteral("T"));
        }
        QCOMPARE(got.join(QLatin1Char(' ')), kinds);
        QCOMPARE(spans.back().text, QStringLiteral("标题"));
        if (tagCount == 2) {
            QCOMPARE(spans[0].url, QStringLiteral("https://img.example.com/tag.png"));
            QCOMPARE(spans[0].width, 30.0);
            QCOMPARE(spans[2].url, QString()); // missing values: "" and 0
            QCOMPARE(spans[2].width, 0.0);
            QCOMPARE(spans[2].height, 0.0);
        }
    }
    void spanTitleEscapesText()
    {
        // Markup in a title must show as text and not be applied. Spaces become non-breaking ones,
        // so "a & b" turns into three parts joined by &nbsp;.
        const QString html = spansToStyledText(spanChildren(std::nullopt, QStringLiteral("<b>a & b</b>")));
        QCOMPARE(html, QStringLiteral("&lt;b&gt;a&nbsp;&amp;&nbsp;b&lt;/b&gt;"));
    }

    void linkElide()
    {
        QFont font;
        // The limits below are measured with this same font, so the test does not depend on which
        // typeface the machine provides.
        font.setPixelSize(14);
        const QFontMetricsF m(font);
        const QString text = QStringLiteral("https://example.com/a/very/long/source/address");
        QCOMPARE(qzLinkElide(text, font, m.horizontalAdvance(text) + 1), text); // fits: no marker
        // Half of the full width forces a cut whatever the font is.
        const double width = m.horizontalAdvance(text) / 2;
        const QString cut = qzLinkElide(text, font, width);
        QVERIFY(cut.endsWith(QStringLiteral("...")));
        // Without its three dots the result must be an unchanged beginning of the address; the
        // dots count towards the width checked below.
        QVERIFY(text.startsWith(cut.chopped(3)));
        QVERIFY(m.horizontalAdvance(cut) <= width);
    }

    // A row's text is cut to what its lines can hold, with "…" where it was cut.
    void fitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("fitted");
        // A string of exactly one line's capacity, built from the constant so that the rows follow
        // it if it changes.
        const QString line(int(kRowLineLength), QChar(0x4E2D));
        // One visible character, but two UTF-16 units in a QString, which is what makes a cut in
        // the middle possible.
        const QString pair = QStringLiteral("\U0001F600");
        QTest::newRow("short") << QStringLiteral("云南咖啡") << 1 << QStringLiteral("云南咖啡");
        QTest::newRow("exactly the lines") << line + line << 2 << line + line;
        // The marker comes on top of the capacity: the whole line is kept and "…" follows it.
        QTest::newRow("one over") << line + QStringLiteral("a") << 1 << line + QStringLiteral("…");
        QTest::newRow("no lines counts as one") << line + line << 0 << line + QStringLiteral("…");
        QTest::newRow("expanded keeps all") << line + line << 100000 << line + line;
        // The cut would fall between the two halves of the emoji: the emoji goes whole.
        QTest::newRow("never half a character")
            << line.chopped(1) + pair + QStringLiteral("b") << 1 << line.chopped(1) + QStringLiteral("…");
        // Here the emoji's two units fill the last two places of the line exactly, so it stays and
        // only the "b" is cut.
        QTest::newRow("emoji before the cut")
            << line.chopped(2) + pair + QStringLiteral("b") << 1 << line.chopped(2) + pair + QStringLiteral("…");
    }
    void fitLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(QString, fitted);
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::fitLines(text, lines), fitted);
    }

    // ---- expanding dots ----
    void dotWidths_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("offset");
        QTest::addColumn<Widths>("widths");
        QTest::addColumn<Widths>("lefts");
        QTest::addColumn<double>("activeShare"); // share of the dot colour in dot `mixed`
        QTest::addColumn<int>("mixed");
        // Resting on page 2, that dot is 16 wide and the others 8, with 8 between neighbours: dot
        // 2 covers 32 to 48, so dot 3 starts at 56.
        QTest::newRow("page 2 of 5") << 5 << 2.0 << Widths { 8, 8, 16, 8, 8 } << Widths { 0, 16, 32, 56, 72 } << 0.0
                                     << 2;
        // Halfway, the width is shared: dot 2 has shrunk from 16 to 12 while dot 3 has grown from
        // 8 to 12.
        QTest::newRow("halfway 2→3") << 5 << 2.5 << Widths { 8, 8, 12, 12, 8 } << Widths { 0, 16, 32, 52, 72 } << 0.5
                                     << 3;
        // Past the last page the growing dot is the first one, so dots 4 and 0 are both 12 wide
        // and the ones between shift by 4.
        QTest::newRow("looping 4→0") << 5 << 4.5 << Widths { 12, 8, 8, 8, 12 } << Widths { 0, 20, 36, 52, 68 } << 0.5
                                     << 0;
        QTest::newRow("page 0") << 5 << 0.0 << Widths { 16, 8, 8, 8, 8 } << Widths { 0, 24, 40, 56, 72 } << 0.0 << 0;
    }
    void dotWidths()
    {
        QFETCH(int, count);
        QFETCH(double, offset);
        QFETCH(Widths, widths);
        QFETCH(Widths, lefts);
        QFETCH(double, activeShare);
        QFETCH(int, mixed);
        const auto dots = ExpandingDotsEffect::buildPainter(count, offset);
        QCOMPARE(int(dots.size()), count);
        Widths gotW, gotL;
        double total = 0;
        for (const auto &d : dots) {
            gotW << d.rect.width();
            gotL << d.rect.left();
            total += d.rect.width();
            QCOMPARE(d.rect.height(), 8.0);
        }
        QCOMPARE(gotW, widths);
        QCOMPARE(gotL, lefts);
        // For five dots the widths add up to 48 at every offset; with the four gaps of 8 that
        // makes the 80 expected from calculateSize below.
        QCOMPARE(total, 8.0 * count + 8); // the two changing dots always add up to 24
        const QColor a = ExpandingDotsEffect::activeDotColor(), b = ExpandingDotsEffect::dotColor();
        const QColor c = dots[mixed].color;
        // The expected channel runs from the active colour at share 0 to the plain dot colour at
        // share 1. A difference of 1 is allowed for rounding to whole colour steps.
        QVERIFY(qAbs(c.red() - (a.red() + (b.red() - a.red()) * activeShare)) <= 1);
        QVERIFY(qAbs(c.green() - (a.green() + (b.green() - a.green()) * activeShare)) <= 1);
        QCOMPARE(ExpandingDotsEffect::calculateSize(count), QSizeF(16.0 * count, 8));
    }

    void dotHitTest_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("index");
        // A dot's bound includes half the gap on either side. At offset 0 the wide dot's bound
        // ends at 16 + 4 = 20 and each later one is 16 long: 36, 52, 68, 84.
        QTest::newRow("inside the wide dot 0") << 10.0 << 0.0 << 0;
        QTest::newRow("end of dot 0's bound") << 20.0 << 0.0 << 0;
        QTest::newRow("start of dot 1's bound") << 21.0 << 0.0 << 1;
        QTest::newRow("end of dot 1's bound") << 36.0 << 0.0 << 1;
        QTest::newRow("last dot") << 84.0 << 0.0 << 4;
        QTest::newRow("past the last dot") << 84.5 << 0.0 << -1;
        // Between pages the bounds do not follow the drawn widths: they are 0 to 16, 16 to 32 and
        // so on, so x 21 falls into dot 1.
        QTest::newRow("during a swipe every bound is 16") << 21.0 << 0.5 << 1;
        QTest::newRow("during a swipe, x 12 is dot 0") << 12.0 << 0.5 << 0;
        // With page 2 active the bounds are 0 to 16, 16 to 32, then 32 to 52 for the wide dot and
        // 52 to 68 for dot 3.
        QTest::newRow("wide dot 2") << 45.0 << 2.0 << 2;
        QTest::newRow("after the wide dot 2") << 60.0 << 2.0 << 3;
    }
    void dotHitTest()
    {
        QFETCH(double, x);
        QFETCH(double, offset);
        QFETCH(int, index);
        QCOMPARE(ExpandingDotsEffect::hitTestDots(x, 5, offset), index);
    }

    void pageOffsetAndZeroDots()
    {
        // The page number runs on while looping: 6.5 modulo 5 dots is 1.5, halfway between dots 1
        // and 2.
        QCOMPARE(smoothPageOffset(6.5, 0, 5), 1.5); // looping pages map onto the dots
        QCOMPARE(smoothPageOffset(std::nullopt, 2, 5), 2.0); // not attached yet: initial page
        // A page that is not a number falls back to the initial page, just like a missing one.
        QCOMPARE(smoothPageOffset(std::nan(""), 1, 5), 1.0);
        QCOMPARE(smoothPageOffset(3.0, 1, 0), 1.0); // no dots: no modulo by zero
        QVERIFY(ExpandingDotsEffect::buildPainter(0, 0).empty());
        QCOMPARE(ExpandingDotsEffect::calculateSize(0), QSizeF(0, 0));
        QCOMPARE(ExpandingDotsEffect::hitTestDots(5, 0, 0), -1);
    }

    // ---- focus policy ----
    void focusPolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<QString>("calls");
        using F = QList<double>;
        // The threshold of 0.5 itself counts as visible. The last fraction is silent because the
        // loss was already reported at 0.49.
        QTest::newRow("center: 0.5 gains, 0.49 loses, 0.3 nothing")
            << int(VisibilityPolicy::center) << F { 0.5, 0.49, 0.3 } << "gained | lost,vlost | ";
        QTest::newRow("center: 0.4 is not gained")
            << int(VisibilityPolicy::center) << F { 0.4, 0.7, 0.9 } << " | gained | ";
        // 0.001 is far below the fraction that gained, yet it loses nothing, since under this
        // policy only a full 0 does.
        QTest::newRow("begin: 0.01 gains, only 0 loses")
            << int(VisibilityPolicy::begin) << F { 0.01, 0.001, 0 } << "gained |  | lost,vlost";
        QTest::newRow("end: only the whole")
            << int(VisibilityPolicy::end) << F { 0.99, 1.0, 0.999 } << " | gained | lost,vlost";
        // If the middle value were taken as a loss, the calls would show up one step too early.
        QTest::newRow("not a number changes nothing")
            << int(VisibilityPolicy::center) << F { 0.8, std::nan(""), 0.1 } << "gained |  | lost,vlost";
    }
    void focusPolicy()
    {
        QFETCH(int, policy);
        QFETCH(QList<double>, fractions);
        QFETCH(QString, calls);
        // A fresh state counts as not visible, so the first fraction that satisfies the policy is
        // reported as gained.
        FocusDetectorState s;
        s.policy = VisibilityPolicy(policy);
        QStringList step;
        s.onVisibilityGained = [&] { step << QStringLiteral("gained"); };
        s.onFocusLost = [&] { step << QStringLiteral("lost"); };
        s.onVisibilityLost = [&] { step << QStringLiteral("vlost"); };
        QStringList all;
        for (double f : fractions) {
            // Cleared for each fraction, so a step without calls leaves an empty entry between the
            // bars of the expected text.
            step.clear();
            s._notifyVisibilityStatusChange(f);
            all << step.join(QLatin1Char(','));
        }
        QCOMPARE(all.join(QStringLiteral(" | ")), calls);
    }

    void focusPauseAndResume()
    {
        FocusDetectorState s;
        QStringList calls;
        s.onVisibilityGained = [&] { calls << QStringLiteral("gained"); };
        s.onFocusLost = [&] { calls << QStringLiteral("lost"); };
        s.onVisibilityLost = [&] { calls << QStringLiteral("vlost"); };
        // Sent before any visibility, so there is no focus to lose and the state must not switch
        // to the background.
        s._notifyPlaneTransition(AppLifecycleState::paused); // not visible: ignored
        QVERIFY(s.isInForeground);
        s._notifyVisibilityStatusChange(0.8);
        s._notifyPlaneTransition(AppLifecycleState::inactive); // no change
        s._notifyPlaneTransition(AppLifecycleState::paused);
        QCOMPARE(calls, QStringList({ "gained", "lost" })); // focus loss only
        QVERIFY(s.isVisible);
        s._notifyVisibilityStatusChange(0.0); // ignored while paused
        QVERIFY(s.isVisible);
        // The 0.0 sent while paused left isVisible set, so after the resume 0.6 is not a change
        // from hidden to visible.
        s._notifyPlaneTransition(AppLifecycleState::resumed);
        s._notifyVisibilityStatusChange(0.6); // still counted as visible: no second gain
        QCOMPARE(calls, QStringList({ "gained", "lost" }));
        s._notifyVisibilityStatusChange(0.1);
        // Real hiding reports both losses, so "lost" appears a second time after the one from the
        // pause.
        QCOMPARE(calls, QStringList({ "gained", "lost", "lost", "vlost" }));
    }

    void visibleFractionOfClips()
    {
        QCOMPARE(visibleFraction(QRectF(0, 0, 10, 10), { QRectF(0, 0, 100, 100) }), 1.0);
        // The item spans 95 to 105 and the clip ends at 100, so 5 of its 10 are visible.
        QCOMPARE(visibleFraction(QRectF(0, 95, 10, 10), { QRectF(0, 0, 100, 100) }), 0.5);
        // Clips add up: the first contains the item fully, but the second leaves only 45 to 50 of
        // 40 to 50.
        QCOMPARE(visibleFraction(QRectF(0, 40, 10, 10), { QRectF(0, 0, 100, 100), QRectF(0, 45, 100, 5) }), 0.5);
        QCOMPARE(visibleFraction(QRectF(0, 200, 10, 10), { QRectF(0, 0, 100, 100) }), 0.0);
        // An item without area counts as 0 and must not end in a division by zero.
        QCOMPARE(visibleFraction(QRectF(0, 0, 0, 10), { QRectF(0, 0, 100, 100) }), 0.0);
    }

    // ---- TrackWidget ----
    void trackWidgetPolicy_data()
    {
        QTest::addColumn<QRectF>("child");
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("visible");
        const int b = int(ShowPolicy::begin), c = int(ShowPolicy::center), e = int(ShowPolicy::end);
        // The viewport is (0, 100) 300 × 400.
        QTest::newRow("center, 60 of 100 inside") << QRectF(0, 60, 300, 100) << c << true;
        // The child spans 49 to 149 and the viewport starts at 100, so 49 of 100 show, just under
        // the half that center asks for.
        QTest::newRow("center, 49 of 100 inside") << QRectF(0, 49, 300, 100) << c << false;
        // A single pixel above the edge at 100 is enough to fail end.
        QTest::newRow("end, partly out") << QRectF(0, 99, 300, 100) << e << false;
        QTest::newRow("end, wholly inside") << QRectF(0, 100, 300, 100) << e << true;
        QTest::newRow("begin, one edge inside") << QRectF(0, 10, 300, 100) << b << true;
        QTest::newRow("begin, wholly above") << QRectF(0, -10, 300, 100) << b << false;
        // The sides count too: the child spans x 200 to 400 and the viewport ends at 300, so
        // exactly half shows, which is enough.
        QTest::newRow("center, half out sideways") << QRectF(200, 200, 200, 50) << c << true;
        QTest::newRow("center, more than half out sideways") << QRectF(201, 200, 200, 50) << c << false;
        // The child spans 50 to 650 and covers the whole viewport of 100 to 500, so neither of its
        // edges is inside; it counts as not visible under all three policies.
        QTest::newRow("taller than the viewport, begin") << QRectF(0, 50, 300, 600) << b << false;
        QTest::newRow("taller than the viewport, center") << QRectF(0, 50, 300, 600) << c << false;
        QTest::newRow("taller than the viewport, end") << QRectF(0, 50, 300, 600) << e << false;
    }
    void trackWidgetPolicy()
    {
        QFETCH(QRectF, child);
        QFETCH(int, policy);
        QFETCH(bool, visible);
        QCOMPARE(trackWidgetVisible(child, QRectF(0, 100, 300, 400), ShowPolicy(policy)), visible);
    }

    // ---- exposure batching ----
    void elementReportThreshold_data()
    {
        QTest::addColumn<int>("ids");
        QTest::addColumn<bool>("checkCount");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("left");
        // With checkCount set, fewer than 5 ids are kept for a later report; without it, whatever
        // is there goes out.
        QTest::newRow("4 ids on a scroll end") << 4 << true << "" << 4;
        QTest::newRow("5 ids on a scroll end") << 5 << true << "1|||2|||3|||4|||5" << 0;
        QTest::newRow("1 id when the list is left") << 1 << false << "1" << 0;
        QTest::newRow("nothing to send") << 0 << false << "" << 0;
        QTest::newRow("nothing to send, checked") << 0 << true << "" << 0;
    }
    void elementReportThreshold()
    {
        QFETCH(int, ids);
        QFETCH(bool, checkCount);
        QFETCH(QString, sent);
        QFETCH(int, left);
        Page page;
        for (int i = 1; i <= ids; ++i) {
            page.exposedIds << QString::number(i);
        }
        page.reportElement(checkCount);
        // An empty expected text means no event at all, not an event with empty content.
        QCOMPARE(recorder.events.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(recorder.events[0].content, sent);
            QCOMPARE(recorder.events[0].view, TrackView::recommend);
            QCOMPARE(recorder.events[0].referId, QStringLiteral("r1"));
        }
        QCOMPARE(page.exposedIds.size(), left);
    }

    void elementDelayReport()
    {
        auto page = std::make_unique<Page>();
        page->exposedIds << QStringLiteral("7");
        page->delayReport();
        page->exposedIds << QStringLiteral("8_9"); // added during the wait: included
        // Both waits are due at 800. The first sends everything, so only one event may appear.
        page->delayReport(); // overlapping: finds the list emptied
        clock.advance(799);
        QVERIFY(recorder.events.isEmpty());
        clock.advance(1);
        QCOMPARE(recorder.events.size(), 1);
        QCOMPARE(recorder.events[0].content, QStringLiteral("7|||8_9"));

        // A failed report completes the delay with the error and keeps the ids.
        page->exposedIds << QStringLiteral("10");
        // Set after the first report went out, so it is the next delayed one that throws.
        page->failNext = true;
        std::exception_ptr error;
        bool done = false;
        page->delayReport([&](std::exception_ptr e) {
            done = true;
            error = e;
        });
        clock.advance(800);
        QVERIFY(done);
        QVERIFY(error);
        // The list may be cleared only after a successful send; otherwise an error would lose the
        // ids.
        QCOMPARE(page->exposedIds, QStringList { QStringLiteral("10") });

        // The page's disposal flushes; a wait of a page that is gone never fires.
        page->delayReport();
        page->dispose();
        // The second event is the kept "10", sent at once by dispose() while the wait is still
        // pending.
        QCOMPARE(recorder.events.size(), 2);
        // Gives the pending wait something to send, so the unchanged count below shows that it
        // really did not run.
        page->exposedIds << QStringLiteral("11");
        page.reset();
        clock.advance(800);
        QCOMPARE(recorder.events.size(), 2);
    }

    void groupReport_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("checkCount");
        QTest::addColumn<QStringList>("sent");
        using S = QStringList;
        using N = QList<int>;
        QTest::newRow("one group of 4, checked") << N { 4 } << true << S {};
        QTest::newRow("one group of 5, checked") << N { 5 } << true << S { "100||101||102||103||104" };
        // The limit of 5 applies to all groups together: neither 2 nor 3 reaches it alone, but
        // their sum does, and then both are sent.
        QTest::newRow("2 + 3, checked: one event per group")
            << N { 2, 3 } << true << S { "100||101", "100|||101|||102" };
        QTest::newRow("2 + 2, checked: nothing") << N { 2, 2 } << true << S {};
        QTest::newRow("0 + 5, checked: the empty group is skipped")
            << N { 0, 5 } << true << S { "100|||101|||102|||103|||104" };
        QTest::newRow("-1 (never added) + 1, unchecked") << N { -1, 1 } << false << S { "100" };
        // Each group numbers its ids from 100, so the same content appears twice, once per group.
        QTest::newRow("1 + 1, unchecked") << N { 1, 1 } << false << S { "100", "100" };
    }
    void groupReport()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, checkCount);
        QFETCH(QStringList, sent);
        QZViewElementsTracks tracks;
        for (int i = 0; i < sizes.size(); ++i) {
            // The first group uses the discover templates' separator.
            const QString sep = i == 0 ? QStringLiteral("||") : QStringLiteral("|||");
            // Group sizes below 0 are built empty here and then lose their element list
            // altogether, the state of a group nothing was ever added to.
            auto g = group(i == 0 ? TrackView::discovery : TrackView::allTopics, sep, qMax(0, sizes[i]),
                QStringLiteral("col%1").arg(i));
            if (sizes[i] < 0) {
                g->elements.reset();
            }
            tracks.add(g);
        }
        // Taken before the report, to show that a total below the limit leaves the ids in place.
        const int before = tracks.groups[0]->count();
        tracks.reportElements(checkCount);
        QStringList got;
        for (const auto &e : recorder.events) {
            got << e.content;
        }
        QCOMPARE(got, sent);
        if (!sent.isEmpty()) {
            // After a report every group must be empty, including those that were skipped, or the
            // same ids would be sent again.
            for (const auto &g : tracks.groups) {
                QCOMPARE(g->count(), 0);
            }
            QVERIFY(!recorder.events[0].referId);
            QVERIFY(recorder.events[0].columnId.has_value());
        } else {
            QCOMPARE(tracks.groups[0]->count(), before);
        }
    }

    void groupDelayReport()
    {
        auto tracks = std::make_unique<QZViewElementsTracks>();
        auto g = group(TrackView::event, QStringLiteral("|||"), 2);
        tracks->add(g);
        tracks->delayReport();
        clock.advance(1199);
        QVERIFY(recorder.events.isEmpty());
        clock.advance(1);
        QCOMPARE(recorder.events.size(), 1);
        QCOMPARE(recorder.events[0].view, TrackView::event);
        // Leaves an id waiting in the group, which outlives its owner through the local pointer g,
        // so a wait that still ran would have something to send.
        g->add(5);
        tracks->delayReport();
        tracks.reset(); // the owner is gone before the wait ends
        clock.advance(1200);
        QCOMPARE(recorder.events.size(), 1);
    }

    void qmlReporterIdsAndFlush()
    {
        {
            TrackElementReporter reporter;
            reporter.setProperty("view", int(TrackView::searchFeed));
            reporter.setProperty("type", QStringLiteral("feed"));
            // QML hands over numbers as doubles; the id must still read "12", without a decimal
            // part.
            reporter.add(12.0); // a JS number
            reporter.add(QStringLiteral("3_4"));
            // Two ids are below the limit, so this checked report sends nothing and they remain
            // for the destructor.
            reporter.report(true);
            QVERIFY(recorder.events.isEmpty());
        } // destroyed: flushed
        QCOMPARE(recorder.events.size(), 1);
        QCOMPARE(recorder.events[0].content, QStringLiteral("12|||3_4"));
        QCOMPARE(recorder.events[0].view, TrackView::searchFeed);
        QCOMPARE(recorder.events[0].type, QStringLiteral("feed"));
        QVERIFY(!recorder.events[0].columnId);
    }

    // The positioned list's physics (the chat room's): the top clamps, the end is elastic.
    void physics()
    {
        const ScrollMetrics top { 0, 500, 0, 400 };
        // The result is the part of the move that is refused. At the top, going to -20 is refused
        // in full.
        QCOMPARE(CustomBouncingScrollPhysics::applyBoundaryConditions(top, -20), -20.0);
        const ScrollMetrics inside { 0, 500, 10, 400 };
        // From 10 to -20 the first 10 up to the edge are allowed, and only the 20 beyond it are
        // refused.
        QCOMPARE(CustomBouncingScrollPhysics::applyBoundaryConditions(inside, -20), -20.0);
        QCOMPARE(CustomBouncingScrollPhysics::applyBoundaryConditions(inside, 5), 0.0);
        // 700 lies past the end at 500 and still nothing is refused, since the list may be pulled
        // beyond its end.
        QCOMPARE(CustomBouncingScrollPhysics::applyBoundaryConditions(inside, 700), 0.0);
        // Inside the range a step moves the content one to one; past the end with friction.
        QCOMPARE(CustomBouncingScrollPhysics::applyPhysicsToUserOffset(inside, -30), -30.0);
        const ScrollMetrics past { 0, 500, 540, 400 };
        const double away = CustomBouncingScrollPhysics::applyPhysicsToUserOffset(past, -30);
        // The position 540 is 40 past the end, and friction must leave less than 0.52 of the step:
        // between -15.6 and 0 for a step of -30.
        QVERIFY(away > -30 * 0.52 && away < 0);
        // At 140 past the end the same step has to move the content even less.
        const ScrollMetrics further { 0, 500, 640, 400 };
        QVERIFY(std::abs(CustomBouncingScrollPhysics::applyPhysicsToUserOffset(further, -30)) < std::abs(away));
        QVERIFY(!CustomBouncingScrollPhysics::createBallisticSimulation(inside, 5));
        // Past the end a simulation is needed even at zero velocity, to bring the list back into
        // range.
        QVERIFY(CustomBouncingScrollPhysics::createBallisticSimulation(past, 0));
        // The momentum carried over is capped at 40000, with its sign kept.
        QCOMPARE(CustomBouncingScrollPhysics::carriedMomentum(-1e9), -40000.0);
    }

    // Positions: fractions of the viewport, rounded to whole pixels; items wholly outside are
    // dropped, an item half above is kept with a negative leading edge.
    void positions()
    {
        // Scrolled by 200 in a viewport of 400: item 1 runs from (150 - 200) / 400 = -0.125 to
        // (300 - 200) / 400 = 0.25. Item 0 ends above the viewport and item 3 starts at 700, below
        // it.
        const auto got = ItemPositionsNotifier::compute(
            { { 2, 300, 100 }, { 0, 0, 100 }, { 1, 150, 150 }, { 3, 900, 100 } }, 200, 400);
        QCOMPARE(got.size(), size_t(2));
        // Item 2 was passed in first, yet item 1 comes out first.
        QCOMPARE(got[0].index, 1);
        QCOMPARE(got[0].itemLeadingEdge, -0.125);
        QCOMPARE(got[0].itemTrailingEdge, 0.25);
        QCOMPARE(got[1].index, 2);
        QCOMPARE(got[1].itemTrailingEdge, 0.5);
        QCOMPARE(
            got[1].toString(), QStringLiteral("ItemPosition(index: 2, itemLeadingEdge: 0.25, itemTrailingEdge: 0.5)"));
        // A viewport without height gives no positions, as the fractions would divide by zero.
        QVERIFY(ItemPositionsNotifier::compute({ { 0, 0, 10 } }, 0, 0).empty());
        // The one kept for a list made again in its place: the smallest leading edge; of two
        // equal ones (an empty row on the top of the next), the one reported later.
        ItemPositionsNotifier notifier;
        QVERIFY(!notifier.firstVisible().isValid());
        notifier.setPositions(got);
        QCOMPARE(notifier.firstVisible().value<ItemPosition>().index, 1);
        // Items 5 and 6 both start at 0.25, before item 4; 5 has no height and 6 comes later, so 6
        // is the one kept.
        notifier.setPositions({ { 4, 0.5, 0.75 }, { 5, 0.25, 0.25 }, { 6, 0.25, 0.5 } });
        QCOMPARE(notifier.firstVisible().value<ItemPosition>().index, 6);
    }
};

// The macro creates the application object, which the font metrics in linkElide rely on.
QTEST_MAIN(TestWidgetsMoreRules)
#include "tst_widgets_more_rules.moc"
