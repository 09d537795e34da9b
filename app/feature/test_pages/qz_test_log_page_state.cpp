#include "feature/test_pages/qz_test_log_page_state.h"

#include "common/track/cache_operation_file.h"

QStringList splitTestLog(const QString &text)
{
    return text.split(QStringLiteral("|newline|:"));
}

QZTestLogPageState::QZTestLogPageState(QObject *parent)
    : QObject(parent)
{
    refresh();
}

void QZTestLogPageState::refresh()
{
    _pieces = splitTestLog(qzFileRead(QString::fromLatin1(kTestLogPath)));
    Q_EMIT changed();
}

void QZTestLogPageState::clear()
{
    qzFileClear();
    refresh();
}
