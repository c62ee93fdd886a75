#!/usr/bin/env bash
# Installs what is missing, builds Lumora and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --window
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=OFF -DLUMORA_BENCH=OFF >/dev/null
cmake --build build --target lumora -j"$(nproc)"
exec build/lumora "$@"
