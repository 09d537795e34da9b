import QtQuick
import App

// The discover tab page as the main tab page shows it.
DiscoverTabBarPage {
    width: 430
    height: 800
}
