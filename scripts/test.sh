#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build, once in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer; then the tests of the code that runs
# threads (the audio layer, the UI hand-off, the player, the platform layers) with
# ThreadSanitizer; last the readers' fuzz targets, briefly.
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

# Only the threaded tests' targets are built, to keep this build short; every test binary of the
# player is among them. Qt, FFmpeg and SDL are not instrumented: their own memory accesses are not
# checked, their locking still counts.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVU_BUILD_TESTS=ON \
  -DTAVU_TSAN=ON >/dev/null
tsan_tests=(audio_tests ui_tests ui_thread_tests platform_tests)
mapfile -t player_tests < <(cmake --build build-tsan --target help |
  sed -n 's/^\(player[a-z_]*_tests\): phony$/\1/p')
# A change in the build's help must not leave the player's tests out unnoticed.
player_binaries=$(grep -c '^tavu_add_test_binary(player[a-z_]*_tests' tests/CMakeLists.txt || true)
if [ "${#player_tests[@]}" -eq 0 ] || [ "${#player_tests[@]}" -lt "$player_binaries" ]; then
  echo "ThreadSanitizer build: ${#player_tests[@]} player test targets found, $player_binaries" \
    "in tests/CMakeLists.txt" >&2
  exit 1
fi
tsan_tests+=("${player_tests[@]}")
cmake --build build-tsan --target "${tsan_tests[@]}"
TSAN_OPTIONS=ignore_noninstrumented_modules=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '_NOT_BUILT$'

# The readers' fuzz targets, each for a short, fixed number of runs seeded with fuzz/seeds (headers
# that claim gigabytes) and the peer corpus, in a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer. New inputs go to a scratch folder, never into the corpus.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVU_FUZZ=ON \
  -DTAVU_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target tavu-fuzz-all
seeds=(fuzz/seeds)
for folder in ../shared/corpus/peers/mutagen ../shared/corpus/peers/taglib; do
  [ -d "$folder" ] && seeds+=("$folder")
done
fuzz_scratch=$(mktemp -d)
for target in build-fuzz/fuzz/tavu-fuzz-*; do
  name=$(basename "$target")
  mkdir -p "$fuzz_scratch/$name"
  runs=6000
  [ "$name" = tavu-fuzz-song_info ] && runs=2000  # each MP3 without a play time probes FFmpeg
  if ! "$target" -runs=$runs -max_len=65536 -artifact_prefix=build-fuzz/ \
    "$fuzz_scratch/$name" "${seeds[@]}" >"$fuzz_scratch/$name.log" 2>&1; then
    cat "$fuzz_scratch/$name.log"
    exit 1
  fi
  echo "$name: $(tail -n 1 "$fuzz_scratch/$name.log")"
done
rm -rf "$fuzz_scratch"
