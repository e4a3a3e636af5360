#!/usr/bin/env bash
# Builds the release packages from the optimised build (configured here if it is not yet):
#   build/release/packages/korven-brimvale_<version>_amd64.deb
#   build/release/packages/korven-brimvale-<version>-linux-x86_64.tar.gz
# Only the installed targets are built, so a finished build is packaged without building anything.
# Needs dpkg-dev and file (scripts/setup-tests.sh installs them); BUILD=... picks another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD="${BUILD:-build/release}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target KorvenBrimvale_VST3 KorvenBrimvale_LV2 \
    KorvenBrimvale_CLAP KorvenBrimvale_Standalone brimvale-render brimvale_package_files
(cd "$BUILD" && cpack --config CPackConfig.cmake)
ls -l "$BUILD"/packages/*.deb "$BUILD"/packages/*.tar.gz
