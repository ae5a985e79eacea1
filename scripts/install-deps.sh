#!/usr/bin/env bash
# Installs the Debian packages Tavu Player needs to build, run and test, when any is missing.
# Does nothing when all are present.
set -euo pipefail

packages=(
  # build (binutils: readelf stamps the sound module with its build id)
  cmake ninja-build g++ binutils pkg-config clang-format
  # user interface
  qt6-base-dev qt6-qpa-plugins fonts-wqy-microhei
  # decoding, output, network, mixer, JSON
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libsdl2-dev libcurl4-openssl-dev libasound2-dev nlohmann-json3-dev
  # tests: GoogleTest, an HTTP server for the network code, the encoders that make real fixtures,
  # and an X server for the real program's loss of its display
  libgtest-dev libgmock-dev libcpp-httplib-dev ffmpeg lame flac vorbis-tools xvfb
  # fuzzing the readers: clang with libFuzzer
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
