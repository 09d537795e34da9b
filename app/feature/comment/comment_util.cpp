#include "feature/comment/comment_util.h"

#include "common/config/config_manager.h"
#include "common/event_bus/event_bus_util.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/comment/comment_hooks.h"

namespace {
template <typename Key> std::optional<QString> lookup(const QHash<Key, QString> &map, const Key &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// The account logged in now; none while logged out or when the session names no user.
std::optional<qint64> loggedInUser()
{
    const UserModel &user = UserModel::get();
    if (user.isTokenEmpty()) {
        return std::nullopt;
    }
    if (const std::optional<UserBeanData> data = user.getUserData(); data && data->uid) {
        return data->uid;
    }
    const std::optional<UserInfo> info = user.getUserInfo();
    return info ? info->uid : std::nullopt;
}
} // namespace

CommentUtil *CommentUtil::_instance = nullptr;

CommentUtil::CommentUtil()
    : _draftsUser(loggedInUser())
{
    EventBusUtil::listen<LoginEvent>(&_sessionContext, [this](const LoginEvent &) { followSession(); });
}

void CommentUtil::followSession()
{
    if (UserModel::get().isTokenEmpty()) {
        return; // kept for the account's return
    }
    const std::optional<qint64> user = loggedInUser();
    // A session that names no user may be anybody's.
    if (!user || (_draftsUser && *_draftsUser != *user)) {
        clearDrafts();
    }
    _draftsUser = user;
}

CommentUtil &CommentUtil::get()
{
    if (!_instance) {
        _instance = new CommentUtil();
    }
    return *_instance;
}

std::optional<QString> CommentUtil::getFeedDraft(qint64 feedId) const
{
    return lookup(_feedDrafts, feedId);
}

void CommentUtil::saveFeedDraft(qint64 feedId, const QString &text)
{
    _feedDrafts.insert(feedId, text);
}

void CommentUtil::removeFeedDraft(qint64 feedId)
{
    _feedDrafts.remove(feedId);
}

std::optional<QString> CommentUtil::getTopicDraft(qint64 topicId) const
{
    return lookup(_topicDrafts, topicId);
}

void CommentUtil::saveTopicDraft(qint64 topicId, const QString &text)
{
    _topicDrafts.insert(topicId, text);
}

void CommentUtil::removeTopicDraft(qint64 topicId)
{
    _topicDrafts.remove(topicId);
}

std::optional<QString> CommentUtil::getReplyDraft(const QString &key) const
{
    return lookup(_replyDrafts, key);
}

void CommentUtil::saveReplyDraft(const QString &key, const QString &text)
{
    _replyDrafts.insert(key, text);
}

void CommentUtil::removeReplyDraft(const QString &key)
{
    _replyDrafts.remove(key);
}

QCoro::Task<bool> CommentUtil::canComment(QPointer<QObject> context)
{
    const std::optional<ConfigBean> config = ConfigManager::getConfig();
    if (config && config->isCommentGlobalForbidden.value_or(false)) {
        QZToastUtils::showToast(context.data(), QStringLiteral("当前时期不可评论"));
        co_return false;
    }
    UserModel &user = UserModel::get();
    const std::optional<UserInfo> info = user.getUserInfo();
    if (user.isTokenNotEmpty() && info && info->isBindMobile.value_or(false)) {
        co_return true;
    }
    if (user.isTokenEmpty()) {
        LoginSheetOptions options;
        options.isFromSubscribeBtn = true;
        options.eventPage = TrackPage::subscribe;
        options.needBindingPhone = true;
        const bool loggedIn = co_await Navigation::instance().login(context, options);
        co_return loggedIn;
    }
    const bool bound = co_await Navigation::instance().bindPhone(context);
    co_return bound;
}

void CommentUtil::clearDrafts()
{
    _feedDrafts.clear();
    _topicDrafts.clear();
    _replyDrafts.clear();
}

void CommentUtil::clearForTest()
{
    clearDrafts();
}
