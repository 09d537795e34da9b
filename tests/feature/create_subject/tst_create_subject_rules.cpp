/*
 * Checks the rules applied to what a user enters when creating a topic: the name and description,
 * the chosen picture and its recompression, and the category. Apart from a few single cases, a
 * _data() slot lists inputs with their expected results and its twin slot runs one row at a time.
 * Helpers at the top build a PNG with known metadata and hold a small category tree. The category
 * cases read the tree shared through CreateSubjectUtil::get() and count clicks in the recorder, so
 * both are reset before each row. The last case talks to a fake server whose replies change step
 * by step.
 */
#include "common/base/blank_page_status.h"
#include "create_subject_test_helpers.h"
#include "fake_backend.h"
#include "feature/create_subject/classify_select_view_model.h"
#include "feature/create_subject/create_subject_util.h"
#include "feature/create_subject/create_topic_image_picker.h"
#include "feature/create_subject/create_topic_text_rules.h"
#include "feature/create_subject/upload_image_compress.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "nav_fixture.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

namespace {

// A PNG chunk is a big-endian length, a four-letter type, the data and a CRC. The length counts
// the data alone, while the CRC covers type and data; a reader may drop the chunk or refuse the
// picture if either is wrong. The 26 bytes of exifOrientation() give a chunk of 4 + 4 + 26 + 4 =
// 38 bytes.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    chunk.resize(4);
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, 0);
    const QByteArray covered = type + data;
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(covered.constData()), uInt(covered.size()))), crc.data());
    return chunk + crc;
}

// A little-endian TIFF block holding one entry: the orientation.
QByteArray exifOrientation(quint16 value)
{
    // The length is passed along with these literals because they hold zero bytes; without it
    // QByteArray would stop at the first zero and the entry would no longer sit where the header
    // says.
    QByteArray tiff("II*\0", 4);
    tiff += QByteArray("\x08\0\0\0", 4); // first IFD at 8
    tiff += QByteArray("\x01\0", 2); // one entry
    tiff += QByteArray("\x12\x01\x03\0", 4); // tag 0x0112, type SHORT
    tiff += QByteArray("\x01\0\0\0", 4); // count 1
    QByteArray v(4, 0);
    // A SHORT fills only the first two bytes of the four-byte value field, so orientation 6 is
    // stored as 06 00 00 00.
    qToLittleEndian<quint16>(value, v.data());
    tiff += v;
    tiff += QByteArray(4, 0); // no next IFD
    return tiff;
}

// A PNG whose stored pixels are red in the left half and blue in the right half, with an "eXIf"
// orientation and a text chunk put in before the pixel data.
QByteArray orientedPng(QSize size, quint16 orientation)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The 8-byte signature, then the IHDR chunk: length 4, type 4, data 13, CRC 4, so 33 in all.
    // IHDR has to remain the first chunk, which is why the extra ones go directly behind it.
    const qsizetype ihdrEnd = 8 + 4 + 4 + 13 + 4;
    // The text chunk is 21 bytes: "Comment" (7), the separating zero (1) and "taken at home" (13).
    const QByteArray extra
        = pngChunk("eXIf", exifOrientation(orientation)) + pngChunk("tEXt", QByteArray("Comment\0taken at home", 21));
    return bytes.left(ihdrEnd) + extra + bytes.mid(ihdrEnd);
}

using Taps = QList<QPair<char, int>>;

// A has children and B has none, so both kinds of first-level category are covered. Taps name
// positions in these lists, not ids: A is 0 and B is 1 in the first list, A2 is 1 in the list
// under A.
const char *kTree = R"([
 {"id":1,"name":"A","level":1,"children":[{"id":11,"name":"A1","level":2},{"id":12,"name":"A2","level":2}]},
 {"id":2,"name":"B","level":1}])";

} // namespace

// Input rules, recompression and the category choice.
class TestCreateSubjectRules : public QObject
{
    Q_OBJECT

    CreationRecorder m_recorder;

private Q_SLOTS:
    // QtTest runs this before every data row as well as every plain case, so neither a category
    // tree nor a recorded click carries over from one row to the next.
    void init()
    {
        CreateSubjectUtil::get().resetForTest();
        m_recorder = {};
        m_recorder.install();
    }
    void cleanup() { m_recorder.uninstall(); }

    void nameFilter_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hyphen typed") << QStringLiteral("骑行") << QStringLiteral("骑行-") << QStringLiteral("骑行");
        QTest::newRow("space typed") << QStringLiteral("ab") << QStringLiteral("a b") << QStringLiteral("ab");
        // U+2006 is kept while the ordinary space before the 2 is dropped, so spaces are not all
        // treated alike.
        QTest::newRow("allowed marks") << QString() << QStringLiteral("Rock'n\u2006Roll 2")
                                       << QStringLiteral("Rock'n\u2006Roll2");
        QTest::newRow("emoji and full-width dropped")
            << QString() << QStringLiteral("骑行😀！Ａ") << QStringLiteral("骑行");
        // Both ends of the range, U+4E00 and U+9FA5, are kept; the very next code point, U+9FA6,
        // is not.
        QTest::newRow("outside the Chinese range")
            << QString() << QStringLiteral("\u9FA6\u4E00\u9FA5") << QStringLiteral("\u4E00\u9FA5");
        QTest::newRow("20 pasted keep the first 15")
            << QString() << QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸")
            << QStringLiteral("一二三四五六七八九十甲乙丙丁戊");
        QTest::newRow("typing into a full name")
            << QStringLiteral("一二三四五六七八九十甲乙丙丁戊") << QStringLiteral("一二三四五六七八九十甲乙丙丁戊己")
            << QStringLiteral("一二三四五六七八九十甲乙丙丁戊");
        // The limit applies before the allow-list, so dropped characters still took their places.
        QTest::newRow("limit then filter")
            << QString() << QStringLiteral("一-二-三-四-五-六-七-八-九") << QStringLiteral("一二三四五六七八");
    }

    void nameFilter()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, expected);
        // Traced for "limit then filter": 17 characters are cut to 15, which leaves 8 numerals and
        // 7 hyphens, and dropping the hyphens leaves 8. Filtering first would have kept all 9
        // numerals.
        QCOMPARE(CreateTopicTextRules::filterTitle(oldText, newText), expected);
    }

    void countersAndDescriptionLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("limited");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("chinese") << QStringLiteral("城市骑行") << 4 << QStringLiteral("城市骑行");
        QTest::newRow("one emoji counts once") << QStringLiteral("骑行😀") << 3 << QStringLiteral("骑行😀");
        // Three emoji and two joiners make 5 code points. The same text is 8 UTF-16 units, so
        // QString::size() would give a different count.
        QTest::newRow("family emoji is five code points")
            << QStringLiteral("👨\u200D👩\u200D👧") << 5 << QStringLiteral("👨\u200D👩\u200D👧");
        QTest::newRow("31 cut to 30") << QString(31, QLatin1Char('a')) << 31 << QString(30, QLatin1Char('a'));
        // This is 31 code points but 33 UTF-16 units. The 30 code points that remain take 31
        // units; a cut at 30 units would leave half of a surrogate pair at the end.
        QTest::newRow("an emoji at the limit is not halved") << QString(29, QLatin1Char('a'))
                + QStringLiteral("😀😀") << 31 << QString(29, QLatin1Char('a')) + QStringLiteral("😀");
    }

    void countersAndDescriptionLimit()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, limited);
        QCOMPARE(CreateTopicTextRules::codePointCount(text), count);
        QCOMPARE(CreateTopicTextRules::filterDescription(QString(), text), limited);
    }

    void formatAndSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::newRow("upper-case png") << QStringLiteral("/home/u/Photo.PNG") << int(UploadImageCompress::Format::png);
        QTest::newRow("jpeg") << QStringLiteral("/a/b.JPEG") << int(UploadImageCompress::Format::jpeg);
        QTest::newRow("jpg") << QStringLiteral("/a/b.jpg") << int(UploadImageCompress::Format::jpeg);
        QTest::newRow("heic") << QStringLiteral("/a/b.heic") << int(UploadImageCompress::Format::heic);
        QTest::newRow("webp") << QStringLiteral("/a/b.webp") << int(UploadImageCompress::Format::webp);
        QTest::newRow("movie") << QStringLiteral("/a/b.mov") << int(UploadImageCompress::Format::none);
        // Only the ending of the last path part decides, so a dot in a folder name must not be
        // taken for one.
        QTest::newRow("png in a folder name only")
            << QStringLiteral("/a.png/b") << int(UploadImageCompress::Format::none);
    }

    void formatAndSize()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        QCOMPARE(int(UploadImageCompress::formatForPath(path)), format);
    }

    // The picker's filter reads as plain endings (the dialogs show it as written) and lists the
    // pictures the upload recompresses whether their ending is in lower or upper case, matched as
    // the dialogs match (case-sensitively). Whatever a dialog lets through, the upload takes every
    // picture ending in any case.
    void pickerFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("taken");
        for (const char *name : { "x.jpg", "X.JPG", "x.jpeg", "x.JPEG", "x.png", "x.PNG", "x.webp", "x.WEBP", "x.heic",
                 "x.HEIC", "照片.png", "a.b.JPG" }) {
            QTest::newRow(name) << QString::fromUtf8(name) << true << true;
        }
        // A mixed case only a native dialog lists; taken all the same when chosen there.
        for (const char *name : { "x.Jpg", "x.JpEg", "x.HeIc" }) {
            QTest::newRow(name) << QString::fromUtf8(name) << false << true;
        }
        // Near misses: other formats, a picture ending that is not the last one, a missing dot,
        // and one letter too many or too few.
        for (const char *name : { "x.gif", "x.GIF", "x.mov", "x.jpg.txt", "xjpg", "x.jpgx", "x.pn" }) {
            QTest::newRow(name) << QString::fromUtf8(name) << false << false;
        }
    }
    void pickerFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QFETCH(bool, taken);
        const std::unique_ptr<CreateTopicImagePicker> picker(CreateTopicImagePicker::create(nullptr, nullptr));
        const QStringList filters = picker->nameFilters();
        QCOMPARE(filters.size(), 1);
        // The dialogs take the patterns between the parentheses, split at spaces.
        static const QRegularExpression filterSyntax(
            QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
        // Group 1 is the label before the parentheses and group 2 the pattern list inside them. A
        // filter with a character outside the allowed set does not match at all and fails here
        // with its text printed.
        const QRegularExpressionMatch match = filterSyntax.match(filters.first());
        QVERIFY2(match.hasMatch(), qPrintable(filters.first()));
        QCOMPARE(match.captured(1).trimmed(), QStringLiteral("图片"));
        const QStringList patterns = match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Readable: plain "*.ending" patterns, no character classes.
        static const QRegularExpression plain(QStringLiteral("^\\*\\.[a-zA-Z]+$"));
        for (const QString &pattern : patterns) {
            QVERIFY2(plain.match(pattern).hasMatch(), qPrintable(pattern));
        }
        // Matching is case-sensitive, so lower-case and upper-case endings need patterns of their
        // own; this samples one of each.
        QVERIFY(patterns.contains(QStringLiteral("*.jpg")) && patterns.contains(QStringLiteral("*.PNG")));
        // A fresh folder per row holds just this one file, so the listing below answers for this
        // name alone. The file stays empty because only names are compared.
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Case-sensitive, as the dialogs' own folder listing is.
        const QStringList found = QDir(dir.path()).entryList(patterns, QDir::Files | QDir::CaseSensitive);
        // QDir matches name patterns in any case unless QDir::CaseSensitive is given; without that
        // flag "x.Jpg" would be found although its row says it is not listed.
        QCOMPARE(found.contains(name), listed);
        QCOMPARE(UploadImageCompress::formatForPath(dir.filePath(name)) != UploadImageCompress::Format::none, taken);
    }

    void sizeRule_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        // The expected sizes follow one scale: the larger of 1920/width and 1080/height, used only
        // when it is below 1. For 4000 x 3000 that is the larger of 0.48 and 0.36, so 0.48 gives
        // 1920 x 1440.
        QTest::newRow("small stays") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("landscape") << QSize(4000, 3000) << QSize(1920, 1440);
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(1920, 2560);
        // Here the height decides: 1920/8640 is about 0.22 and 1080/2160 is 0.5, so the width
        // stays well above 1920.
        QTest::newRow("wide panorama keeps the height") << QSize(8640, 2160) << QSize(4320, 1080);
        // 1920/1000 is above 1, so the picture is left as it is even though its height is far over
        // the minimum; it is never enlarged.
        QTest::newRow("one side below") << QSize(1000, 5000) << QSize(1000, 5000);
    }

    void sizeRule()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QCOMPARE(UploadImageCompress::targetSize(source), target);
    }

    void pngIsTurnedStrippedAndScaled()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Photo.PNG"));
        // Orientation 6 means the stored pixels need a quarter turn clockwise. Turned, the width
        // is 2400 and the scale 1920/2400 = 0.8, which gives 1920 x 3072; left unturned it would
        // come out as 1920 x 1200, so the size alone shows whether the turn happened before
        // scaling.
        const QByteArray original = orientedPng(QSize(3840, 2400), 6);
        // This and the text check below prove that the source really carries the metadata.
        // Otherwise the later checks for its absence would pass without showing anything.
        QCOMPARE(UploadImageCompress::pngExifOrientation(original), std::optional<int>(6));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
        file.close();
        QCOMPARE(QImage(path).text(QStringLiteral("Comment")), QStringLiteral("taken at home"));

        // A file over the read limit is not decoded at all.
        QVERIFY(!UploadImageCompress::compress(path, UploadImageCompress::Format::png, original.size() - 1));
        // The limit is inclusive: a file of exactly that many bytes is still compressed, one byte
        // less allowed and it is refused.
        const auto bytes = UploadImageCompress::compress(path, UploadImageCompress::Format::png, original.size());
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith("\x89PNG"));
        QVERIFY(!bytes->contains("eXIf"));
        QVERIFY(!bytes->contains("tEXt"));
        QVERIFY(!bytes->contains("iCCP"));
        QVERIFY(!UploadImageCompress::pngExifOrientation(*bytes));
        QImage out;
        QVERIFY(out.loadFromData(*bytes, "PNG"));
        QVERIFY(out.textKeys().isEmpty());
        // Turned a quarter clockwise (2400 x 3840), then the smallest size keeping 1920 x 1080.
        QCOMPARE(out.size(), QSize(1920, 3072));
        // The stored left half (red) is now on top.
        QCOMPARE(QColor(out.pixel(960, 200)).red(), 255);
        // A turn the wrong way would give the same size, so the colours settle the direction. The
        // halves meet at y = 1536, and both samples lie far from that edge, where scaling can mix
        // red and blue.
        QCOMPARE(QColor(out.pixel(960, 2900)).blue(), 255);
    }

    void unreadablePicturesAreNotCompressed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no jpeg");
        file.close();
        // The file is 15 bytes, well under the limit of 1024, so the refusal comes from its
        // content and not from its size.
        QVERIFY(!UploadImageCompress::compress(path, UploadImageCompress::Format::jpeg, 1024));
        QVERIFY(!UploadImageCompress::compress(
            dir.filePath(QStringLiteral("missing.png")), UploadImageCompress::Format::png, 1024));
    }

    void categoryChoices_data()
    {
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<Taps>("taps");
        // An invalid QVariant stands for "no category", both as the current id and as the result.
        QTest::addColumn<QVariant>("resultId");
        QTest::addColumn<QString>("resultName");
        QTest::newRow("A then A2") << QVariant() << Taps { { 'f', 0 }, { 's', 1 } } << QVariant(12)
                                   << QStringLiteral("A/A2");
        QTest::newRow("A alone") << QVariant() << Taps { { 'f', 0 } } << QVariant(1) << QStringLiteral("A");
        QTest::newRow("childless B stands for itself")
            << QVariant() << Taps { { 'f', 1 } } << QVariant(2) << QStringLiteral("B");
        QTest::newRow("childless B stays chosen when tapped in the panel")
            << QVariant() << Taps { { 'f', 1 }, { 's', 0 } } << QVariant(2) << QStringLiteral("B");
        // A second tap on the same child takes only the child back; its parent A remains chosen
        // and becomes the result.
        QTest::newRow("A2 twice is deselected")
            << QVariant() << Taps { { 'f', 0 }, { 's', 1 }, { 's', 1 } } << QVariant(1) << QStringLiteral("A");
        QTest::newRow("current 11 without taps") << QVariant(11) << Taps {} << QVariant(11) << QStringLiteral("A/A1");
        QTest::newRow("current 11 then B") << QVariant(11) << Taps { { 'f', 1 } } << QVariant(2) << QStringLiteral("B");
        QTest::newRow("nothing chosen") << QVariant() << Taps {} << QVariant() << QString();
        QTest::newRow("unknown current id") << QVariant(99) << Taps {} << QVariant() << QString();
    }

    void categoryChoices()
    {
        QFETCH(QVariant, current);
        // The alias is needed here: QFETCH is a macro, and the comma inside QPair<char, int> would
        // split its arguments.
        QFETCH(Taps, taps);
        QFETCH(QVariant, resultId);
        QFETCH(QString, resultName);
        // The tree is put in place before the id is set, so the model has its tags at once and
        // this case needs no server.
        CreateSubjectUtil::get().classifyTags
            = JsonConvert::fromJsonAsT<std::vector<ClassifyTag>>(nlohmann::ordered_json::parse(kTree));
        ClassifySelectViewModel vm;
        vm.setClassifyId(current);
        QVERIFY(vm.hasTags());
        // This follows from an id being given, not from its being in the tree: for 99 it is true,
        // yet confirm() returns nothing.
        QCOMPARE(vm.hasSelected(), current.isValid());
        // Only the child's id is given; the model finds the parent, 1, by itself.
        if (current == QVariant(11)) {
            QCOMPARE(vm.firstId, std::optional<qint64>(1));
            QCOMPARE(vm.secondId, std::optional<qint64>(11));
            QVERIFY(vm.panelShown());
        }
        for (const auto &[list, index] : taps) {
            if (list == 'f') {
                vm.tapFirst(index);
            } else {
                vm.tapSecond(index);
            }
        }
        const QVariant result = vm.confirm();
        QCOMPARE(result.isValid(), resultId.isValid());
        if (resultId.isValid()) {
            QCOMPARE(result.toMap().value(QStringLiteral("id")).toLongLong(), resultId.toLongLong());
            QCOMPARE(result.toMap().value(QStringLiteral("name")).toString(), resultName);
            // A confirmed choice records one click, and confirming with nothing chosen records
            // none.
            QCOMPARE(m_recorder.count(TrackClick::topicClassificationDefine), 1);
        } else {
            QCOMPARE(m_recorder.count(TrackClick::topicClassificationDefine), 0);
        }
    }

    // One model goes through a failed, an empty and a filled reply, calling getClassifyData()
    // again after each of the first two. Then a second model has to find the tree already there.
    void categoryTreeIsAskedForUntilTheFirstSuccess()
    {
        FakeBackend server;
        QVERIFY(server.start());
        TestSupport::ScopedHosts hosts(server.baseUrl());
        loginForTest(true);
        const QString path = QStringLiteral("/tarvo/api/v1/topic_apply/category/");
        server.route("GET", path, FakeBackend::Reply::envelope({}, 500, QStringLiteral("忙")));
        ClassifySelectViewModel failed;
        failed.setClassifyId(QVariant());
        // Read before the event loop runs again, so the request is still open and the reply cannot
        // have changed the status yet.
        QCOMPARE(failed.blankStatus(), int(BlankPageStatus::loading));
        QTRY_VERIFY(!failed.isLoading());
        QCOMPARE(failed.blankStatus(), int(BlankPageStatus::noNetworkError));
        // A failure must leave the shared tree unset; an empty tree stored here would look like an
        // answer.
        QVERIFY(!CreateSubjectUtil::get().classifyTags);

        // An empty list is a successful reply without categories. It shows as "no data" rather
        // than as a network error, and the next call still asks the server.
        server.route("GET", path, FakeBackend::Reply::envelope("[]"));
        failed.getClassifyData();
        QTRY_VERIFY(!failed.isLoading());
        QCOMPARE(failed.blankStatus(), int(BlankPageStatus::noDataError));
        QVERIFY(!failed.hasTags());

        server.route("GET", path, FakeBackend::Reply::envelope(kTree));
        failed.getClassifyData();
        QTRY_VERIFY(failed.hasTags());
        QCOMPARE(failed.firstTags().size(), 2);
        QCOMPARE(server.requestsTo(path).size(), 3);
        QVERIFY(server.requestsTo(path).last().sigValid);

        ClassifySelectViewModel second;
        second.setClassifyId(12);
        QVERIFY(second.hasTags());
        QCOMPARE(second.secondTags().size(), 2);
        // Still 3 after the second model: it took the tree from the shared util and sent no
        // request of its own.
        QCOMPARE(server.requestsTo(path).size(), 3);
    }
};

// Returns what qExec returns, 0 when every case passed. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
int runCreateSubjectRuleTests(int argc, char **argv)
{
    TestCreateSubjectRules test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_create_subject_rules.moc"
