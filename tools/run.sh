#!/usr/bin/env bash
# Installs what is missing, builds the program folder and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANSU_BUILD_TESTS=OFF -DSANSU_BUILD_BENCH=OFF
cmake --build build
exec build/sansu/sansu
