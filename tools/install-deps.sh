#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 xvfb openbox picom x11-utils x11-xserver-utils xdotool imagemagick openssl osslsigncode python3 procps
  libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-ewmh-dev
  libxcb-icccm4-dev libxcb-screensaver0-dev pkg-config xterm x11-apps tint2 wmctrl
  xserver-xorg-core xserver-xorg-video-dummy
  libsystemd-dev libcurl4-openssl-dev ca-certificates dbus dbus-bin python3-dbus python3-gi
  dpkg-dev fakeroot lintian util-linux file desktop-file-utils
  nlohmann-json3-dev sway waybar foot kwin-wayland breeze qtwayland5 python3-pyqt5
  gir1.2-gtk-3.0 gir1.2-gtklayershell-0.1
  libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols swaybg grim passwd weston
  gnome-shell gjs libglib2.0-bin libglib2.0-dev-bin gir1.2-gdkpixbuf-2.0 gnome-shell-extension-dashtodock gnome-shell-extension-appindicator
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
