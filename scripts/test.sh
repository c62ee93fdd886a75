#!/usr/bin/env bash
# Installs what is missing, builds Lumora with its tests, and runs every test twice:
# in an optimised build and in an AddressSanitizer + UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs="$(nproc)"
# Line tables are enough for the backtraces a failing test prints, and keep the builds small.
lines_only=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
            -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1")
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_BENCH=OFF "${lines_only[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
# Where clang is installed, the readers of outside input are also fuzzed for a few seconds each
# (libFuzzer needs clang); every other build only replays their checked-in corpus.
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_FUZZ=ON -DLUMORA_BENCH=OFF "${lines_only[@]}" >/dev/null
  fuzz_targets=$(cd fuzz && ls fuzz_*.cpp | grep -v '^fuzz_replay' | sed 's/\.cpp$//')
  cmake --build build-fuzz -j"$jobs" --target $fuzz_targets
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$jobs"
fi
