#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The analytics values that features pass to TrackManager. Each member sends its number, which is
// the number of the schema value of the same meaning; numbers the program never sends are skipped.
namespace TrackEnums {
Q_NAMESPACE

enum class TrackEvent { other = 0, pageView = 1, elementView = 2, click = 3, appLaunch = 4, appQuit = 5 };
Q_ENUM_NS(TrackEvent)

// The pages and clicks that QML passes sit in namespaces of their own, registered under the enum's
// name, so QML writes them as C++ does (TrackPage.subscribe): the enums share member names, which
// one QML type holding them all could not tell apart.
namespace Pages {
Q_NAMESPACE
QML_NAMED_ELEMENT(TrackPage)

enum class TrackPage {
    other = 0,
    recommend = 1,
    subscribe = 2,
    discovery = 3,
    me = 4,
    topicDetailInterest = 5,
    topicDetailEvent = 6,
    contentDetail = 7,
    mySubscribed = 8,
    allTopics = 10,
    setPage = 11,
    feedBack = 12,
    footPrint = 13,
    search = 14,
    version = 15,
    login = 16,
    dialogEvaluate = 21,
    favorites = 22,
    dialogCreTopicGuide = 23,
    myCreTopics = 24,
    creTopicTable = 25,
    creTopicSourceTable = 26,
    createTopicDone = 27,
    hlfDialogCreTopicClassification = 28,
    hlfDialogCreTopicPlatform = 30,
    hlfDialogCreTopicUrl = 31,
    hlfDialogCreTopicOperate = 32,
    mySubmitHistory = 33,
    specialSubject = 34,
    activityH5 = 35,
    message = 36,
    searchTopic = 37,
    searchFeed = 38,
    searchResult = 39,
    hlfDialogBindCellPhone = 40,
    hlfDialogInputComment = 41,
    hlfDialogAllComment = 42,
    hlfDialogDeleteComment = 43,
    logoutAccount = 44,
    confirmLogoutAccount = 45,
    topicManagement = 46,
    addLink = 47,
    event = 48,
    mediaView = 49,
    createPicture = 50,
    eventSelection = 51,
    chatRoom = 52,
    selectLogin = 54
};
Q_ENUM_NS(TrackPage)
} // namespace Pages
using Pages::TrackPage;

namespace Clicks {
Q_NAMESPACE
QML_NAMED_ELEMENT(TrackClick)

// `delete` is a C++ keyword: the member is spelled delete_ and its text form drops the underscore.
enum class TrackClick {
    login = 1,
    subscribe = 2,
    push = 3,
    share = 4,
    topic = 5,
    search = 6,
    me = 7,
    pushCard = 8,
    createPicture = 9,
    joinGroup = 10,
    dialog = 11,
    zol = 12,
    loginCallUp = 14,
    feed = 16,
    topTab = 17,
    openFilter = 18,
    filter = 19,
    allTopicsButton = 21,
    favorite = 22,
    dialogCreTopicGuide = 23,
    creTopic = 24,
    topicClassificationDefine = 25,
    topicSourceDefine = 26,
    discovery = 28,
    creTopicSubmit = 29,
    myCreateTopics = 30,
    topicModify = 31,
    offlineTopic = 32,
    message = 36,
    hlfDialogBindCellPhoneClose = 37,
    bindCellPhoneGetCode = 38,
    bindCellPhoneBindingNow = 39,
    postComment = 40,
    deleteComment = 41,
    logoutAccount = 42,
    popupButtonLogoutAccount = 43,
    topicPreview = 44,
    addLink = 45,
    syncAccount = 46,
    delete_ = 47,
    administration = 48,
    basicInformation = 49,
    topicManagementTab = 50,
    addPlatformContent = 51,
    selectPlatform = 52,
    eventSelection = 53,
    event = 54,
    vote = 55,
    comment = 56,
    mySubscribed = 57,
    day = 58,
    chatRoom = 59,
    replyButton = 60,
    likes = 61,
    order = 62,
    bindCellPhoneGetVoiceCode = 65,
    select = 66
};
Q_ENUM_NS(TrackClick)
} // namespace Clicks
using Clicks::TrackClick;

enum class TrackView {
    other = 0,
    subscribe = 1,
    discovery = 2,
    allTopics = 3,
    recommend = 4,
    searchResult = 5,
    searchTopic = 6,
    searchFeed = 7,
    hlfDialogAllComment = 8,
    event = 9,
    eventSelection = 11,
    chatRoom = 12
};
Q_ENUM_NS(TrackView)

enum class TrackLaunch { other = 0, launch = 1, sWITCH = 2 };
Q_ENUM_NS(TrackLaunch)

enum class TrackStatus { other = 0, success = 1, failed = 2 };
Q_ENUM_NS(TrackStatus)

enum class TrackLoginStatus { other = 0, success = 1, failed = 2 };
Q_ENUM_NS(TrackLoginStatus)

enum class TrackParShareType { other = 0, topic = 1, feed = 2 };
Q_ENUM_NS(TrackParShareType)

enum class TrackParShareChannel { other = 0, weChat = 1, qq = 2, moment = 3, weiBo = 4, copyLink = 5, download = 6 };
Q_ENUM_NS(TrackParShareChannel)

// The number a member sends.
template <typename E> constexpr int index(E value)
{
    return static_cast<int>(value);
}

// "TrackPage.selectLogin" and the like: the enum's name, not its namespace's.
template <typename E> QString toText(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QString key = QString::fromLatin1(meta.valueToKey(static_cast<int>(value)));
    if (key.endsWith(QLatin1Char('_'))) {
        key.chop(1);
    }
    return QString::fromLatin1(meta.enumName()) + QLatin1Char('.') + key;
}

} // namespace TrackEnums

using TrackEnums::TrackClick;
using TrackEnums::TrackEvent;
using TrackEnums::TrackLaunch;
using TrackEnums::TrackLoginStatus;
using TrackEnums::TrackPage;
using TrackEnums::TrackParShareChannel;
using TrackEnums::TrackParShareType;
using TrackEnums::TrackStatus;
using TrackEnums::TrackView;
