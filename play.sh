#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
# The game opens a window: without a display it could only fail, after the
# installing and the building.
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "play.sh: the game needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Run it on the desktop, or with DISPLAY set to an X server such as Xvfb." >&2
  exit 1
fi
scripts/deps.sh play
# The game alone: the tests, their tools and their packages are test.sh's business.
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLBEX_TESTS=OFF >/dev/null
cmake --build build/play --target Kolbex32
exec build/play/Kolbex32/Kolbex32 "$@"
