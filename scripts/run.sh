#!/usr/bin/env bash
# The main job: sets the machine up, builds the plug-in and the renderer (nothing else), and renders
# the built-in demo through the built plug-in into out/ (main output, kick output and a plot),
# printing the paths and a summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Neither the tests nor the benchmarks: their libraries come with the test command's set-up.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_TESTS=OFF -DBRIMVALE_BENCH=OFF
cmake --build build/release -j "${JOBS:-$(nproc)}" --target brimvale-render

mkdir -p out
build/release/tools/render/brimvale-render \
    --out out/brimvale-demo.wav --kick-out out/brimvale-demo-kick.wav --plot out/brimvale-demo.png
