/*
 * Runs the steps between a tap on "create" and the topic form: login, one-time introduction, then
 * the back end's "able" check. CreateSubjectEntry goes through them in order and stops at the
 * first that fails; the check itself runs in askAbleAndOpen, which nobody awaits. The two meet in
 * the g_ flags, which also decide whether a later tap may skip the check. Editing through
 * subjectModify bypasses all of this. CreateSubjectGate turns QML's loose arguments into the typed
 * ones used here.
 */
#include "feature/create_subject/create_subject_entry.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/session/login_changes.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "feature/create_subject/create_subject_net_api.h"

#include <QQmlEngine>
#include <qcorosignal.h>

namespace {
// Starts true, so the first attempt asks. Only an "able" answer of true clears it; after a refusal
// or a failure the next tap asks again.
bool g_needUpdate = true;
bool g_createSubjectLoading = false;
// Counts login changes: what the back end said about one user's topics says nothing about the
// next user's, and an answer asked for under a former login is not this user's.
int g_session = 0;

void startSession()
{
    // A request still in flight now holds an old number and will drop its answer. Clearing the
    // loading flag as well lets the new user ask without waiting for it.
    ++g_session;
    g_needUpdate = true;
    g_createSubjectLoading = false;
}

// Every flag is learned for the session it was asked in; a login change starts over.
void watchLoginChanges()
{
    // Connects once however often it is called, with the never-deleted gate as the listening
    // object.
    static bool watching = false;
    if (!watching) {
        watching = true;
        listenToLoginChanges(CreateSubjectGate::instance(), [](bool) { startSession(); });
    }
}

// The "able" request and what follows its answer; runs after the entry's own future completed.
QCoro::Task<void> askAbleAndOpen(QPointer<QObject> context)
{
    // Taken before the wait and compared after it: asked in session 3, answered in session 4, the
    // answer is dropped. That path leaves the loading flag alone, since it may by then belong to
    // the new session's request.
    const int session = g_session;
    try {
        const BaseResponse<CreateSubjectAble> reply
            = co_await NetManager::getCreateSubjectClient().getCreateSubjectAble(baseRequestParamsSign());
        if (session != g_session) {
            qCInfo(lcApp) << "topic creation: an able answer of a former login is dropped";
            co_return;
        }
        g_createSubjectLoading = false;
        // Ends without telling the user; g_needUpdate is still true, so another tap repeats the
        // request.
        if (!reply.isSuccess() || !reply.data) {
            co_return;
        }
        if (reply.data->able.value_or(false)) {
            // Cleared before the page is checked: the answer holds even if the page is gone, and
            // the next tap opens the form directly.
            g_needUpdate = false;
            if (!context) {
                qCInfo(lcApp) << "topic creation: the calling page closed before the able answer";
                co_return;
            }
            Navigation::instance().pushNamed(QString::fromLatin1(kCreateTopicRoute));
        } else {
            // An answer without `able` counts as a refusal too.
            showCreateRefusal(context, reply.data->desc);
        }
    } catch (...) {
        // The task is not awaited, so exceptions have to end here. As above, only a request of the
        // current session may clear the flag.
        if (session == g_session) {
            g_createSubjectLoading = false;
        }
        qCInfo(lcApp).noquote() << "topic creation: able request failed:" << describeFailure(std::current_exception());
    }
}
} // namespace

namespace CreateSubjectGateState {
bool needUpdate()
{
    return g_needUpdate;
}
void setNeedUpdate(bool value)
{
    watchLoginChanges();
    g_needUpdate = value;
}
bool createSubjectLoading()
{
    return g_createSubjectLoading;
}
void resetForTest()
{
    g_needUpdate = true;
    g_createSubjectLoading = false;
}
} // namespace CreateSubjectGateState

QCoro::Task<void> CreateSubjectEntry(QPointer<QObject> context, TrackPage page)
{
    TrackManager::ClickArgs click;
    click.page = page;
    // Reported before any check, so taps that end at the login sheet or during a running request
    // count too.
    CreateSubjectHooks::trackClick(TrackClick::creTopic, click);
    watchLoginChanges();

    if (UserModel::get().isTokenEmpty()) {
        // A successful login does not continue here; the user taps again.
        LoginSheetOptions options;
        options.eventPage = page;
        Navigation::instance().showLoginSheet(context, options);
        co_return;
    }

    const QString firstDialogKey = QString::fromLatin1(kCreatTopicFirstDialogKey);
    if (!SpUtils::getBool(firstDialogKey).value_or(false)) {
        // Stored before it is shown, so it is offered at most once per installation.
        SpUtils::setBool(firstDialogKey, true);
        const bool create = co_await CreatTopicDialogue(context);
        if (!create) {
            co_return;
        }
    }

    // Read after the introduction's co_await, not before it, because another tap may have started
    // a request while the dialogue was open.
    if (g_createSubjectLoading) {
        co_return;
    }
    if (g_needUpdate) {
        // Set before the call: a QCoro task runs at once up to its first suspension, so a failure
        // there must find the flag already set in order to clear it.
        g_createSubjectLoading = true;
        askAbleAndOpen(context);
        co_return;
    }
    Navigation::instance().pushNamed(QString::fromLatin1(kCreateTopicRoute));
}

QCoro::Task<void> subjectModify(QPointer<QObject> context, std::optional<qint64> topicId, std::optional<TrackPage> page)
{
    if (page) {
        TrackManager::ClickArgs click;
        click.page = page;
        if (topicId) {
            click.topicId = QString::number(*topicId);
        }
        CreateSubjectHooks::trackClick(TrackClick::topicModify, click);
    }
    QVariantMap argument;
    // The key is present even without an id; it then holds an invalid QVariant.
    argument.insert(QStringLiteral("topicId"), topicId ? QVariant(*topicId) : QVariant());
    Navigation::instance().pushNamed(QString::fromLatin1(kCreateTopicRoute), argument);
    co_return;
}

QCoro::Task<bool> CreatTopicDialogue(QPointer<QObject> context)
{
    auto *route = new QZRouteResult();
    // Keeps the QML engine from garbage-collecting the route while this coroutine still waits on
    // it.
    QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
    QObject *entry
        = QZOverlay::createEntry(context, QStringLiteral("feature/create_subject/CreatTopicDialogueView.qml"),
            { { QStringLiteral("route"), QVariant::fromValue(route) } });
    if (!entry) {
        delete route;
        co_return false;
    }
    qzBindEntry(entry, route, QStringLiteral("dialogCreTopicGuide"));
    const QVariant result = co_await awaitRouteResult(route);
    // An invalid result, from a dismissal without a choice, becomes false, so the caller cannot
    // tell it from the close icon.
    co_return result.isValid() && result.toBool();
}

QString createRefusalText(const std::optional<QString> &desc)
{
    if (desc && !desc->isEmpty()) {
        return *desc;
    }
    return QStringLiteral("您已创建5个主题，暂时无法创建更多");
}

void showCreateRefusal(QObject *context, const std::optional<QString> &desc)
{
    auto *action = new DialogueAction(QStringLiteral("我知道了"), {});
    QZDialogueOptions options;
    options.title = QStringLiteral("暂时无法创建");
    options.contentText = createRefusalText(desc);
    QZRouteResult *route = QZDialogue::qzShowDialogue(action, context, options);
    // The action has no parent, so the end of the dialogue is what frees it.
    QObject::connect(route, &QZRouteResult::finished, action, &QObject::deleteLater);
}

CreateSubjectGate *CreateSubjectGate::instance()
{
    static CreateSubjectGate *gate = [] {
        auto *g = new CreateSubjectGate();
        // The engine gets this same object from create() and would otherwise own it and delete it
        // on shutdown, while C++ code still uses it.
        QQmlEngine::setObjectOwnership(g, QQmlEngine::CppOwnership);
        return g;
    }();
    return gate;
}

CreateSubjectGate *CreateSubjectGate::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

void CreateSubjectGate::createSubjectEntry(QObject *context, int page)
{
    CreateSubjectEntry(context, page >= 0 ? TrackPage(page) : TrackPage::discovery);
}

void CreateSubjectGate::subjectModify(QObject *context, const QVariant &topicId, int page)
{
    // A text id such as "42" becomes 42; undefined, null, "" or "abc" give no id, and the form
    // then opens for a new topic. A negative page means no click is reported, whereas
    // createSubjectEntry falls back to discovery.
    bool ok = false;
    const qint64 id = topicId.toLongLong(&ok);
    ::subjectModify(context, topicId.isValid() && !topicId.isNull() && ok ? std::optional<qint64>(id) : std::nullopt,
        page >= 0 ? std::optional<TrackPage>(TrackPage(page)) : std::nullopt);
}

void CreateSubjectGate::guideChosen(QObject *routeObject, bool create)
{
    auto *route = qobject_cast<QZRouteResult *>(routeObject);
    if (!route) {
        return;
    }
    route->complete(create, [create] {
        TrackManager::ClickArgs click;
        click.page = TrackPage::dialogCreTopicGuide;
        // "0" stands for going on to create and "1" for closing, the reverse of the bool's own
        // number.
        click.content = create ? QStringLiteral("0") : QStringLiteral("1");
        CreateSubjectHooks::trackClick(TrackClick::dialogCreTopicGuide, click);
    });
}
