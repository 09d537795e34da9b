#pragma once

#include "model/topic/topic_bean_data.h"

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the discover column templates show, built by DiscoverTemplateData from the column record
// with every fallback applied. Lists hold values of the row types below.

// One topic row of templates one to three.
struct DiscoverTopicRow {
    Q_GADGET
    QML_VALUE_TYPE(discoverTopicRow)
    Q_PROPERTY(TopicBeanData topic MEMBER topic CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    // At most five.
    Q_PROPERTY(QStringList avatars MEMBER avatars CONSTANT)
    // Empty unless the topic has subscribers.
    Q_PROPERTY(QString countText MEMBER countText CONSTANT)

public:
    TopicBeanData topic;
    QString id;
    QString title;
    QString description;
    QString icon;
    QStringList avatars;
    QString countText;
};

// A group's header in one theme (template two).
struct DiscoverGroupMode {
    Q_GADGET
    QML_VALUE_TYPE(discoverGroupMode)
    Q_PROPERTY(QString nameIcon MEMBER nameIcon CONSTANT)
    Q_PROPERTY(QString bgUrl MEMBER bgUrl CONSTANT)
    Q_PROPERTY(QColor nameColor MEMBER nameColor CONSTANT)

public:
    QString nameIcon;
    QString bgUrl;
    QColor nameColor;
};

// One card of template two.
struct DiscoverTopicGroup {
    Q_GADGET
    QML_VALUE_TYPE(discoverTopicGroup)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString groupId MEMBER groupId CONSTANT)
    Q_PROPERTY(DiscoverGroupMode light MEMBER light CONSTANT)
    Q_PROPERTY(DiscoverGroupMode dark MEMBER dark CONSTANT)
    Q_PROPERTY(int leftMargin MEMBER leftMargin CONSTANT)
    Q_PROPERTY(int rightMargin MEMBER rightMargin CONSTANT)
    // DiscoverTopicRow values: the first four, or none when the group has fewer.
    Q_PROPERTY(QVariantList topics MEMBER topics CONSTANT)

public:
    QString name;
    QString groupId;
    DiscoverGroupMode light;
    DiscoverGroupMode dark;
    int leftMargin = 0;
    int rightMargin = 0;
    QVariantList topics;
};

// A comment pill of template four.
struct DiscoverCommentPill {
    Q_GADGET
    QML_VALUE_TYPE(discoverCommentPill)
    Q_PROPERTY(QString avatar MEMBER avatar CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString avatar;
    QString text;
};

// One page of template five.
struct DiscoverTopicPage {
    Q_GADGET
    QML_VALUE_TYPE(discoverTopicPage)
    Q_PROPERTY(TopicBeanData topic MEMBER topic CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString userName MEMBER userName CONSTANT)
    Q_PROPERTY(QString userAvatar MEMBER userAvatar CONSTANT)
    // At most three, each on one line.
    Q_PROPERTY(QStringList feedTitles MEMBER feedTitles CONSTANT)

public:
    TopicBeanData topic;
    QString id;
    QString title;
    QString icon;
    QString userName;
    QString userAvatar;
    QStringList feedTitles;
};

// Template one: a group with its pictures in both themes and every topic of it.
struct DiscoverTemplateOneView {
    Q_GADGET
    QML_VALUE_TYPE(discoverTemplateOneView)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString desc MEMBER desc CONSTANT)
    Q_PROPERTY(QString bgLight MEMBER bgLight CONSTANT)
    Q_PROPERTY(QString bgDark MEMBER bgDark CONSTANT)
    Q_PROPERTY(QVariantList topics MEMBER topics CONSTANT)

public:
    QString name;
    QString desc;
    QString bgLight;
    QString bgDark;
    QVariantList topics;
};

// Template two: the groups side by side (DiscoverTopicGroup values).
struct DiscoverTemplateTwoView {
    Q_GADGET
    QML_VALUE_TYPE(discoverTemplateTwoView)
    Q_PROPERTY(QVariantList groups MEMBER groups CONSTANT)

public:
    QVariantList groups;
};

// Template three: its own title row and three topics (none when the column has fewer).
struct DiscoverTemplateThreeView {
    Q_GADGET
    QML_VALUE_TYPE(discoverTemplateThreeView)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool hasMore MEMBER hasMore CONSTANT)
    Q_PROPERTY(QString jumpUrl MEMBER jumpUrl CONSTANT)
    Q_PROPERTY(QString bgLight MEMBER bgLight CONSTANT)
    Q_PROPERTY(QString bgDark MEMBER bgDark CONSTANT)
    Q_PROPERTY(QVariantList topics MEMBER topics CONSTANT)

public:
    QString title;
    bool hasMore = false;
    QString jumpUrl;
    QString bgLight;
    QString bgDark;
    QVariantList topics;
};

// Template four: one topic with its latest items and, from five comments on, two rows of pills
// (DiscoverCommentPill values).
struct DiscoverTemplateFourView {
    Q_GADGET
    QML_VALUE_TYPE(discoverTemplateFourView)
    Q_PROPERTY(TopicBeanData topic MEMBER topic CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString cover MEMBER cover CONSTANT)
    Q_PROPERTY(QStringList feedLines MEMBER feedLines CONSTANT)
    Q_PROPERTY(bool showComments MEMBER showComments CONSTANT)
    Q_PROPERTY(QVariantList topRow MEMBER topRow CONSTANT)
    Q_PROPERTY(QVariantList bottomRow MEMBER bottomRow CONSTANT)

public:
    TopicBeanData topic;
    QString title;
    QString cover;
    QStringList feedLines;
    bool showComments = false;
    QVariantList topRow;
    QVariantList bottomRow;
};

// Template five: the pages of the carousel (DiscoverTopicPage values); a tap where no page is
// opens the empty topic.
struct DiscoverTemplateFiveView {
    Q_GADGET
    QML_VALUE_TYPE(discoverTemplateFiveView)
    Q_PROPERTY(QVariantList pages MEMBER pages CONSTANT)
    Q_PROPERTY(TopicBeanData emptyTopic MEMBER emptyTopic CONSTANT)

public:
    QVariantList pages;
    TopicBeanData emptyTopic;
};

Q_DECLARE_METATYPE(DiscoverTopicRow)
Q_DECLARE_METATYPE(DiscoverGroupMode)
Q_DECLARE_METATYPE(DiscoverTopicGroup)
Q_DECLARE_METATYPE(DiscoverCommentPill)
Q_DECLARE_METATYPE(DiscoverTopicPage)
Q_DECLARE_METATYPE(DiscoverTemplateOneView)
Q_DECLARE_METATYPE(DiscoverTemplateTwoView)
Q_DECLARE_METATYPE(DiscoverTemplateThreeView)
Q_DECLARE_METATYPE(DiscoverTemplateFourView)
Q_DECLARE_METATYPE(DiscoverTemplateFiveView)
