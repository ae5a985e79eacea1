#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DTAVU_BUILD_TESTS=OFF
# Until the player window lands, show what the readers make of the music folder.
music=$(xdg-user-dir MUSIC 2>/dev/null || echo "$HOME/Music")
shopt -s nullglob nocaseglob
exec build/tools/tavu-songinfo "$music"/*.{ape,mp3,wma,flac,ogg}
