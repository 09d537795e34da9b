#include "common/database/feed_dao.h"

#include "common/database/app_database.h"
#include "common/database/database_exception.h"
#include "common/database/feed_column_converters.h"
#include "common/database/feed_table.h"
#include "common/database/sql_statement.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>

namespace {

const QString kDeleteById = QStringLiteral("DELETE FROM FeedBeanData WHERE id = ?1");
const QString kDeleteEarliest
    = QStringLiteral("DELETE FROM FeedBeanData WHERE id IN(SELECT id FROM FeedBeanData ORDER BY readTime limit 0,?1)");
const QString kFindById = QStringLiteral("SELECT * FROM FeedBeanData WHERE id = ?1");
const QString kFindPage = QStringLiteral("SELECT * FROM FeedBeanData ORDER BY readTime DESC LIMIT ?1, 20");

// Well under SQLite's limit on bound values; a page of a list is 20.
constexpr qsizetype kIdsPerStatement = 500;

const QString &insertStatement()
{
    static const QString sql = [] {
        QStringList names;
        QStringList holders;
        for (std::size_t i = 0; i < FeedTable::kColumns.size(); ++i) {
            names << QStringLiteral("`%1`").arg(QLatin1StringView(FeedTable::kColumns[i]));
            holders << QStringLiteral("?%1").arg(i + 1);
        }
        return QStringLiteral("INSERT OR REPLACE INTO `FeedBeanData` (%1) VALUES (%2)")
            .arg(names.join(QStringLiteral(",")), holders.join(QStringLiteral(",")));
    }();
    return sql;
}

template <class T> QVariant bindable(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

std::optional<qint64> integerAt(const QSqlQuery &q, int index)
{
    const QVariant v = q.value(index);
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<QString> textAt(const QSqlQuery &q, int index)
{
    const QVariant v = q.value(index);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

// Column positions of one result, looked up by name (-1 reads as none).
struct FeedDao::Columns {
    explicit Columns(const QSqlRecord &r)
        : topic(r.indexOf(QStringLiteral("topic")))
        , source(r.indexOf(QStringLiteral("source")))
        , id(r.indexOf(QStringLiteral("id")))
        , newIdStr(r.indexOf(QStringLiteral("newIdStr")))
        , title(r.indexOf(QStringLiteral("title")))
        , text(r.indexOf(QStringLiteral("text")))
        , images(r.indexOf(QStringLiteral("images")))
        , videos(r.indexOf(QStringLiteral("videos")))
        , url(r.indexOf(QStringLiteral("url")))
        , type(r.indexOf(QStringLiteral("type")))
        , renderStyles(r.indexOf(QStringLiteral("renderStyles")))
        , render_styles(r.indexOf(QStringLiteral("render_styles")))
        , contentType(r.indexOf(QStringLiteral("contentType")))
        , newContentType(r.indexOf(QStringLiteral("newContentType")))
        , likeType(r.indexOf(QStringLiteral("likeType")))
        , newLikeType(r.indexOf(QStringLiteral("newLikeType")))
        , readType(r.indexOf(QStringLiteral("readType")))
        , newReadType(r.indexOf(QStringLiteral("newReadType")))
        , readCount(r.indexOf(QStringLiteral("readCount")))
        , newReadCount(r.indexOf(QStringLiteral("newReadCount")))
        , pushTime(r.indexOf(QStringLiteral("pushTime")))
        , pushTimeNew(r.indexOf(QStringLiteral("pushTimeNew")))
        , isRead(r.indexOf(QStringLiteral("isRead")))
        , isReadNew(r.indexOf(QStringLiteral("isReadNew")))
        , readTime(r.indexOf(QStringLiteral("readTime")))
        , readTimeNew(r.indexOf(QStringLiteral("readTimeNew")))
        , shareUrl(r.indexOf(QStringLiteral("shareUrl")))
        , shareUrlNew(r.indexOf(QStringLiteral("shareUrlNew")))
        , zols(r.indexOf(QStringLiteral("zols")))
        , isLocalRead(r.indexOf(QStringLiteral("isLocalRead")))
    {
    }
    int topic, source, id, newIdStr, title, text, images, videos, url, type, renderStyles, render_styles, contentType,
        newContentType, likeType, newLikeType, readType, newReadType, readCount, newReadCount, pushTime, pushTimeNew,
        isRead, isReadNew, readTime, readTimeNew, shareUrl, shareUrlNew, zols, isLocalRead;
};

namespace {

// Every column except idStr, which is written but never read back.
FeedBeanData rowToFeed(const QSqlQuery &q, const FeedDao::Columns &c)
{
    FeedBeanData feed;
    feed.topic = AppDatabase::feedTopicConverter().decode(textAt(q, c.topic));
    feed.source = AppDatabase::feedSourceConverter().decode(textAt(q, c.source));
    feed.id = integerAt(q, c.id);
    feed.newIdStr = textAt(q, c.newIdStr);
    feed.title = textAt(q, c.title);
    feed.text = textAt(q, c.text);
    feed.images = AppDatabase::feedImagesConverter().decode(textAt(q, c.images));
    feed.videos = AppDatabase::feedVideosConverter().decode(textAt(q, c.videos));
    feed.url = textAt(q, c.url);
    feed.type = integerAt(q, c.type);
    feed.oldContentType = integerAt(q, c.contentType);
    feed.newContentType = integerAt(q, c.newContentType);
    feed.oldLikeType = integerAt(q, c.likeType);
    feed.newLikeType = integerAt(q, c.newLikeType);
    feed.oldReadType = integerAt(q, c.readType);
    feed.newReadType = integerAt(q, c.newReadType);
    feed.oldReadCount = integerAt(q, c.readCount);
    feed.newReadCount = integerAt(q, c.newReadCount);
    feed.pushTimeOld = integerAt(q, c.pushTime);
    feed.pushTimeNew = integerAt(q, c.pushTimeNew);
    feed.isReadOld = integerAt(q, c.isRead);
    feed.isReadNew = integerAt(q, c.isReadNew);
    feed.readTimeOld = integerAt(q, c.readTime);
    feed.readTimeNew = integerAt(q, c.readTimeNew);
    feed.shareUrlOld = textAt(q, c.shareUrl);
    feed.shareUrlNew = textAt(q, c.shareUrlNew);
    feed.zols = integerAt(q, c.zols);
    // Three states: NULL reads back as no value, any non-zero value as true.
    const std::optional<qint64> localRead = integerAt(q, c.isLocalRead);
    feed.isLocalRead = localRead ? std::optional<bool>(*localRead != 0) : std::nullopt;
    feed.renderStyles = AppDatabase::feedRenderStyleConverter().decode(textAt(q, c.renderStyles));
    feed.render_styles = AppDatabase::feedRenderStyleConverter().decode(textAt(q, c.render_styles));
    return feed;
}

} // namespace

FeedDao::FeedDao(QSqlDatabase database)
    : m_database(std::move(database))
{
}

QSqlQuery &FeedDao::prepared(Statement &slot, const QString &sql)
{
    if (!slot.query) {
        QSqlQuery query(m_database);
        if (!query.prepare(sql))
            throw SqlStatement::failure(sql, query.lastError());
        slot.query = std::move(query);
    }
    return *slot.query;
}

void FeedDao::insertNow(const FeedBeanData &feed)
{
    QSqlQuery &q = prepared(m_insert, insertStatement());
    const QVariantList values {
        AppDatabase::feedTopicConverter().encode(feed.topic),
        AppDatabase::feedSourceConverter().encode(feed.source),
        bindable(feed.id),
        bindable(feed.idStr),
        bindable(feed.newIdStr),
        bindable(feed.title),
        bindable(feed.text),
        AppDatabase::feedImagesConverter().encode(feed.images),
        AppDatabase::feedVideosConverter().encode(feed.videos),
        bindable(feed.url),
        bindable(feed.type),
        AppDatabase::feedRenderStyleConverter().encode(feed.renderStyles),
        AppDatabase::feedRenderStyleConverter().encode(feed.render_styles),
        bindable(feed.oldContentType),
        bindable(feed.newContentType),
        bindable(feed.oldLikeType),
        bindable(feed.newLikeType),
        bindable(feed.oldReadType),
        bindable(feed.newReadType),
        bindable(feed.oldReadCount),
        bindable(feed.newReadCount),
        bindable(feed.pushTimeOld),
        bindable(feed.pushTimeNew),
        bindable(feed.isReadOld),
        bindable(feed.isReadNew),
        bindable(feed.readTimeOld),
        bindable(feed.readTimeNew),
        bindable(feed.shareUrlOld),
        bindable(feed.shareUrlNew),
        bindable(feed.zols),
        feed.isLocalRead ? QVariant(qint64(*feed.isLocalRead ? 1 : 0)) : QVariant(QMetaType::fromType<qint64>()),
    };
    Q_ASSERT(values.size() == qsizetype(FeedTable::kColumns.size()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    SqlStatement::exec(q, insertStatement());
}

void FeedDao::runWithId(Statement &slot, const QString &sql, qint64 value)
{
    QSqlQuery &q = prepared(slot, sql);
    q.bindValue(0, value);
    SqlStatement::exec(q, sql);
}

std::vector<FeedBeanData> FeedDao::selectNow(Statement &slot, const QString &sql, qint64 value)
{
    QSqlQuery &q = prepared(slot, sql);
    q.bindValue(0, value);
    SqlStatement::exec(q, sql);
    std::vector<FeedBeanData> feeds;
    // Release the statement even when a row fails to decode.
    struct Finish {
        QSqlQuery &q;
        ~Finish() { q.finish(); }
    } finish { q };
    // The table's columns are fixed once the file is open, so one lookup by name serves every run.
    if (!slot.columns)
        slot.columns = std::make_shared<const Columns>(q.record());
    while (q.next())
        feeds.push_back(rowToFeed(q, *slot.columns));
    if (q.lastError().isValid())
        throw SqlStatement::failure(sql, q.lastError());
    return feeds;
}

QCoro::Task<void> FeedDao::insertFeed(FeedBeanData feed)
{
    insertNow(feed);
    co_return;
}

QCoro::Task<void> FeedDao::deleteFeed(qint64 id)
{
    runWithId(m_delete, kDeleteById, id);
    co_return;
}

QCoro::Task<void> FeedDao::deleteFeeds(qint64 count)
{
    runWithId(m_deleteEarliest, kDeleteEarliest, count);
    co_return;
}

QCoro::Task<std::optional<FeedBeanData>> FeedDao::findFeedBeanDataById(qint64 id)
{
    std::vector<FeedBeanData> rows = selectNow(m_findById, kFindById, id);
    std::optional<FeedBeanData> found;
    if (!rows.empty())
        found = std::move(rows.front());
    co_return found;
}

QCoro::Task<std::vector<FeedBeanData>> FeedDao::findFeedsByOffset(qint64 offset)
{
    std::vector<FeedBeanData> rows = selectNow(m_findPage, kFindPage, offset);
    co_return rows;
}

QCoro::Task<QSet<qint64>> FeedDao::findStoredIds(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QSet<qint64> stored;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const qsizetype count = std::min(kIdsPerStatement, ids.size() - from);
        const QString sql = QStringLiteral("SELECT id FROM FeedBeanData WHERE id IN (%1)")
                                .arg(QStringList(count, QStringLiteral("?")).join(QLatin1Char(',')));
        auto slot = m_findIds.find(count);
        if (slot == m_findIds.end()) {
            QSqlQuery query(m_database);
            if (!query.prepare(sql))
                throw SqlStatement::failure(sql, query.lastError());
            slot = m_findIds.emplace(count, std::move(query)).first;
        }
        QSqlQuery &q = slot->second;
        for (qsizetype i = 0; i < count; ++i)
            q.bindValue(int(i), ids.at(from + i));
        SqlStatement::exec(q, sql);
        while (q.next())
            stored.insert(q.value(0).toLongLong());
        const QSqlError error = q.lastError();
        q.finish();
        if (error.isValid())
            throw SqlStatement::failure(sql, error);
    }
    co_return stored;
}
