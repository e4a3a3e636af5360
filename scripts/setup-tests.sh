#!/usr/bin/env bash
# Installs what the test command needs beyond the main job's packages (scripts/setup.sh, which it
# runs first): the second compiler, test and benchmark libraries, validators, a headless display,
# Ardour, the peer plug-ins and the packaging tools. Idempotent; run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")"

bash ./setup.sh

PACKAGES=(
  # formatting
  clang-format
  # the second compiler (warnings and sanitizers): Clang with its sanitizer runtimes
  clang libclang-rt-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # LV2 validation: lv2_validate comes with lv2-dev (a main-job package) and runs sordi
  sordi
  # headless window tests and screenshots
  xvfb xauth imagemagick x11-utils
  # the plug-in inside a real DAW: Ardour 7, driven headless through its Lua session program
  ardour
  # peer compressors the host-path benchmark compares against
  ardour-lv2-plugins zam-plugins calf-plugins lsp-plugins-lv2
  # release packages (scripts/package.sh) and their checks
  dpkg-dev file lintian desktop-file-utils
)

# shellcheck source=install-packages.sh
source ./install-packages.sh
install_packages "${PACKAGES[@]}"
