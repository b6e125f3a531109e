#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# then configures and builds into build/ (and build-asan/ when asked).
# Quick when everything is in place: apt-get runs only for missing packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libxcb1-dev libxcb-xinerama0-dev libgtest-dev libgmock-dev
  libbenchmark-dev fonts-dejavu-core xvfb xauth xdotool imagemagick x11-utils openbox
  clang libclang-rt-14-dev qt6-translations-l10n xscreensaver xserver-xephyr
  libxcb-damage0-dev libxcb-shm0-dev
  dpkg-dev fakeroot lintian desktop-file-utils appstream groff-base man-db libxml2-utils
  librsvg2-bin gifsicle
  libxcb-randr0-dev libxcb-xfixes0-dev x11-xserver-utils
  libwayland-dev libwayland-bin wayland-protocols qt6-wayland sway swayidle grim wtype mutter
  dbus-daemon wayvnc jq python3-minimal python3-gi procps
  libxcb-screensaver0-dev plasma-wayland-protocols python3-dbus foot xdg-utils
  mate-screensaver gsettings-desktop-schemas dconf-gsettings-backend libglib2.0-bin
  gnome-session-bin systemd)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build() { # build DIR [cmake args...]
  local dir=$1; shift
  if [ ! -f "$root/$dir/build.ninja" ]; then
    cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
  cmake --build "$root/$dir" -- -j"$(nproc)"
}

build build
if [ "${1:-}" = "--with-sanitizers" ]; then
  build build-asan -DTOVRIK_SANITIZE=ON
fi
