#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
# The game alone: the tests and their packages are test.sh's business.
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLBEX_TESTS=OFF >/dev/null
cmake --build build/play
exec build/play/Kolbex32/Kolbex32 "$@"
