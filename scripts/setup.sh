#!/usr/bin/env bash
# Installs every Debian package the client, its tests and its benchmarks need.
# Idempotent and non-interactive; run as root (or through sudo).
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build g++ ccache pkg-config
    # scripts/qmllint.sh counts the warnings with it
    python3
    # Qt 6 and its modules
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
    qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qtqml
    qml6-module-qtquick-particles qml6-module-qttest qml6-module-qt-labs-platform
    # the list models' module (QAbstractItemModel, ListModel) as qmllint reads it
    qml6-module-qtqml-models
    # Qt Quick Dialogs' own file dialog (no desktop one on a bare X server) lists folders with it
    qml6-module-qt-labs-folderlistmodel
    qt6-shadertools-dev qt6-shader-baker
    qt6-svg-dev qml6-module-qt-labs-lottieqt
    # WebP pictures (content services send many): Qt's plugin, and libwebp, whose incremental
    # decoder the client reads them with
    qt6-image-formats-plugins libwebp-dev
    qt6-webengine-dev qt6-webengine-dev-tools qml6-module-qtwebengine qt6-webchannel-dev
    qt6-multimedia-dev qml6-module-qtmultimedia
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    qt6-httpserver-dev qt6-websockets-dev
    libqt6sql6-sqlite qt6-l10n-tools
    # libraries
    qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev libssl-dev openssl zlib1g-dev libpng-dev
    libprotobuf-dev protobuf-compiler libgl-dev
    # the picture tests and benchmarks write camera-like JPEGs with it
    libjpeg-dev
    libbenchmark-dev
    # fonts, headless display, keyring for the one integration test
    fonts-wqy-microhei fonts-material-design-icons-iconfont
    xvfb xauth dbus dbus-x11
    # screenshots of the running client (import, convert) and the sample back end's pictures
    imagemagick
    x11-apps xdotool
    # the window frame's test under a window manager
    openbox
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
