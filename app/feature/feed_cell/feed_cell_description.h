#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The card layouts of a feed item.
namespace FeedCellLayout {
Q_NAMESPACE
QML_ELEMENT
enum Value { Article, Large };
Q_ENUM_NS(Value)
} // namespace FeedCellLayout

// What the large layout shows under the text.
namespace FeedCellMedia {
Q_NAMESPACE
QML_ELEMENT
enum Value { None, Single, Pictures, Video };
Q_ENUM_NS(Value)
} // namespace FeedCellMedia

// A picture of a card: the single picture (with its display size) or a grid tile (with "更多").
struct FeedCellPicture {
    Q_GADGET
    QML_VALUE_TYPE(feedCellPicture)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(double width MEMBER width CONSTANT)
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(bool longPicture MEMBER longPicture CONSTANT)
    // "长图", "动图" or "".
    Q_PROPERTY(QString flag MEMBER flag CONSTANT)
    Q_PROPERTY(bool more MEMBER more CONSTANT)

public:
    QString url;
    double width = 0;
    double height = 0;
    bool longPicture = false;
    QString flag;
    bool more = false;
};

// Everything a feed cell shows of its item, decided in C++ (FeedCellRules::describe).
struct FeedCellDescription {
    Q_GADGET
    QML_VALUE_TYPE(feedCellDescription)
    // The layout and the media go to QML as numbers, compared there with FeedCellLayout and
    // FeedCellMedia values: the compiled QML of Qt 6.4 reads a gadget's enum property only as its
    // own type and fails on the number a comparison asks for.
    Q_PROPERTY(int layout READ layoutNumber CONSTANT)
    Q_PROPERTY(bool pureText MEMBER pureText CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int media READ mediaNumber CONSTANT)
    Q_PROPERTY(FeedCellPicture single MEMBER single CONSTANT)
    // FeedCellPicture values, at most three.
    Q_PROPERTY(QVariantList tiles MEMBER tiles CONSTANT)
    Q_PROPERTY(int pictureCount MEMBER pictureCount CONSTANT)
    Q_PROPERTY(bool more MEMBER more CONSTANT)
    Q_PROPERTY(QString cover MEMBER cover CONSTANT)
    Q_PROPERTY(bool coverIsPicture MEMBER coverIsPicture CONSTANT)
    Q_PROPERTY(bool play MEMBER play CONSTANT)
    Q_PROPERTY(bool hasTopic MEMBER hasTopic CONSTANT)
    Q_PROPERTY(QString topicTitle MEMBER topicTitle CONSTANT)
    Q_PROPERTY(QString topicIcon MEMBER topicIcon CONSTANT)
    Q_PROPERTY(QString topicDescription MEMBER topicDescription CONSTANT)
    Q_PROPERTY(QString recommendTitle MEMBER recommendTitle CONSTANT)
    Q_PROPERTY(bool eventTopic MEMBER eventTopic CONSTANT)
    Q_PROPERTY(bool read MEMBER read CONSTANT)

public:
    int layoutNumber() const { return layout; }
    int mediaNumber() const { return media; }

    FeedCellLayout::Value layout = FeedCellLayout::Article;
    bool pureText = false;
    QString text;
    FeedCellMedia::Value media = FeedCellMedia::None;
    FeedCellPicture single;
    QVariantList tiles;
    int pictureCount = 0;
    bool more = false;
    QString cover;
    bool coverIsPicture = false;
    bool play = false;
    bool hasTopic = false;
    QString topicTitle;
    QString topicIcon;
    QString topicDescription;
    QString recommendTitle;
    bool eventTopic = false;
    bool read = false;
};
Q_DECLARE_METATYPE(FeedCellPicture)
Q_DECLARE_METATYPE(FeedCellDescription)
