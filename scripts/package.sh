#!/usr/bin/env bash
# Builds the release packages from the optimised build (configured here if it is not yet):
#   build/release/packages/korven-brimvale_<version>_amd64.deb
#   build/release/packages/korven-brimvale-<version>-linux-x86_64.tar.gz
# Only the installed targets are built, so a finished build is packaged without building anything.
# Needs dpkg-dev and file (scripts/setup-tests.sh installs them); BUILD=... picks another build folder.
#
# With --windows it builds the Windows packages from the Windows build (scripts/build-windows.sh,
# run here if build/win is not there yet) instead, into build/win/packages/:
#   korven-brimvale-<version>-windows-x64.zip        the VST3, the CLAP, the Standalone, the renderer,
#                                                    the docs and a README on where each goes
#   korven-brimvale-<version>-windows-x64-setup.exe  the installer (NSIS), with its uninstaller
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--windows" ]; then
    BUILD="${BUILD:-build/win}"
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        BUILD="$BUILD" bash scripts/build-windows.sh
    fi
    cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target KorvenBrimvale_VST3 KorvenBrimvale_CLAP \
        KorvenBrimvale_Standalone brimvale-render
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
    name="korven-brimvale-$version-windows-x64"
    artefacts="$BUILD/product/Plugin/KorvenBrimvale_artefacts/Release"
    packages="$BUILD/packages"
    stage="$packages/$name"
    rm -rf "$stage" "$packages/$name.zip" "$packages/$name-setup.exe"
    mkdir -p "$stage/docs"
    cp -R "$artefacts/VST3/KORVEN Brimvale.vst3" "$artefacts/CLAP/KORVEN Brimvale.clap" \
        "$artefacts/Standalone/KORVEN Brimvale.exe" "$BUILD/tools/render/brimvale-render.exe" "$stage/"
    # Text files with Windows' line ends, as every Windows editor shows them.
    crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
    crlf packaging/windows/README.txt "$stage/README.txt"
    for doc in README.md docs/INSTALL-plugin.md docs/RENDER.md LICENSE packaging/copyright packaging/changelog \
        resources/fonts/OFL.txt; do
        crlf "$doc" "$stage/docs/$(basename "$doc")"
    done
    (cd "$packages" && zip -qrX "$name.zip" "$name")
    makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage")" \
        -DOUTFILE="$(realpath "$packages")/$name-setup.exe" \
        packaging/windows/installer.nsi
    ls -l "$packages/$name.zip" "$packages/$name-setup.exe"
    exit 0
fi

BUILD="${BUILD:-build/release}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target KorvenBrimvale_VST3 KorvenBrimvale_LV2 \
    KorvenBrimvale_CLAP KorvenBrimvale_Standalone brimvale-render brimvale_package_files
(cd "$BUILD" && cpack --config CPackConfig.cmake)
ls -l "$BUILD"/packages/*.deb "$BUILD"/packages/*.tar.gz
