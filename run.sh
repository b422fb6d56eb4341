#!/usr/bin/env bash
# Builds the program and starts its window in a working directory with genres.txt and help.txt.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_TESTS=OFF
cmake --build build/run -j "$(nproc)"
