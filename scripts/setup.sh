#!/usr/bin/env bash
# Installs the Debian packages the main job (scripts/run.sh) needs: the toolchain and JUCE.
# The test command installs the rest on top (scripts/setup-tests.sh). Idempotent; run as root on
# Debian 12.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  # toolchain
  cmake g++ ninja-build pkg-config
  # JUCE 7.0.5 modules (pulls in ALSA, X11, FreeType, GTK/WebKit and curl headers)
  juce-modules-source libcurl4-openssl-dev
  # LV2's headers: the plug-in reads the host's transport from LV2 atoms
  lv2-dev
)

# shellcheck source=install-packages.sh
source ./install-packages.sh
install_packages "${PACKAGES[@]}"
