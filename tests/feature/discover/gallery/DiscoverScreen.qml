import QtQuick
import App.feature

// The discover tab page as the main tab page shows it.
DiscoverTabBarPage {
    width: 430
    height: 800
}
