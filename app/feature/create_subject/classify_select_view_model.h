#pragma once

#include "common/base/base_view_model.h"
#include "common/base/new_base_repository.h"
#include "model/topic/topic_classify.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The category tree, network only.
class ClassifySelectRepository : public NewBaseRepository<std::vector<ClassifyTag>>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<std::vector<ClassifyTag>>> getNetData(nlohmann::ordered_json params) override;
};

// The two-level category sheet: the tree (fetched once per process, then kept in CreateSubjectUtil),
// the first- and second-level choice, and the result that "确定" hands to the form.
class ClassifySelectViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    // The form's current category; set once, when the sheet is made.
    Q_PROPERTY(QVariant classifyId READ classifyIdValue WRITE setClassifyId NOTIFY changed)
    // [{id, name}] of the first level, and of the second-level panel.
    Q_PROPERTY(QVariantList firstTags READ firstTags NOTIFY changed)
    Q_PROPERTY(QVariantList secondTags READ secondTags NOTIFY changed)
    Q_PROPERTY(bool hasTags READ hasTags NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The blank view's status while there is no tree (a BlankPageStatus number).
    Q_PROPERTY(int blankStatus READ blankStatus NOTIFY changed)
    Q_PROPERTY(QVariant firstId READ firstIdValue NOTIFY changed)
    Q_PROPERTY(QVariant secondId READ secondIdValue NOTIFY changed)
    Q_PROPERTY(bool hasSelected READ hasSelected NOTIFY changed)
    // The second-level panel is shown (a first-level category was chosen or given).
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)

public:
    explicit ClassifySelectViewModel(QObject *parent = nullptr);

    enum class ClassifyType { first, second };

    std::optional<std::vector<ClassifyTag>> tags;
    std::optional<qint64> status;
    std::optional<qint64> firstId, secondId;
    std::optional<int> firstIndex, secondIndex;

    bool isLoading() const { return _isLoading; }
    bool hasSelected() const { return _hasSelected; }
    bool hasTags() const { return tags.has_value(); }
    bool panelShown() const { return _panelShown; }
    int blankStatus() const;
    QVariantList firstTags() const;
    QVariantList secondTags() const;
    QVariant firstIdValue() const;
    QVariant secondIdValue() const;
    QVariant classifyIdValue() const;
    void setClassifyId(const QVariant &value);

    Q_INVOKABLE void getClassifyData();
    void getClassifyData(std::optional<qint64> id);
    void _parseTags(std::optional<qint64> id);

    Q_INVOKABLE void tapFirst(int index);
    Q_INVOKABLE void tapSecond(int index);

    struct Result {
        qint64 id = 0;
        QString name;
    };
    // What "确定" hands back; nothing while it must do nothing.
    std::optional<Result> confirmResult() const;
    // QML: {id, name} (and the click is reported), or null while "确定" must do nothing.
    Q_INVOKABLE QVariant confirm();

    void dispose() override;

private:
    // The children of the first-level tag the panel shows (the first tag when none is chosen); a
    // tag without a children list stands for itself.
    std::vector<ClassifyTag> panelTags() const;
    void selectChildlessFirst();

    ClassifySelectRepository *repository = nullptr;
    std::optional<qint64> _classifyId;
    bool _classifyIdSet = false;
    bool _isLoading = true;
    bool _hasSelected = false;
    bool _panelShown = false;
};
