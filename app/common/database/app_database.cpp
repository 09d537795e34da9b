/*
 * Keeps one named SQLite connection together with the DAO that runs on it. The connection arrives
 * already opened, the DAO is made from it on first request, and closing drops the DAO before the
 * connection.
 */
#include "common/database/app_database.h"

#include "common/database/feed_column_converters.h"
#include "common/database/feed_dao.h"

AppDatabase::AppDatabase(QString path, QString connectionName)
    : m_path(std::move(path))
    , m_connectionName(std::move(connectionName))
{
}

AppDatabase::~AppDatabase()
{
    close();
}

void AppDatabase::close()
{
    // The DAO's prepared statements must go before the connection can be closed and forgotten.
    m_feedDao.reset();
    if (m_database.isValid()) {
        m_database.close();
        // removeDatabase expects no QSqlDatabase copy to be left under that name, so the member is
        // emptied first. Being invalid from then on, it also makes a second close, such as the
        // destructor's, skip this block.
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void AppDatabase::setConnection(QSqlDatabase database)
{
    Q_ASSERT(!m_database.isValid());
    m_database = std::move(database);
}

FeedDao &AppDatabase::feedDao()
{
    // The returned reference holds only until close(), which destroys the DAO.
    if (!m_feedDao)
        m_feedDao = std::make_unique<FeedDao>(m_database);
    return *m_feedDao;
}

const FeedTopicConverter &AppDatabase::feedTopicConverter()
{
    static const FeedTopicConverter converter;
    return converter;
}

const FeedSourceConverter &AppDatabase::feedSourceConverter()
{
    static const FeedSourceConverter converter;
    return converter;
}

const FeedImagesConverter &AppDatabase::feedImagesConverter()
{
    static const FeedImagesConverter converter;
    return converter;
}

const FeedVideosConverter &AppDatabase::feedVideosConverter()
{
    static const FeedVideosConverter converter;
    return converter;
}

const FeedRenderStyleConverter &AppDatabase::feedRenderStyleConverter()
{
    static const FeedRenderStyleConverter converter;
    return converter;
}
