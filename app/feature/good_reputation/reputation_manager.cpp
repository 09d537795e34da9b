/*
 * Decides when to ask for a store rating, shows the prompt and records the answer.
 * requtationChoose passes its gates, counts distinct ids and calls showDialogue; the prompt opens
 * as a route that the QML buttons complete through ReputationPrompt, and the route's result
 * reaches actOnReputationChoice. That calls back into the manager, whose flag and timestamp close
 * the gates for later triggers. The manager's state lives in memory and is written to the
 * preferences whenever they are open.
 */
#include "feature/good_reputation/reputation_manager.h"

#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/config/config_manager.h"
#include "common/platform/host_platform.h"
#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>

namespace {
constexpr auto kReactionTimestampKey = "zolTimestamp";
} // namespace

QString dialogueEvaluateContentText(DialogueEvaluateContent content)
{
    // Indexed by the enum's value, so the order must follow DialogueEvaluateContent.
    static const char *const names[] = { "discoverBtn", "subjectDetailBtn", "readThree", "shareBack" };
    return QStringLiteral("DialogueEvaluateContent.") + QLatin1String(names[int(content)]);
}

// The context is looked up at each prompt, not when this function object is built.
std::function<void(DialogueEvaluateContent)> ReputationManager::showDialogue
    = [](DialogueEvaluateContent trigger) { showReputationDialogue(GlobalScreenUtils::context(), trigger); };

ReputationManager &ReputationManager::instance()
{
    static ReputationManager manager;
    return manager;
}

void ReputationManager::_internal()
{
    // Resets first, so that a reload with closed preferences leaves empty state rather than the
    // former values.
    _subjectList.clear();
    _readList.clear();
    _reputationDidComment = false;
    cancelTimestamp = 0;
    if (!SpUtils::isOpen()) {
        return;
    }
    _subjectList = SpUtils::getStringList(QString::fromLatin1(kSubjectKey)).value_or(QStringList());
    _readList = SpUtils::getStringList(QString::fromLatin1(kReadKey)).value_or(QStringList());
    _reputationDidComment = SpUtils::getBool(QString::fromLatin1(kDidCommentKey)).value_or(false);
    cancelTimestamp = SpUtils::getInt(QString::fromLatin1(kCancelKey)).value_or(0);
}

void ReputationManager::reloadForTest()
{
    _internal();
}

void ReputationManager::count(QStringList &list, const char *key, const QString &id)
{
    // Keeps ids distinct, so opening the same topic three times counts once. The list grows in
    // memory even when the preferences are closed.
    if (!list.contains(id)) {
        list.append(id);
    }
    if (SpUtils::isOpen()) {
        SpUtils::setStringList(QString::fromLatin1(key), list);
    }
}

void ReputationManager::requtationChoose(DialogueEvaluateContent trigger, std::optional<QString> identifier)
{
    // Only the build with a store review asks for one.
    if (!HostPlatform::isIOS()) {
        return;
    }
    const std::optional<ConfigBean> config = ConfigManager::getConfig();
    // Without a config, or with the switch not true, the call ends before anything is counted.
    if (!config || config->appstoreRating != true) {
        return;
    }
    if (_reputationDidComment) {
        return;
    }
    // 0 means never cancelled. Cancelled on day 0, the prompt is still silent on day 10 (0 >= 10 -
    // 30) and may return on day 31 (0 < 31 - 30).
    if (cancelTimestamp > 0 && cancelTimestamp >= TimeUtil::currentTimeStamp() - kSilenceMs) {
        return;
    }
    switch (trigger) {
    case DialogueEvaluateContent::discoverBtn:
    // Both triggers feed one list: two topics from one and a third from the other reach the limit.
    case DialogueEvaluateContent::subjectDetailBtn:
        if (!identifier) {
            return;
        }
        count(_subjectList, kSubjectKey, *identifier);
        // The list is not emptied by a cancel. Once the silence has passed, even an id already
        // listed keeps the size at 3 and prompts again.
        if (_subjectList.size() >= kEnoughIds) {
            showDialogue(trigger);
        }
        return;
    case DialogueEvaluateContent::readThree:
        if (!identifier) {
            return;
        }
        count(_readList, kReadKey, *identifier);
        if (_readList.size() >= kEnoughIds) {
            showDialogue(trigger);
        }
        return;
    case DialogueEvaluateContent::shareBack:
        // Needs no identifier and no count; passing the gates above is enough.
        showDialogue(trigger);
        return;
    }
}

void ReputationManager::cancelReputation()
{
    cancelTimestamp = TimeUtil::currentTimeStamp();
    if (SpUtils::isOpen()) {
        SpUtils::setInt(QString::fromLatin1(kCancelKey), cancelTimestamp);
    }
}

void ReputationManager::didReputation()
{
    _reputationDidComment = true;
    if (SpUtils::isOpen()) {
        SpUtils::setBool(QString::fromLatin1(kDidCommentKey), true);
    }
}

void ReputationManager::clearCache()
{
    _subjectList.clear();
    _readList.clear();
    _reputationDidComment = false;
    cancelTimestamp = 0;
    if (!SpUtils::isOpen()) {
        return;
    }
    SpUtils::setBool(QString::fromLatin1(kDidCommentKey), false);
    SpUtils::setStringList(QString::fromLatin1(kReadKey), {});
    SpUtils::setStringList(QString::fromLatin1(kSubjectKey), {});
    SpUtils::setInt(QString::fromLatin1(kCancelKey), 0);
    // This key has no field in the manager; it is only reset here along with the others.
    SpUtils::setInt(QString::fromLatin1(kReactionTimestampKey), 0);
}

void actOnReputationChoice(QObject *context, std::optional<int> choice)
{
    // A dismissal neither silences the prompt nor reports a click.
    if (!choice) {
        return;
    }
    // Maps the button position to the reported value: 0 sends "1", 1 sends "2" and 2 sends "0".
    static const char *const clickContent[] = { "1", "2", "0" };
    switch (*choice) {
    case 0:
        // The task is passed as a parameter, not captured, so it lives in the coroutine's own
        // frame after this statement has ended and the lambda object is gone.
        [](QCoro::Task<void> review) -> QCoro::Task<void> {
            try {
                co_await std::move(review);
            } catch (const NoAnswerException &) {
                co_return; // the program is quitting before the host answered
            } catch (...) {
                qCWarning(lcApp) << "store review not opened";
            }
            // Reached after a completed call and after a logged failure; only the quitting case
            // above leaves the flag unset.
            ReputationManager::instance().didReputation();
        }(QZMethodChannelUtil::openStoreReview());
        break;
    case 1:
        Navigation::instance().push(Navigation::FeedBackPage);
        ReputationManager::instance().cancelReputation();
        break;
    case 2:
        ReputationManager::instance().cancelReputation();
        break;
    default:
        return;
    }
    // Sent without waiting for the store review, which goes on in its own coroutine. Unknown
    // choices have returned already, so the table index is 0 to 2.
    TrackManager::ClickArgs args;
    args.page = TrackPage::dialogEvaluate;
    args.content = QString::fromLatin1(clickContent[*choice]);
    TrackManager::click(TrackClick::dialog, std::move(args));
}

QCoro::Task<void> showReputationDialogue(QPointer<QObject> context, DialogueEvaluateContent trigger)
{
    TrackManager::PageArgs page;
    // The page view goes out before the window is looked up, so it is reported even if the prompt
    // then cannot be shown. readThree sends "2".
    page.content = QString::number(int(trigger));
    TrackManager::page(TrackPage::dialogEvaluate, page);
    QQmlEngine *engine = context ? qmlEngine(context.data()) : nullptr;
    if (!engine) {
        qCWarning(lcApp) << "rating prompt: no window to show it in";
        co_return;
    }
    auto *component = new QQmlComponent(engine);
    // The component is built from this inline text; the URL gives it a base for resolving names
    // and a place in error messages.
    component->setData(QByteArrayLiteral("import App.feature\nReputationDialogue {}\n"),
        QUrl(QStringLiteral("qrc:/qt/qml/App/feature/good_reputation/ReputationPromptView.qml")));
    if (component->isError()) {
        qCCritical(lcApp).noquote() << "rating prompt cannot be built:" << component->errorString();
        delete component;
        co_return;
    }
    QZNormalDialogueOptions options;
    options.backgroundColor = Qt::transparent;
    options.clipRectRadius = 0;
    QZRouteResult *route = QZDialogue::qzNormalDialogue(component, false, context.data(), options);
    if (!route) {
        component->deleteLater();
        co_return;
    }
    // Ties the component's life to the route, since the dialogue is made from it.
    component->setParent(route);
    // Must be set for the buttons to work: choose completes whichever route was stored last.
    ReputationPrompt::instance()->setRoute(route);
    QObject::connect(route, &QZRouteResult::finished, route, [context](const QVariant &result) {
        // An invalid result means the prompt was closed without a button and becomes nullopt,
        // which keeps it apart from choice 0.
        actOnReputationChoice(context.data(), result.isValid() ? std::optional<int>(result.toInt()) : std::nullopt);
    });
}

ReputationPrompt *ReputationPrompt::instance()
{
    static ReputationPrompt *prompt = new ReputationPrompt;
    return prompt;
}

ReputationPrompt *ReputationPrompt::create(QQmlEngine *, QJSEngine *)
{
    // The instance is a static one that C++ code also uses, so the engine must not delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void ReputationPrompt::setRoute(QZRouteResult *route)
{
    m_route = route;
}

void ReputationPrompt::choose(int choice)
{
    // The QPointer turns null when the route is destroyed, so a late press does nothing.
    if (m_route) {
        m_route->complete(choice);
    }
}
