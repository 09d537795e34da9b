/*
 * Holds one topic record, topicBean, and drives it from entry to answer: setTopicIdValue loads an
 * existing topic into it, the setters and uploads change it, and submit sends it. submitTask is
 * the gate and the follow-up (event, manager page or close), while applySubject does the request
 * and its error reporting. Because the model can be destroyed while a coroutine waits, the
 * coroutines here keep a QPointer to it and check that before touching members again. The flags
 * for loading, failed load and submitting decide when a submit may start, so each path has to put
 * them back.
 */
#include "feature/create_subject/create_home_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/session/user_model.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/create_subject/create_subject_entry.h"
#include "feature/create_subject/create_subject_event.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "feature/create_subject/create_subject_net_api.h"
#include "feature/create_subject/upload_image_repository.h"
#include "model/generated/json/base/json_bounds.h"

using nlohmann::ordered_json;

namespace {
const QString kNetworkError = QStringLiteral("网络异常");

void toast(const QString &text)
{
    QZToastUtils::showToast(GlobalScreenUtils::context(), text);
}

void trackSubmit(TrackStatus status, std::optional<QString> content)
{
    TrackManager::ClickArgs click;
    click.status = status;
    click.content = std::move(content);
    CreateSubjectHooks::trackClick(TrackClick::creTopicSubmit, click);
}
} // namespace

CreateHomeViewModel::CreateHomeViewModel(QObject *parent)
    : BaseViewModel(parent)
    , uploadRepository(new UploadImageRepository(this))
{
}

CreateHomeViewModel::~CreateHomeViewModel() = default;

QString CreateHomeViewModel::title() const
{
    return JsonEngine::boundedText(topicBean.title);
}

QString CreateHomeViewModel::description() const
{
    return JsonEngine::boundedText(topicBean.description);
}

// A field that hands back the text it shows (an edit its rules refused) changes nothing: the
// record keeps the whole text the form shows cut.
void CreateHomeViewModel::setTitle(const QString &title)
{
    if (topicBean.title != title && title != this->title()) {
        topicBean.title = title;
        notifyListeners();
    }
}

void CreateHomeViewModel::setDescription(const QString &description)
{
    if (topicBean.description != description && description != this->description()) {
        topicBean.description = description;
        notifyListeners();
    }
}

QVariant CreateHomeViewModel::categoryIdValue() const
{
    return topicBean.categoryId ? QVariant(*topicBean.categoryId) : QVariant();
}

bool CreateHomeViewModel::hasCategory() const
{
    // Both halves are needed: a loaded topic with a category id but a missing or empty name counts
    // as having no category, which keeps submitEnable false.
    return topicBean.categoryId && topicBean.categoryName && !topicBean.categoryName->isEmpty();
}

bool CreateHomeViewModel::submitEnable() const
{
    // A running submit is not part of this test; submitTask checks _isSubmitting itself. The two
    // load flags keep a form whose topic has not arrived from being sent.
    return hasCategory() && !topicBean.title.isEmpty() && !topicBean.icon.isEmpty() && !_loadFailed
        && !_isLoadingDetail;
}

QVariant CreateHomeViewModel::topicIdValue() const
{
    return _topicId ? QVariant(*_topicId) : QVariant();
}

void CreateHomeViewModel::setTopicIdValue(const QVariant &value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    // Only the first usable id counts. Once _topicId is set, later writes are ignored, as are null
    // values and text that is no number; the text "7" is accepted as 7.
    if (!value.isValid() || value.isNull() || !ok || _topicId) {
        return;
    }
    _topicId = id;
    // Set before the load begins, so the form already counts as an edit while the answer is
    // outstanding.
    _isModify = true;
    loadSubjectDetail(id);
}

void CreateHomeViewModel::setCategory(const QVariant &id, const QString &name)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    // An id that does not convert leaves the old category untouched. Otherwise id and name change
    // together under one notification, so listeners do not see a new id beside an old name.
    if (!ok) {
        return;
    }
    topicBean.categoryId = value;
    topicBean.categoryName = name;
    notifyListeners();
}

void CreateHomeViewModel::retryLoad()
{
    if (_topicId && !_isLoadingDetail) {
        loadSubjectDetail(*_topicId);
    }
}

QCoro::Task<bool> CreateHomeViewModel::loadSubjectDetail(qint64 topicId)
{
    QPointer<CreateHomeViewModel> self(this);
    _isLoadingDetail = true;
    // Clearing the failure here does not open the submit during a retry, because _isLoadingDetail
    // blocks it until the answer is in.
    _loadFailed = false;
    notifyListeners();
    std::optional<TopicManagerBean> bean;
    QString failure;
    try {
        bean = co_await loadSubjectManagerInfo(topicId);
    } catch (const NetException &e) {
        // A NetException supplies its own text; anything else is first turned into one, so the
        // toast below has a message from either path.
        failure = e.ret();
    } catch (...) {
        failure = NetException::fromError(describeFailure(std::current_exception())).ret();
    }
    if (!self) {
        co_return false;
    }
    _isLoadingDetail = false;
    if (!bean) {
        toast(failure);
        // The form stays an edit of this topic: submitting would otherwise create a new topic.
        _isModify = true;
        _loadFailed = true;
        notifyListeners();
        co_return false;
    }
    // The whole record is replaced, including anything typed while loading. Its id matters later:
    // applySubject sends topicBean.id, not _topicId, when modifying.
    topicBean = *bean;
    // With status 2 the audit result becomes the form's error text. A missing result gives an
    // empty text.
    if (topicBean.status == 2) {
        errorMsg = topicBean.auditResult.value_or(QString());
    }
    _isModify = true;
    notifyListeners();
    co_return true;
}

QCoro::Task<bool> CreateHomeViewModel::applyCreateSubject()
{
    return applySubject(false);
}

QCoro::Task<bool> CreateHomeViewModel::applyModifySubject()
{
    return applySubject(true);
}

QCoro::Task<bool> CreateHomeViewModel::applySubject(bool modify)
{
    QPointer<CreateHomeViewModel> self(this);
    errorMsg.reset();
    _isSubmitting = true;
    // The body is built before the first wait, so edits made while the request runs do not alter
    // what is sent. The id goes in only for a modify.
    const ordered_json body = CreateSubjectNetApi::subjectBody(topicBean.title, topicBean.categoryId,
        topicBean.description, topicBean.icon, modify ? std::optional<qint64>(topicBean.id) : std::nullopt);
    bool answer = false;
    try {
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        CreateSubjectNetApi api = NetManager::getCreateSubjectClient();
        EnvelopeHead head;
        std::optional<qint64> newId;
        if (modify) {
            head = co_await api.applyModifySubject(query, body);
        } else {
            // The create reply carries data as well as the envelope. The envelope part is copied
            // to head so that both kinds of request share the check below, and the new id is kept
            // apart.
            const BaseResponse<CreateSubjectData> reply = co_await api.applyCreateSubject(query, body);
            head = reply;
            newId = reply.data ? reply.data->topicId : std::nullopt;
        }
        if (!self) {
            co_return false;
        }
        // A create that names no topic cannot be managed or edited: it is reported as failed.
        const bool created = modify || (newId && *newId > 0);
        if (head.isSuccess() && created) {
            if (!modify) {
                // submitTask reads this id afterwards for the event and for the manager page, so
                // it must be stored before true is returned.
                topicBean.id = *newId;
            }
            trackSubmit(TrackStatus::success, std::nullopt);
            answer = true;
        } else {
            const QString message = head.commonMapMsg();
            // Only a message from the reply becomes errorMsg. The network text used as a fallback
            // is shown as a toast and reported, but not kept in the form.
            if (!message.isEmpty()) {
                errorMsg = message;
            }
            toast(message.isEmpty() ? kNetworkError : message);
            trackSubmit(TrackStatus::failed, message.isEmpty() ? kNetworkError : message);
        }
    } catch (...) {
        // The user gets the general network text, while the log and the click report get the
        // detailed one. Catching everything here is what lets the callers await without a try
        // block.
        const QString error = describeFailure(std::current_exception());
        qCInfo(lcNet).noquote() << "topic submit failed:" << error;
        if (self) {
            toast(kNetworkError);
            trackSubmit(TrackStatus::failed, error);
        }
    }
    if (!self) {
        co_return false;
    }
    _isSubmitting = false;
    // On success the change is not announced here; submitTask carries on from there and closes or
    // replaces the page.
    if (!answer) {
        notifyListeners();
    }
    co_return answer;
}

void CreateHomeViewModel::uploadImage(QObject *context, const QString &file)
{
    // The context may disappear before the upload ends, so both callbacks hold it weakly and pass
    // whatever is left of it to the toast.
    QPointer<QObject> guard(context);
    QPointer<CreateHomeViewModel> self(this);
    _isUploading = true;
    notifyListeners();
    // The file and the refusal handler are set before process is called, so they are in place as
    // soon as it runs.
    uploadRepository->file = file;
    uploadRepository->refused = [guard](const QString &message) { QZToastUtils::showToast(guard.data(), message); };
    uploadRepository->process(ordered_json::object(),
        [self, guard](bool, std::optional<UploadImageBean> data, std::optional<NetException> error) {
            if (!self) {
                return;
            }
            self->_isUploading = false;
            if (data) {
                // A result without a url empties the icon, which turns submitEnable off. A failed
                // upload leaves the previous icon as it was.
                self->topicBean.icon = data->url.value_or(QString());
            } else if (error && error->envelope() && error->envelope()->desc) {
                QZToastUtils::showToast(guard.data(), *error->envelope()->desc);
            }
            self->notifyListeners();
        });
}

void CreateHomeViewModel::uploadImageUrl(QObject *context, const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (!path.isEmpty()) {
        uploadImage(context, path);
    }
}

void CreateHomeViewModel::submit()
{
    // The returned task is dropped on purpose of fire and forget: a QCoro task starts at once and
    // runs on without its handle.
    submitTask();
}

QCoro::Task<bool> CreateHomeViewModel::submitTask()
{
    if (!submitEnable() || _isSubmitting) {
        co_return false;
    }
    QPointer<CreateHomeViewModel> self(this);
    // Set before the first wait, so a second click arriving meanwhile is turned away by the test
    // above.
    _isSubmitting = true;
    notifyListeners();
    // Copied to a local because the follow-up after the request must act on the mode the submit
    // started with.
    const bool modify = _isModify;
    // Two awaits rather than one over a conditional: GCC 12 destroys the chosen task's frame twice.
    bool answer = false;
    if (modify) {
        answer = co_await applyModifySubject();
    } else {
        answer = co_await applyCreateSubject();
    }
    // Whatever the answer, the next entry through the gate asks the back end again.
    CreateSubjectGateState::setNeedUpdate(true);
    // If the form is gone or disposed, the answer is still returned, but no event is fired and no
    // page is opened or closed.
    if (!self || isDisposed()) {
        co_return answer;
    }
    if (!answer) {
        co_return false;
    }
    EventBusUtil::fire(CreateSubjectEvent { topicBean.id });
    if (modify) {
        emit closeRequested();
        co_return true;
    }
    TopicManagerBean created;
    created.id = topicBean.id;
    // The manager page gets a record built from the form rather than a fetched one. Status 2 with
    // audit state 0 is the pair that CreateSubjectCardRules::statusLabel shows as "审核中".
    created.status = 2;
    created.auditState = 0;
    created.title = topicBean.title;
    created.description = topicBean.description;
    created.icon = topicBean.icon;
    TopicCreator creator;
    if (const auto info = UserModel::get().getUserInfo()) {
        creator.userId = info->uid;
        creator.username = info->nickname;
    }
    created.creator = creator;
    if (!Navigation::instance().openTopicManager(QVariant::fromValue(created), true)) {
        // Without the manager page the form must not stay: a second submit would create the topic again.
        emit closeRequested();
    }
    co_return true;
}

void CreateHomeViewModel::dispose()
{
    // The upload repository is disposed before the base class, while this model is still whole.
    uploadRepository->dispose();
    BaseViewModel::dispose();
}
