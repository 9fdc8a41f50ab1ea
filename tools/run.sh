#!/usr/bin/env bash
# Installs what is missing, builds the program folder and starts the program.
#   [JOBS=N] bash tools/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANSU_BUILD_TESTS=OFF -DSANSU_BUILD_BENCH=OFF
cmake --build build -j "$jobs"
exec build/sansu/sansu
