import QtQuick
import App.feature

// The today tab page as the main tab page shows it.
QZRecommendPage {
    width: 420
    height: 800
}
