#!/usr/bin/env bash
# Installs the Debian packages that the build, the game or the tests need,
# only when one is missing, so that a second run costs nothing.
# Usage: scripts/deps.sh play|test|bench
set -euo pipefail
source "$(dirname "$0")/text_locale.sh"

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libsdl2-mixer-dev
          libfluidsynth3 timgm6mb-soundfont fonts-liberation)
if [[ "${1:-play}" == test ]]; then
  packages+=(libgtest-dev xvfb xauth xdotool imagemagick x11-utils clang libclang-rt-14-dev)
  # A test renders the tune with FluidSynth itself; bench/ builds the tests too.
  packages+=(libfluidsynth-dev)
  # The journey reads captions through the accessibility bus.
  packages+=(at-spi2-core dbus-daemon libx11-dev)
fi
if [[ "${1:-play}" == bench ]]; then
  packages+=(libgtest-dev libfluidsynth-dev libbenchmark-dev xvfb xauth xdotool x11-utils)
  # held_files.sh reads the high-score panel and the options dialog through
  # the accessibility bus.
  packages+=(at-spi2-core dbus-daemon)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "deps.sh: installing needs root, and there is no sudo; run this as root." >&2
      exit 1
    fi
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
