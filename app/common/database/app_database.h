#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

class FeedDao;
class FeedTopicConverter;
class FeedSourceConverter;
class FeedImagesConverter;
class FeedVideosConverter;
class FeedRenderStyleConverter;

// The app's local database: one SQLite file holding the read history (table FeedBeanData). Made by
// AppDatabaseBuilder; stays open for as long as it exists (for the product: the whole process).
class AppDatabase
{
public:
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

    // The DAO of the table, created on first use on this connection and kept.
    FeedDao &feedDao();
    // The open connection, for raw statements.
    QSqlDatabase database() const { return m_database; }
    QString path() const { return m_path; }
    // Closes the connection for good (the file was found damaged and goes aside): statements on it
    // fail from now on, also for holders of this object.
    void close();
    bool isOpen() const { return m_database.isValid() && m_database.isOpen(); }

    // The column converters of the nested values of a feed row, one shared instance each.
    static const FeedTopicConverter &feedTopicConverter();
    static const FeedSourceConverter &feedSourceConverter();
    static const FeedImagesConverter &feedImagesConverter();
    static const FeedVideosConverter &feedVideosConverter();
    static const FeedRenderStyleConverter &feedRenderStyleConverter();

private:
    friend class AppDatabaseBuilder;
    AppDatabase(QString path, QString connectionName);
    // Set exactly once, after the connection is open and at the current schema version.
    void setConnection(QSqlDatabase database);

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_database;
    std::unique_ptr<FeedDao> m_feedDao;
};
