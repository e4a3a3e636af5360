#!/usr/bin/env bash
# Sets up the machine and builds everything (the main job).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "${JOBS:-$(nproc)}"
echo "Built into build/release"
