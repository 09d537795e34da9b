#pragma once

#include "common/base/base_view_model.h"
#include "model/topic_manager/topic_manager_bean.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

class UploadImageRepository;

// The create and edit form: the values the user enters, loading the topic to edit, the create or
// modify request and the icon upload. The page writes the texts and the category; the model writes
// the id, the icon and, when a topic is loaded, replaces everything.
class CreateHomeViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant topicId READ topicIdValue WRITE setTopicIdValue NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QVariant categoryId READ categoryIdValue NOTIFY changed)
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY changed)
    Q_PROPERTY(bool hasCategory READ hasCategory NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY changed)
    Q_PROPERTY(bool isModify READ isModify NOTIFY changed)
    Q_PROPERTY(bool isLoadingDetail READ isLoadingDetail NOTIFY changed)
    // Editing: the topic could not be loaded; the page offers a retry and no submit.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QString errorMsg READ errorMsgText NOTIFY changed)
    Q_PROPERTY(bool submitEnable READ submitEnable NOTIFY changed)

public:
    explicit CreateHomeViewModel(QObject *parent = nullptr);
    ~CreateHomeViewModel() override;

    TopicManagerBean topicBean;
    bool isSubmitting() const { return _isSubmitting; }
    bool isUploading() const { return _isUploading; }
    bool isModify() const { return _isModify; }
    bool isLoadingDetail() const { return _isLoadingDetail; }
    bool loadFailed() const { return _loadFailed; }
    std::optional<QString> errorMsg;

    // The two texts as the form shows them (cut to the text bound); the submit sends topicBean's,
    // which hold a loaded topic's whole until the user edits them.
    QString title() const;
    void setTitle(const QString &title);
    QString description() const;
    void setDescription(const QString &description);
    QString icon() const { return topicBean.icon; }
    QVariant categoryIdValue() const;
    QString categoryName() const { return topicBean.categoryName.value_or(QString()); }
    bool hasCategory() const;
    QString errorMsgText() const { return errorMsg.value_or(QString()); }
    // Icon, name and category set; the description plays no part.
    bool submitEnable() const;

    QVariant topicIdValue() const;
    // The page's route argument: an id starts edit mode and loads the topic.
    void setTopicIdValue(const QVariant &value);

    // Loads the topic to edit; true when it was loaded.
    QCoro::Task<bool> loadSubjectDetail(qint64 topicId);
    // Both answer true on success and never throw.
    QCoro::Task<bool> applyCreateSubject();
    QCoro::Task<bool> applyModifySubject();
    // Starts an upload of the picture at `file` and returns at once; the result arrives by notification.
    void uploadImage(QObject *context, const QString &file);

    // QML.
    Q_INVOKABLE void setCategory(const QVariant &id, const QString &name);
    Q_INVOKABLE void uploadImageUrl(QObject *context, const QUrl &file);
    Q_INVOKABLE void retryLoad();
    // The submit button: nothing while the form is incomplete or a submit runs; afterwards the page
    // closes (edit), is replaced by the new topic's manager page (create) or shows the error.
    Q_INVOKABLE void submit();
    QCoro::Task<bool> submitTask();

    void dispose() override;

Q_SIGNALS:
    // The page should close (a successful edit, or a create whose manager page cannot open here).
    void closeRequested();

private:
    QCoro::Task<bool> applySubject(bool modify);

    UploadImageRepository *uploadRepository = nullptr;
    std::optional<qint64> _topicId;
    bool _isSubmitting = false;
    bool _isUploading = false;
    bool _isModify = false;
    bool _isLoadingDetail = false;
    bool _loadFailed = false;
};
