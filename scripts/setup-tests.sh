#!/usr/bin/env bash
# Installs what the test command needs beyond the main job's packages (scripts/setup.sh, which it
# runs first): the second compiler, test and benchmark libraries, validators, a headless display,
# Ardour and Qtractor, the peer plug-ins and the packaging tools. Idempotent; run as root on Debian 12.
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
  # and inside Qtractor, played in real time on JACK's dummy driver; the JACK and ALSA headers build
  # the tests' JACK client and Qtractor's ALSA sequencer stand-in
  qtractor jackd2 libjack-jackd2-dev libasound2-dev
  # peer compressors the host-path benchmark compares against
  ardour-lv2-plugins zam-plugins calf-plugins lsp-plugins-lv2
  # release packages (scripts/package.sh) and their checks
  dpkg-dev file lintian desktop-file-utils
  # the menu entry started as desktops start it (gio launch), in the install.sh tests
  libglib2.0-bin
)

# shellcheck source=install-packages.sh
source ./install-packages.sh
install_packages "${PACKAGES[@]}"
