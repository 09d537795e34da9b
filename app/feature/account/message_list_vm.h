#pragma once

#include "common/base/blank_page_status.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "model/message/message_model.h"

#include "feature/account/account_rows_model.h"
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The rows of the message list.
class MessageRowModel : public AccountRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by MessageListVM")

public:
    enum Role { MsgIdRole = Qt::UserRole, TitleRole, ContentRole, ShowTimeRole, IsReadRole };

    MessageRowModel(std::vector<MessageModel> *messages, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<MessageModel> *m_messages;
};

// The message list: pages of 20 from the message host by cursor (the last message's id). The first
// "unread_num" messages of the last refresh carry the unread dot, spread over the pages in order.
// One list request at a time, one link opening at a time.
class MessageListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MessageRowModel *messages READ messages CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rebuilt)
    Q_PROPERTY(int blankStatus READ blankStatusValue NOTIFY rebuilt)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY rebuilt)

public:
    explicit MessageListVM(QObject *parent = nullptr);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    Q_INVOKABLE void startRefresh() { refresh(); }
    Q_INVOKABLE void startLoadMore() { loadMore(); }

    // Clears the read flag of the first `count` messages of `list` (all when shorter, none for 0 or less).
    static void processInitUnRead(std::vector<MessageModel> &list, qint64 count);
    // none with messages, else noNetworkError after an error, else noDataError.
    void updateStatus(bool error);

    // A tap on a row: its dot goes, the click is reported and its link opens. A tap while another
    // link is still opening does nothing.
    Q_INVOKABLE void openMessage(int row);
    QCoro::Task<void> openMessageTask(int row);

    const std::vector<MessageModel> &values() const { return _values; }
    MessageRowModel *messages() const { return m_messages; }
    int count() const { return int(_values.size()); }
    std::optional<qint64> cursor() const { return _cursor; }
    qint64 unreadNum() const { return _unreadNum; }
    bool isBusy() const { return _isBusy; }
    bool isOpening() const { return _isOpening; }
    BlankPageStatus blankStatus() const { return _blankStatus; }
    int blankStatusValue() const { return int(_blankStatus); }

private:
    void takeCursor();

    std::vector<MessageModel> _values;
    bool _isBusy = false;
    bool _isOpening = false;
    std::optional<qint64> _cursor;
    BlankPageStatus _blankStatus = BlankPageStatus::none;
    qint64 _unreadNum = 0;
    MessageRowModel *m_messages;
};
