import QtQuick
import App.common
import App.common.widgets
import App.feature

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

    function viewFile(card) {
        switch (card ? card.kind : 6) {
        case 0: return card.eventStyle === 2 ? "RecommendEventStyle2Card.qml" : "RecommendEventStyle1Card.qml"
        case 1: return "RecommendCardInterestRowsWidget.qml"
        case 2: return "RecommendCardInterestColorWidget.qml"
        case 3: return "RecommendCardNewFeatureWidget.qml"
        case 4: return "RecommendCardH5ActivityWidget.qml"
        case 5: return "RecommendCardHotEventsWidget.qml"
        default: return "RecommendEmptyCard.qml"
        }
    }

    // A slot of the stack shows one card after another, of any kind, and the end card between two
    // rounds. The view's file and its data are both taken from the card at hand, in one step:
    // bindings on the card re-evaluate in no fixed order, and a view chosen by one card and filled
    // from another comes up empty (or, for the end card, is handed a card it cannot take).
    function showCard() {
        const file = viewFile(card)
        const takesCard = file !== "RecommendEmptyCard.qml"
        if (file !== view.file) {
            view.file = file
            view.setSource(file, takesCard ? { card: card } : {})
        } else if (takesCard && view.item) {
            view.item.card = card
        }
    }
    onCardChanged: showCard()
    Component.onCompleted: showCard()

    function tapped() {
        const action = RecommendCardActions.tapAction(kind)
        if (action === RecommendCardActions.OpenTopic)
            Navigation.openSubject(card.liveTopic ? card.liveTopic.topic : card.topic, false, true,
                                 TrackPage.TrackPage.recommend, "", card.referId)
        else if (action === RecommendCardActions.OpenLink)
            Navigation.openUrl(card.jumpUrl, TrackPage.TrackPage.recommend)
        else
            Navigation.openDiscover(action === RecommendCardActions.DiscoverEvents ? 1 : 0)
    }

    RoundedGlow {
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
            layer.effect: RoundedMask { radius: 22 }

            // Each kind's view is loaded from its file when a card of that kind is first shown,
            // not compiled with the page for kinds the day may not have (see showCard).
            Loader {
                id: view
                objectName: "recommendCardView"
                anchors.fill: parent
                property string file
            }
        }
    }
}
