#!/usr/bin/env bash
# The Windows stage of the test command: cross-builds the Windows plug-in and what its tests run
# (scripts/build-windows.sh --tests), then runs those tests under Wine (ctest in build/win):
# Steinberg's validator on the VST3, our CLAP host test on the CLAP, the renderer's demo against the
# Linux build's render, and the Standalone's window under Xvfb.
#
# The render test holds the Windows renderer to the Linux one: both it and the render comparison
# come from the optimised Linux build (build/release), configured here as scripts/test.sh does when
# it does not exist yet.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS="${JOBS:-$(nproc)}"
bash scripts/setup-tests.sh
bash scripts/build-windows.sh --tests

start=$SECONDS
if [ ! -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_TESTS=ON -DBRIMVALE_BENCH=ON
fi
cmake --build build/release -j "$JOBS" --target brimvale-render brimvale_render_compare
echo "-- Windows: the Linux renderer in $((SECONDS - start)) s"

start=$SECONDS
ctest --test-dir "${BUILD:-build/win}" --output-on-failure -j "$JOBS" --timeout 600
echo "-- Windows: tested in $((SECONDS - start)) s"
