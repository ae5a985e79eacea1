#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build, once in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

scripts/build.sh build -DTAVU_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-asan -DTAVU_BUILD_TESTS=ON -DTAVU_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
