/*
 * Loads the messages page by page, keeps them in one vector and shows them through a row model
 * that reads that same vector by pointer. A refresh replaces the vector and a further page is
 * appended to it; both then renew the cursor, the blank status, the rows and the refresh
 * controller. Both share one busy flag, so they never overlap, while opening a link has a flag of
 * its own and may run beside them.
 */
#include "feature/account/message_list_vm.h"

#include "common/message/message_manager.h"
#include "common/message/message_net_api.h"
#include "common/net/net_exception.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/account/account_hooks.h"

#include <QPointer>
#include <algorithm>

// ---- rows

MessageRowModel::MessageRowModel(std::vector<MessageModel> *messages, QObject *parent)
    : AccountRowsModel(parent)
    , m_messages(messages)
{
}

int MessageRowModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_messages->size());
}

QVariant MessageRowModel::data(const QModelIndex &index, int role) const
{
    // Also checks the row against rowCount(), which keeps the subscript below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const MessageModel &message = (*m_messages)[size_t(index.row())];
    switch (role) {
    case MsgIdRole:
        return message.id.raw().value_or(0);
    case TitleRole:
        return message.title.raw().value_or(QString());
    case ContentRole:
        return message.content.raw().value_or(QString());
    case ShowTimeRole:
        // An unset time gives an empty string, without calling showTime().
        return message.time.isSet() ? message.showTime() : QString();
    case IsReadRole:
        return message.isRead;
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageRowModel::roleNames() const
{
    return { { MsgIdRole, "msgId" }, { TitleRole, "title" }, { ContentRole, "content" }, { ShowTimeRole, "showTime" },
        { IsReadRole, "isRead" } };
}

// ---- view model

MessageListVM::MessageListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_messages(new MessageRowModel(&_values, this))
{
    // Opening the page reads the messages: the badge goes before anything is loaded.
    MessageManager::instance().read();
    createController();
}

void MessageListVM::processInitUnRead(std::vector<MessageModel> &list, qint64 count)
{
    // The count may be negative or larger than the page: with 20 messages, 25 becomes 20 and -15
    // becomes 0.
    const size_t unread = size_t(std::clamp<qint64>(count, 0, qint64(list.size())));
    for (size_t i = 0; i < unread; ++i) {
        list[i].isRead = false;
    }
}

void MessageListVM::updateStatus(bool error)
{
    if (!_values.empty()) {
        _blankStatus = BlankPageStatus::none;
    } else {
        _blankStatus = error ? BlankPageStatus::noNetworkError : BlankPageStatus::noDataError;
    }
}

// Pages continue after the last message held. With no messages, or a last one without an id, the
// cursor is empty and the next loadMore() asks for the same page as a refresh.
void MessageListVM::takeCursor()
{
    if (_values.empty() || !_values.back().id.isSet()) {
        _cursor.reset();
    } else {
        _cursor = _values.back().id.get();
    }
}

QCoro::Task<void> MessageListVM::refresh()
{
    if (_isBusy) {
        co_return;
    }
    _isBusy = true;
    bool hasMore = false;
    _cursor.reset();
    QPointer<MessageListVM> self(this);
    // The outcome is kept outside the try block, so that the check for a destroyed view model
    // comes before any member is used.
    std::optional<MessListResult> result;
    std::optional<NetException> failure;
    try {
        result = co_await getMessageList(std::nullopt);
    } catch (const NetException &e) {
        failure = e;
    }
    if (!self) {
        co_return;
    }
    if (result) {
        _unreadNum = result->unreadNum.raw().value_or(0);
        std::vector<MessageModel> page = result->msgList.value_or(std::vector<MessageModel>());
        processInitUnRead(page, _unreadNum);
        // The row model reads _values directly, so reload() has to follow before views use the
        // rows again.
        _values = std::move(page);
        hasMore = result->hasMore.value_or(false);
        takeCursor();
        updateStatus(false);
    } else {
        showToast(failure ? failure->ret() : QString());
        // The cursor was cleared for the request; the kept messages still page from their last one.
        takeCursor();
        updateStatus(true);
    }
    // Cleared before the rows, the controller and the page are told, so a request started in
    // response to them is not turned away.
    _isBusy = false;
    m_messages->reload();
    if (controller()) {
        controller()->qzFinishRefresh(hasMore);
    }
    rebuild();
}

QCoro::Task<void> MessageListVM::loadMore()
{
    if (_isBusy) {
        co_return;
    }
    _isBusy = true;
    bool hasMore = false;
    QPointer<MessageListVM> self(this);
    std::optional<MessListResult> result;
    std::optional<NetException> failure;
    try {
        result = co_await getMessageList(_cursor);
    } catch (const NetException &e) {
        failure = e;
    }
    if (!self) {
        co_return;
    }
    if (result) {
        std::vector<MessageModel> page = result->msgList.value_or(std::vector<MessageModel>());
        // The unread count of the last refresh is used up by the messages already loaded first.
        processInitUnRead(page, _unreadNum - qint64(_values.size()));
        for (MessageModel &message : page) {
            _values.push_back(std::move(message));
        }
        hasMore = result->hasMore.value_or(false);
        takeCursor();
        updateStatus(false);
    } else {
        showToast(failure ? failure->ret() : QString());
        updateStatus(true);
    }
    _isBusy = false;
    m_messages->reload();
    if (controller()) {
        controller()->qzFinishLoad(hasMore);
    }
    rebuild();
}

// Drops the task on purpose: a QCoro task starts at once and runs on without its handle.
void MessageListVM::openMessage(int row)
{
    openMessageTask(row);
}

QCoro::Task<void> MessageListVM::openMessageTask(int row)
{
    if (_isOpening || row < 0 || row >= int(_values.size())) {
        co_return;
    }
    _isOpening = true;
    // This reference is good only until the await below: a refresh finishing meanwhile replaces
    // the vector. What is needed later is therefore copied out first.
    MessageModel &message = _values[size_t(row)];
    message.isRead = true;
    m_messages->rowChanged(row);
    rebuild();

    const QString id = message.id.isSet() ? QString::number(message.id.get()) : QString();
    TrackManager::ClickArgs click;
    click.referId = id;
    click.content = message.content.raw().value_or(QString());
    AccountHooks::trackClick(TrackClick::message, click);

    const QString link = message.jumpUrl.raw().value_or(QString());
    QPointer<MessageListVM> self(this);
    // Captures nothing, so it can still be called after the view model is gone.
    const auto onPath = [](const QString &path) {
        if (path == QLatin1String("/subjectManager")) {
            TrackManager::ClickArgs args;
            args.page = TrackPage::message;
            AccountHooks::trackClick(TrackClick::administration, args);
        }
    };
    co_await AccountHooks::openLink(link, onPath, context());
    // Reached whether or not the link opened, so a link that could not be opened does not block
    // later taps.
    if (self) {
        _isOpening = false;
    }
}
