#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent; run as root on Debian 12.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake g++ ninja-build pkg-config clang-format
  # the second compiler (warnings and sanitizers): Clang with its sanitizer runtimes
  clang libclang-rt-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # JUCE 7.0.5 modules (pulls in ALSA, X11, FreeType, GTK/WebKit and curl headers)
  juce-modules-source libcurl4-openssl-dev
  # LV2 validation (lv2_validate)
  lv2-dev sordi
  # headless window tests and screenshots
  xvfb xauth imagemagick x11-utils
  # the plug-in inside a real DAW: Ardour 7, driven headless through its Lua session program
  ardour
  # peer compressors the host-path benchmark compares against
  ardour-lv2-plugins zam-plugins calf-plugins lsp-plugins-lv2
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
