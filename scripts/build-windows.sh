#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in from this tree with Debian's MinGW-w64 into build/win:
#   build/win/product/Plugin/KorvenBrimvale_artefacts/Release/VST3/KORVEN Brimvale.vst3
#   build/win/product/Plugin/KorvenBrimvale_artefacts/Release/CLAP/KORVEN Brimvale.clap
#   build/win/product/Plugin/KorvenBrimvale_artefacts/Release/Standalone/KORVEN Brimvale.exe
#   build/win/tools/render/brimvale-render.exe
# With --tests it also builds what the Windows tests run under Wine (the validator and the CLAP host
# test; scripts/test-windows.sh runs them).
#
# Installs what it needs with apt (the cross compiler, Wine, MinGW's zlib, NSIS), and builds the
# static libpng and libjpeg that Debian's JUCE expects from Debian's own source packages, once, into
# a cache outside the tree (BRIMVALE_MINGW_CACHE, default /var/cache/brimvale-mingw). Run as root on
# Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

TESTS=OFF
[ "${1:-}" = "--tests" ] && TESTS=ON
BUILD="${BUILD:-build/win}"
JOBS="${JOBS:-$(nproc)}"
CACHE="${BRIMVALE_MINGW_CACHE:-/var/cache/brimvale-mingw}"
TOOLCHAIN="$PWD/cmake/toolchains/windows-x64-mingw.cmake"

start=$SECONDS
# shellcheck source=scripts/install-packages.sh
source scripts/install-packages.sh
# (LV2's headers: the transport library reads LV2's atoms on every platform. Debian's `wine` holds
# the `wine` command itself; wine64 alone installs only the loader under /usr/lib/wine.)
PACKAGES=(cmake ninja-build pkg-config juce-modules-source lv2-dev dpkg-dev
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine wine64 nsis zip unzip)
# The tests: GoogleTest's sources (cross-built for the CLAP host test), a display for the Standalone.
[ "$TESTS" = ON ] && PACKAGES+=(libgtest-dev xvfb xauth imagemagick x11-utils)
install_packages "${PACKAGES[@]}"
echo "-- Windows: packages in $((SECONDS - start)) s"

# --- the image libraries: Debian's sources, built static for MinGW ---------------------------------
# Bump when the recipe below changes, so that a cached build made the old way is not used.
RECIPE=1
IMAGE_LIBS=(libpng1.6 libjpeg-turbo)

# apt-get source needs the archive's source lists beside its binary ones.
ensure_source_lists() {
    if ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package:'; then
        local sources=/etc/apt/sources.list.d/debian.sources
        [ -f "$sources" ] || { echo "no $sources to derive source lists from" >&2; exit 1; }
        sed 's/^Types: deb$/Types: deb-src/' "$sources" > /etc/apt/sources.list.d/brimvale-deb-src.sources
        apt-get update
    fi
}

# Fetches and unpacks a source package into the current folder: the newest version the archive
# serves, falling back to older ones (a mirror may list a security update it does not carry).
fetch_source() {
    local package="$1" version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
        if apt-get source -qq "$package=$version" >/dev/null 2>&1; then
            echo "$version"
            return 0
        fi
    done
    echo "could not fetch the source package $package" >&2
    return 1
}

build_image_libs() {
    local prefix="$1" work
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' RETURN
    (
        cd "$work"
        for package in "${IMAGE_LIBS[@]}"; do
            echo "$package $(fetch_source "$package")" >> versions
        done
        local mingw=/usr/x86_64-w64-mingw32
        local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX="$prefix")
        # zlib by its static library's name: the import library beside it would make the plug-in
        # need zlib1.dll.
        cmake -S libpng1.6-*/ -B png "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
            -DZLIB_LIBRARY="$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw/include" >/dev/null
        cmake --build png -j "$JOBS" --target install >/dev/null
        # No SIMD (it needs nasm; JUCE decodes only small pictures), no TurboJPEG API, no programs.
        cmake -S libjpeg-turbo-*/ -B jpeg "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
            -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
        cmake --build jpeg -j "$JOBS" --target jpeg-static >/dev/null
        install -d "$prefix/include" "$prefix/lib"
        install -m 644 jpeg/libjpeg.a "$prefix/lib/"
        install -m 644 jpeg/jconfig.h libjpeg-turbo-*/jpeglib.h libjpeg-turbo-*/jmorecfg.h \
            libjpeg-turbo-*/jerror.h "$prefix/include/"
        # JUCE's loader includes libjpeg's internal declarations (JPEG_INTERNALS).
        install -m 644 libjpeg-turbo-*/jpegint.h "$prefix/include/"
        # libjpeg declares its boolean only where the Windows headers have not declared theirs yet;
        # JUCE includes it inside a namespace after those headers, where it would find none. Both
        # are unsigned char: declare it always.
        sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* boolean: always unsigned char on Windows */|' \
            "$prefix/include/jconfig.h"
        grep -q '^#if 1 /\* boolean' "$prefix/include/jconfig.h"
        # Written last: the cache is complete when it is there.
        install -m 644 versions "$prefix/"
    )
}

start=$SECONDS
KEY="recipe$RECIPE"
PREFIX="$CACHE/$KEY"
if [ ! -f "$PREFIX/versions" ]; then
    ensure_source_lists
    rm -rf "$PREFIX"
    build_image_libs "$PREFIX"
fi
echo "-- Windows: image libraries ($(tr '\n' ' ' < "$PREFIX/versions")) in $((SECONDS - start)) s"

# --- the plug-in -------------------------------------------------------------------------------------
start=$SECONDS
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DBRIMVALE_MINGW_PREFIX="$PREFIX" -DBRIMVALE_TESTS="$TESTS" -DBRIMVALE_BENCH=OFF
TARGETS=(KorvenBrimvale_VST3 KorvenBrimvale_CLAP KorvenBrimvale_Standalone brimvale-render)
[ "$TESTS" = ON ] && TARGETS+=(brimvale_windows_tests)
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]}"
echo "-- Windows: built in $((SECONDS - start)) s"
