import QtQuick
import App

// One card of the today stack: the view of the card's kind in a rounded white frame with a soft
// shadow; the whole card shrinks while pressed and acts by kind 100 ms after a tap. `card` is a
// card view of RecommendVM (null: the end card).
Item {
    id: root

    property var card: null
    // RecommendCardType: event, topicRows, topicColor, newFeature, h5Activity, hotEvents, empty.
    readonly property int kind: card ? card.kind : 6
    // The software renderer (offscreen tests) has no shader effects: square corners, no shadow.
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    function tapped() {
        const action = RecommendCardActions.tapAction(kind)
        if (action === RecommendCardActions.OpenTopic)
            QZRouter.openSubject(card.topic, false, true, 1 /* TrackPage.recommend */, "", card.referId)
        else if (action === RecommendCardActions.OpenLink)
            QZRouter.openUrl(card.jumpUrl, 1 /* TrackPage.recommend */)
        else
            QZRouter.openDiscover(action === RecommendCardActions.DiscoverEvents ? 1 : 0)
    }

    QZRoundedGlow {
        visible: root.effects
        anchors.fill: frame
        glowRadius: 10
        cornerRadius: 22
        color: "#33000000"
        scale: frame.scale
    }

    QZButtonScale {
        id: frame
        objectName: "recommendCardFrame"
        anchors.fill: parent
        action: root.tapped

        Rectangle {
            id: box
            width: root.width
            height: root.height
            radius: 22
            color: Colors.colorsTheme("#FFFFFF")
            layer.enabled: root.effects
            layer.smooth: true
            layer.effect: QZRoundedMask { radius: 22 }

            Loader {
                anchors.fill: parent
                sourceComponent: {
                    switch (root.kind) {
                    case 0: return root.card.eventStyle === 2 ? eventStyle2 : eventStyle1
                    case 1: return rows
                    case 2: return colour
                    case 3: return newFeature
                    case 4: return activity
                    case 5: return hotEvents
                    default: return endCard
                    }
                }
            }
        }
    }

    Component { id: eventStyle1; RecommendEventStyle1Card { card: root.card } }
    Component { id: eventStyle2; RecommendEventStyle2Card { card: root.card } }
    Component { id: rows; RecommendCardInterestRowsWidget { card: root.card } }
    Component { id: colour; RecommendCardInterestColorWidget { card: root.card } }
    Component { id: newFeature; RecommendCardNewFeatureWidget { card: root.card } }
    Component { id: activity; RecommendCardH5ActivityWidget { card: root.card } }
    Component { id: hotEvents; RecommendCardHotEventsWidget { card: root.card } }
    Component { id: endCard; RecommendEmptyCard { } }
}
