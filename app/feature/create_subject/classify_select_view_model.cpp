/*
 * Runs a two-level category picker: it loads the tree, keeps the chosen first and second level,
 * and turns them into one id and name. The tree comes from the cache in CreateSubjectUtil or, when
 * that is empty, from the repository, which then fills the cache. setClassifyId starts the load
 * and may preselect a category; tapFirst and tapSecond change the choice, and confirm reads it. A
 * first-level category without a `children` list acts as its own second level, a rule that several
 * methods here share.
 */
#include "feature/create_subject/classify_select_view_model.h"

#include "common/base/blank_page_status.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "feature/create_subject/create_subject_net_api.h"
#include "feature/create_subject/create_subject_util.h"

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<std::vector<ClassifyTag>>> ClassifySelectRepository::getNetData(ordered_json)
{
    return NetManager::getCreateSubjectClient().getCreateSubjectCategory(BaseRequestParams().makeSignMap());
}

ClassifySelectViewModel::ClassifySelectViewModel(QObject *parent)
    : BaseViewModel(parent)
    , repository(new ClassifySelectRepository(this))
{
}

int ClassifySelectViewModel::blankStatus() const
{
    // Loading comes first, because `status` may still hold the result of an earlier load. A
    // missing status counts as a network error.
    if (_isLoading) {
        return int(BlankPageStatus::loading);
    }
    return int(status == 200 ? BlankPageStatus::noDataError : BlankPageStatus::noNetworkError);
}

QVariantList ClassifySelectViewModel::firstTags() const
{
    QVariantList list;
    if (!tags) {
        return list;
    }
    for (const ClassifyTag &tag : *tags) {
        list.append(QVariantMap { { QStringLiteral("id"), tag.id ? QVariant(*tag.id) : QVariant() },
            { QStringLiteral("name"), tag.name.value_or(QString()) } });
    }
    return list;
}

std::vector<ClassifyTag> ClassifySelectViewModel::panelTags() const
{
    if (!tags || tags->empty()) {
        return {};
    }
    // Before a first-level choice the panel is that of the first category.
    const int index = firstIndex.value_or(0);
    if (index < 0 || index >= int(tags->size())) {
        return {};
    }
    const ClassifyTag &first = tags->at(index);
    // An absent list and an empty one differ: absent gives the category itself as the only row,
    // empty gives a panel without rows.
    if (!first.children) {
        return { first };
    }
    return *first.children;
}

QVariantList ClassifySelectViewModel::secondTags() const
{
    QVariantList list;
    for (const ClassifyTag &tag : panelTags()) {
        list.append(QVariantMap { { QStringLiteral("id"), tag.id ? QVariant(*tag.id) : QVariant() },
            { QStringLiteral("name"), tag.name.value_or(QString()) } });
    }
    return list;
}

QVariant ClassifySelectViewModel::firstIdValue() const
{
    return firstId ? QVariant(*firstId) : QVariant();
}

QVariant ClassifySelectViewModel::secondIdValue() const
{
    return secondId ? QVariant(*secondId) : QVariant();
}

QVariant ClassifySelectViewModel::classifyIdValue() const
{
    return _classifyId ? QVariant(*_classifyId) : QVariant();
}

void ClassifySelectViewModel::setClassifyId(const QVariant &value)
{
    // Only the first write counts, so a binding evaluated again neither reloads the tree nor
    // overrides the user's choice.
    if (_classifyIdSet) {
        return;
    }
    _classifyIdSet = true;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    // An undefined, null or non-numeric value leaves nothing preselected, but the load below still
    // starts.
    if (value.isValid() && !value.isNull() && ok) {
        _classifyId = id;
        _hasSelected = true;
    }
    getClassifyData(_classifyId);
}

void ClassifySelectViewModel::getClassifyData()
{
    getClassifyData(_classifyId);
}

void ClassifySelectViewModel::getClassifyData(std::optional<qint64> id)
{
    // With a cached tree the choice is applied within this call, without a request or the loading
    // view.
    if (CreateSubjectUtil::get().classifyTags) {
        tags = CreateSubjectUtil::get().classifyTags;
        _isLoading = false;
        _parseTags(id);
        notifyListeners();
        return;
    }
    _isLoading = true;
    notifyListeners();
    QPointer<ClassifySelectViewModel> self(this);
    repository->process(ordered_json::object(),
        [self, id](bool success, std::optional<std::vector<ClassifyTag>> data, std::optional<NetException> error) {
            // The reply may come after the picker has been destroyed.
            if (!self) {
                return;
            }
            self->_isLoading = false;
            if (success && data && !data->empty()) {
                self->status = 200;
                self->tags = data;
                CreateSubjectUtil::get().classifyTags = data;
                self->_parseTags(id);
            } else if (success) {
                // A successful reply without categories: the no-data view, nothing cached.
                self->status = 200;
            } else {
                // Without an envelope the status is emptied, and blankStatus then answers with the
                // network error.
                self->status = error && error->envelope() ? error->envelope()->status : std::nullopt;
            }
            self->notifyListeners();
        });
}

void ClassifySelectViewModel::_parseTags(std::optional<qint64> id)
{
    if (!id || !tags) {
        return;
    }
    // The first match wins, and a category is compared before its children. With categories 5 and
    // 7, where 7 has children 11 and 12, the id 12 gives firstId 7, firstIndex 1, secondId 12 and
    // secondIndex 1.
    for (int i = 0; i < int(tags->size()); ++i) {
        const ClassifyTag &tag = tags->at(i);
        if (tag.id == id) {
            firstId = tag.id;
            firstIndex = i;
            break;
        }
        if (tag.children) {
            bool found = false;
            for (int j = 0; j < int(tag.children->size()); ++j) {
                if (tag.children->at(j).id == id) {
                    secondId = id;
                    secondIndex = j;
                    firstId = tag.id;
                    firstIndex = i;
                    found = true;
                    break;
                }
            }
            // The break above leaves only the loop over the children; this one ends the search.
            if (found) {
                break;
            }
        }
    }
    // Still unset when the id is nowhere in the tree, and then nothing is preselected.
    if (firstIndex) {
        // The current category opens with its panel already in place.
        _panelShown = true;
        selectChildlessFirst();
    }
}

void ClassifySelectViewModel::selectChildlessFirst()
{
    if (!tags || !firstIndex || *firstIndex >= int(tags->size())) {
        return;
    }
    const ClassifyTag &first = tags->at(*firstIndex);
    if (!first.children) {
        // The second id equals the first on purpose: confirmResult takes equal ids as a
        // first-level choice and returns the plain name.
        secondId = first.id;
        secondIndex = 0;
    }
}

void ClassifySelectViewModel::tapFirst(int index)
{
    if (!tags || index < 0 || index >= int(tags->size())) {
        return;
    }
    firstId = tags->at(index).id;
    _panelShown = true;
    // The old second choice belongs to the previous category. It is dropped before
    // selectChildlessFirst, which reads the new `firstIndex` and may fill the pair again.
    secondId.reset();
    secondIndex.reset();
    firstIndex = index;
    selectChildlessFirst();
    _hasSelected = true;
    notifyListeners();
}

void ClassifySelectViewModel::tapSecond(int index)
{
    const std::vector<ClassifyTag> children = panelTags();
    if (index < 0 || index >= int(children.size())) {
        return;
    }
    const ClassifyTag &tag = children.at(index);
    const bool childless = tags && firstIndex && !tags->at(*firstIndex).children;
    // Tapping the selected child again clears it and leaves the first level as the choice. The
    // single row of a childless category stays selected, as it stands for the category itself.
    if (tag.id == secondId && !childless) {
        secondId.reset();
        secondIndex.reset();
    } else {
        secondId = tag.id;
        secondIndex = index;
    }
    _hasSelected = true;
    notifyListeners();
}

std::optional<ClassifySelectViewModel::Result> ClassifySelectViewModel::confirmResult() const
{
    if (!_hasSelected || !firstIndex || !firstId || !tags || *firstIndex >= int(tags->size())) {
        return std::nullopt;
    }
    const ClassifyTag &first = tags->at(*firstIndex);
    const QString firstName = first.name.value_or(QString());
    // With first level "A" (id 7) and second level "B" (id 12) the result is 12 and "A/B"; without
    // a second level it is 7 and "A".
    if (!secondId || secondId == firstId) {
        return Result { *firstId, firstName };
    }
    QString secondName;
    if (first.children && secondIndex && *secondIndex < int(first.children->size())) {
        secondName = first.children->at(*secondIndex).name.value_or(QString());
    }
    return Result { *secondId, firstName + QLatin1Char('/') + secondName };
}

QVariant ClassifySelectViewModel::confirm()
{
    const auto result = confirmResult();
    if (!result) {
        // An invalid QVariant tells QML that there is nothing to confirm, and no click is
        // reported.
        return {};
    }
    TrackManager::ClickArgs click;
    click.page = TrackPage::hlfDialogCreTopicClassification;
    CreateSubjectHooks::trackClick(TrackClick::topicClassificationDefine, click);
    return QVariantMap { { QStringLiteral("id"), result->id }, { QStringLiteral("name"), result->name } };
}

void ClassifySelectViewModel::dispose()
{
    repository->dispose();
    BaseViewModel::dispose();
}
