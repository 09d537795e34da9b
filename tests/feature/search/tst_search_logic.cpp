/*
 * Checks the logic of search without opening a window: the stored history and page style of the
 * view model, the scan that splits hit text into marked and plain pieces, the styled text made
 * from those pieces, the choice of text for topic and feed hits, and the tab indicator's
 * rectangle. Slots ending in _data feed rows to the slot of the same name. The history tests share
 * one key in the SpUtils store, which has to be initialised once and is emptied before every test
 * row. The other tests work on values they build themselves.
 */
#include "common/utils/sp_utils.h"
#include "common/widgets/small/span_children.h"
#include "feature/search/result_composite_model.h"
#include "feature/search/result_view_models.h"
#include "feature/search/search_highlight.h"
#include "feature/search/search_result_tabbar_indicator.h"
#include "feature/search/search_view_model.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <nlohmann/json.hpp>

using Pieces = std::vector<HighlightPiece>;
// Registers the vector with Qt's meta-type system, because highlight_data() has a column of this
// type and highlight() fetches it back.
Q_DECLARE_METATYPE(Pieces)

class TestSearchLogic : public QObject
{
    Q_OBJECT

    const QString key = QString::fromLatin1(SearchViewModel::kSearchHistoryKey);

private Q_SLOTS:
    // Qt Test runs this once, ahead of the first init(), so the store is ready before anything
    // reads or removes a key.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }
    // Runs before each data row too, not just before each test function, so one row's history
    // can't leak into the next. clearHistory() also relies on the key being absent at its start.
    void init() { SpUtils::remove(key); }

    // The history: newest first, an entry never twice, at most ten.
    void history_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QStringList ten;
        // Counts down so that the list is newest first: 词10 at the front, 词1, the oldest, at the
        // end.
        for (int i = 10; i >= 1; --i) {
            ten << QStringLiteral("词%1").arg(i);
        }
        QStringList eleventh = ten;
        eleventh.prepend(QStringLiteral("词11"));
        // 词1 falls off, which leaves 词11, 词10 and so on down to 词2: ten entries again.
        eleventh.removeLast();
        QStringList again = ten;
        // 词3 goes from index 7 to the front, giving 词3, 词10 … 词4, 词2, 词1. Nothing is dropped,
        // because no entry was added.
        again.move(again.indexOf(QStringLiteral("词3")), 0);
        QTest::newRow("first search") << QStringList() << QStringLiteral("咖啡") << QStringList { "咖啡" };
        QTest::newRow("new text goes first")
            << QStringList { "a", "b" } << QStringLiteral("c") << QStringList { "c", "a", "b" };
        QTest::newRow("eleventh drops the oldest") << ten << QStringLiteral("词11") << eleventh;
        QTest::newRow("known text moves to the front, length kept") << ten << QStringLiteral("词3") << again;
        QTest::newRow("blanks are kept as searched")
            << QStringList { "a" } << QStringLiteral("  ") << QStringList { "  ", "a" };
        // Entries are compared exactly: "coffee " differs from "Coffee" in its case and its
        // trailing blank, so both stay.
        QTest::newRow("case and blanks make a new entry")
            << QStringList { "Coffee" } << QStringLiteral("coffee ") << QStringList { "coffee ", "Coffee" };
    }
    void history()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // With nothing to store the key is left absent, so the "first search" row covers a missing
        // list rather than an empty one.
        if (!stored.isEmpty()) {
            SpUtils::setStringList(key, stored);
        }
        SearchViewModel vm;
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        QVERIFY(TestSupport::awaitVoid(vm.addNewHistory(text)));
        QCOMPARE(SpUtils::getStringList(key).value_or(QStringList()), expected);
        // Adding writes to the store without notifying. The view model's own list is compared only
        // after getHistoryList() has been called.
        QCOMPARE(changed.count(), 0);
        vm.getHistoryList();
        QCOMPARE(vm.historyList(), expected);
    }

    // Clearing writes an empty list and notifies, also when there was nothing.
    void clearHistory()
    {
        SearchViewModel vm;
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        QVERIFY(TestSupport::awaitVoid(vm.clearHistory()));
        QCOMPARE(changed.count(), 1);
        // Clearing when nothing was stored notifies but does not create the key.
        QVERIFY(!SpUtils::containsKey(key));
        SpUtils::setStringList(key, { "a", "b" });
        QVERIFY(TestSupport::awaitVoid(vm.clearHistory()));
        QCOMPARE(changed.count(), 2);
        // Here the key existed, so it stays and holds an empty list. Comparing with an optional
        // tells that apart from a missing key, which would be nullopt.
        QCOMPARE(SpUtils::getStringList(key), std::optional<QStringList>(QStringList()));
        vm.getHistoryList();
        QVERIFY(vm.historyList().isEmpty());
    }

    // The setter notifies only on a real change: setting the initial history style again is
    // silent. clearAction() leads back from the results to the history and adds one signal, two in
    // all.
    void pageStyle()
    {
        SearchViewModel vm;
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        QCOMPARE(vm.pageStyle(), SearchPageStyle::history);
        vm.setPageStyle(SearchPageStyle::history);
        QCOMPARE(changed.count(), 0);
        vm.setPageStyle(SearchPageStyle::result);
        QCOMPARE(changed.count(), 1);
        vm.clearAction();
        QCOMPARE(vm.pageStyle(), SearchPageStyle::history);
        QCOMPARE(changed.count(), 2);
    }

    // The "<em>" scan.
    void highlight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pieces>("pieces");
        const QString em = QStringLiteral("<em>");
        QTest::newRow("empty") << QString() << Pieces {};
        QTest::newRow("no tags") << QStringLiteral("咖啡馆") << Pieces { { "咖啡馆", false } };
        QTest::newRow("one mark") << QStringLiteral("a<em>b</em>c")
                                  << Pieces { { "a", false }, { "b", true }, { "c", false } };
        // No empty piece is made for the missing text before the mark.
        QTest::newRow("mark at the start")
            << QStringLiteral("<em>咖啡</em>与城市") << Pieces { { "咖啡", true }, { "与城市", false } };
        QTest::newRow("unclosed") << QStringLiteral("<em>b") << Pieces { { "<em>b", false } };
        // The text before an unclosed tag is still a piece of its own, so the result is two plain
        // pieces and not one joined piece.
        QTest::newRow("unclosed after text")
            << QStringLiteral("a<em>b c") << Pieces { { "a", false }, { "<em>b c", false } };
        QTest::newRow("end tag without mark") << QStringLiteral("a</em>b") << Pieces { { "a</em>b", false } };
        // Once a mark is open the scan looks only for the end tag, so the inner start tag becomes
        // part of the marked text.
        QTest::newRow("nested start tags")
            << QStringLiteral("<em>a<em>b</em>c") << Pieces { { "a<em>b", true }, { "c", false } };
        QTest::newRow("upper case is text") << QStringLiteral("<EM>a</EM>") << Pieces { { "<EM>a</EM>", false } };
        QTest::newRow("attribute is text")
            << QStringLiteral("<em class=x>a</em>") << Pieces { { "<em class=x>a</em>", false } };
        // A mark with nothing in it still yields a piece, empty and marked.
        QTest::newRow("empty mark") << QStringLiteral("a<em></em>b")
                                    << Pieces { { "a", false }, { "", true }, { "b", false } };
        QTest::newRow("img tag is text") << QStringLiteral("<img src=x>看<em>图</em>")
                                         << Pieces { { "<img src=x>看", false }, { "图", true } };
    }
    void highlight()
    {
        QFETCH(QString, text);
        QFETCH(Pieces, pieces);
        QCOMPARE(SearchHighlightSpanBuilder().build(text), pieces);
    }

    // What reaches QML: every piece escaped, only marked pieces coloured.
    void styledText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("styled");
        QTest::newRow("marked word") << QStringLiteral("云南<em>咖啡</em>豆")
                                     << QStringLiteral("云南<font color=\"#8D65FF\">咖啡</font>豆");
        QTest::newRow("img tag shown as text")
            << QStringLiteral("<img src=\"x.png\">") << QStringLiteral("&lt;img src=&quot;x.png&quot;&gt;");
        QTest::newRow("markup inside a mark is escaped") << QStringLiteral(
            "<em><b>粗</b></em>") << QStringLiteral("<font color=\"#8D65FF\">&lt;b&gt;粗&lt;/b&gt;</font>");
        // The ampersand is escaped like any other character, so the reader sees the entity as it
        // was typed.
        QTest::newRow("entity stays text") << QStringLiteral("a&amp;b") << QStringLiteral("a&amp;amp;b");
        QTest::newRow("nested") << QStringLiteral("<em>a<em>b</em>")
                                << QStringLiteral("<font color=\"#8D65FF\">a&lt;em&gt;b</font>");
        QTest::newRow("unclosed") << QStringLiteral("x<em>y") << QStringLiteral("x&lt;em&gt;y");
        // Styled text folds white space; the server's line breaks and blanks are kept as written.
        QTest::newRow("line breaks") << QStringLiteral("清单：\n1. <em>滤杯</em>\r\n\n2. 壶")
                                     << QStringLiteral("清单：<br>1. <font color=\"#8D65FF\">滤杯</font><br><br>2. 壶");
        // The first blank of a run stays an ordinary one and the rest become &nbsp;, so three
        // blanks give one plain and two fixed.
        QTest::newRow("runs of blanks") << QStringLiteral("a  b   <em>c</em>")
                                        << QStringLiteral("a &nbsp;b &nbsp;&nbsp;<font color=\"#8D65FF\">c</font>");
        // The run is followed across pieces: the blank inside the mark comes second, after the one
        // before the tag, and so turns into &nbsp;.
        QTest::newRow("blank run across a mark")
            << QStringLiteral("a <em> b</em>") << QStringLiteral("a <font color=\"#8D65FF\">&nbsp;b</font>");
        // At the start of the text or after a line break even the first blank becomes &nbsp;,
        // since styled text would drop it there.
        QTest::newRow("blanks opening a line") << QStringLiteral(
            " a\n  <em>b</em>") << QStringLiteral("&nbsp;a<br>&nbsp;&nbsp;<font color=\"#8D65FF\">b</font>");
        QTest::newRow("escaped and spaced")
            << QStringLiteral("<b>  x</b>\n") << QStringLiteral("&lt;b&gt; &nbsp;x&lt;/b&gt;<br>");
    }
    // In the "line breaks" row "\r\n" counts as one break, so "\r\n\n" gives two <br> and not
    // three.
    void styledText()
    {
        QFETCH(QString, text);
        QFETCH(QString, styled);
        QCOMPARE(SearchHighlightSpanBuilder().styledText(text), styled);
    }

    // A long hit text is cut to what the cell's lines hold before it is styled: the cut counts
    // shown characters, never markup, and a mark it falls in is still closed.
    void styledTextIsCutToItsLines()
    {
        // Two characters short of one line, so 咖啡 just fits and 豆 is the first character cut.
        const QString before(int(kRowLineLength) - 2, QLatin1Char('x'));
        const QString cut = SearchHighlightSpanBuilder().styledText(before + QStringLiteral("<em>咖啡豆</em>") + QString(5000, QLatin1Char('y')), 1);
        QCOMPARE(cut, before + QStringLiteral("<font color=\"#8D65FF\">咖啡…</font>"));
        // Each "<" counts as one shown character although it is written as four, and the ellipsis
        // comes on top of the full two lines.
        QCOMPARE(styledPlainText(QString(5000, QLatin1Char('<')), 2),
            QStringLiteral("&lt;").repeated(2 * kRowLineLength) + QStringLiteral("…"));
        // Without lines, or within them, nothing is cut.
        QCOMPARE(SearchHighlightSpanBuilder().styledText(before + QStringLiteral("<em>a</em>"), 1),
            before + QStringLiteral("<font color=\"#8D65FF\">a</font>"));
        // "z" needs no escaping, so an unchanged length shows that nothing was cut or added.
        QCOMPARE(styledPlainText(QString(5000, QLatin1Char('z'))).size(), 5000);
    }

    // The create-topic twin: its own tags, bold.
    void createTopicHighlight()
    {
        const CreateTopicHighlightSpanBuilder builder;
        // The search tag means nothing to this builder and stays in the plain piece.
        QCOMPARE(builder.build(QStringLiteral("先<Highlight>登录</Highlight>再<em>x</em>")),
            (Pieces { { "先", false }, { "登录", true }, { "再<em>x</em>", false } }));
        // The lone "<" inside the mark is escaped, while the builder's own bold tags are not.
        QCOMPARE(builder.styledText(QStringLiteral("<Highlight>a<b</Highlight>")), QStringLiteral("<b>a&lt;b</b>"));
    }

    // Which field of a topic carries the hit.
    void topicTexts()
    {
        TopicBeanData topic;
        topic.title = QStringLiteral("拿铁艺术");
        topic.description = QStringLiteral("一杯咖啡");
        topic.highlightStyle = QStringLiteral("一杯<em>咖啡</em>");
        topic.highlightField = QStringLiteral("description");
        // highlightField names the description, so the title comes from its plain field.
        QCOMPARE(searchTopicTitleStyled(topic), QStringLiteral("拿铁艺术"));
        QCOMPARE(searchTopicDescriptionStyled(topic), QStringLiteral("一杯<font color=\"#8D65FF\">咖啡</font>"));
        topic.highlightField = QStringLiteral("title");
        topic.highlightStyle = QStringLiteral("<em>拿铁</em>艺术");
        QCOMPARE(searchTopicTitleStyled(topic), QStringLiteral("<font color=\"#8D65FF\">拿铁</font>艺术"));
        QCOMPARE(searchTopicDescriptionStyled(topic), QStringLiteral("一杯咖啡"));
        topic.title = QStringLiteral("<b>x</b>");
        // highlightStyle still holds the marked 拿铁 text here. Without a field name it is not used,
        // and the plain title is shown escaped.
        topic.highlightField.reset();
        QCOMPARE(searchTopicTitleStyled(topic), QStringLiteral("&lt;b&gt;x&lt;/b&gt;"));
        // The texts without a hit keep their blanks and line breaks too.
        topic.description = QStringLiteral("一杯\n好  咖啡");
        QCOMPARE(searchTopicDescriptionStyled(topic), QStringLiteral("一杯<br>好 &nbsp;咖啡"));
    }

    void feedText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("styled");
        // All three texts are present, which fixes the order: marked text, then title, then text.
        QTest::newRow("marked text first") << R"({"title":"t","text":"x","highlight_style":"a<em>b</em>"})"
                                           << "a<font color=\"#8D65FF\">b</font>";
        QTest::newRow("title next") << R"({"title":"标题","text":"正文"})"
                                    << "标题";
        // An empty title counts as no title.
        QTest::newRow("text when the title is empty") << R"({"title":"","text":"正文"})"
                                                      << "正文";
        QTest::newRow("plain text keeps its layout") << R"({"title":"","text":"第一行\n  第二行"})"
                                                     << "第一行<br>&nbsp;&nbsp;第二行";
        // The camel-case key is read as well as the snake-case one in the first row.
        QTest::newRow("marked text alone") << R"({"highlightStyle":"<em>只有</em>"})"
                                           << "<font color=\"#8D65FF\">只有</font>";
        QTest::newRow("nothing") << "{}"
                                 << "";
    }
    void feedText()
    {
        QFETCH(QString, json);
        QFETCH(QString, styled);
        // The feed is built through the JSON converter rather than field by field, so the accepted
        // key spellings are tested along with the choice of text.
        FeedBeanData feed = JsonConvert::fromJsonAsT<FeedBeanData>(nlohmann::ordered_json::parse(json.toStdString()));
        QCOMPARE(searchFeedTextStyled(feed), styled);
    }

    // A 60-pixel tab: a 10 by 2 bar from x = 25 to 35 on its bottom edge.
    void indicator()
    {
        // Centred: (60 - 10) / 2 = 25 from the left, and 26 - 2 = 24 from the top.
        const QRectF bar = SearchResultTabbarIndicator::indicatorRectFor(QRectF(0, 0, 60, 26), 2);
        QCOMPARE(bar, QRectF(25, 24, 10, 2));
        const QRectF shifted
            = SearchResultTabbarIndicator::indicatorRectFor(QRectF(60, 0, 72, 26), 2, QMarginsF(6, 0, 6, 0));
        // The tab spans x = 60 to 132 and its side margins are equal, so the centre stays at 96
        // and the bar starts at 96 - 5 = 91.
        QCOMPARE(shifted, QRectF(91, 24, 10, 2));
    }
};

// Supplies main(), which runs the private slots. The moc file has to be included below because the
// Q_OBJECT class is declared in a source file, and its meta-object code needs that declaration.
QTEST_MAIN(TestSearchLogic)
#include "tst_search_logic.moc"
