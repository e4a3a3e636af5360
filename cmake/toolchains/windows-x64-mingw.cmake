# Cross-compiles the tree for Windows x64 with Debian's MinGW-w64 (GCC, POSIX threads, for
# std::thread and std::mutex), as scripts/build-windows.sh does:
#
#   cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows-x64-mingw.cmake \
#       -DBRIMVALE_MINGW_PREFIX=/var/cache/brimvale-mingw/<version>
#
# BRIMVALE_MINGW_PREFIX holds the static libpng and libjpeg that Debian's JUCE uses instead of its
# bundled copies (Debian packages only a MinGW zlib). JUCE's CMake helpers come from Debian's
# native package: their juceaide runs on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BRIMVALE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIMVALE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIMVALE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIMVALE_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW root and the image libraries' prefix only; programs
# (juceaide, the compilers) and CMake packages (JUCE's config) from the build machine as well.
set(BRIMVALE_MINGW_PREFIX "" CACHE PATH "Prefix of the static MinGW image libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${BRIMVALE_MINGW_TRIPLE} ${BRIMVALE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake package")

# Programs and tests built here run under Wine on the build machine, in a Wine prefix (its own
# C: drive and registry) of the build's own, which starts empty like a fresh Windows user's. Quiet:
# Wine reports every missing display driver and unimplemented call on stderr. Without .NET and the
# HTML engine, which nothing here uses: a new prefix would otherwise offer to download them.
find_program(BRIMVALE_WINE wine REQUIRED)
set(BRIMVALE_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The Wine prefix the build's programs run in")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    WINEPREFIX=${BRIMVALE_WINEPREFIX} ${BRIMVALE_WINE})
