#!/bin/bash
# The plug-in's cost inside a real DAW: Ardour 7 (Debian's `ardour`) plays a headless session on its
# dummy backend with our LV2, our VST3 and ACE's stereo compressor on identical noise tracks, at 64-
# and 512-sample cycles, and prints the per-cycle process time of each as Ardour's plug-in DSP load
# window shows it. Ardour's figure covers its whole plug-in call (port mapping and the wrapper's own
# work included), measured with a microsecond clock. Run by hand; the test command never runs it.
#
# Usage: bench/ardour_dsp_load.sh [seconds per measurement, default 20] [build folder, default build/release]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
build="${2:-$here/build/release}"
artefacts="$build/product/Plugin/KorvenBrimvale_artefacts/Release"
lv2="$artefacts/LV2/KORVEN Brimvale.lv2"
vst3="$artefacts/VST3/KORVEN Brimvale.vst3"
[ -d "$lv2" ] && [ -d "$vst3" ] || { echo "build the plug-in first: no bundles in $artefacts"; exit 1; }
command -v ardour7-lua >/dev/null || { echo "Ardour 7 is not installed (scripts/setup-tests.sh installs it)"; exit 1; }

# Ardour's settings, caches and scan results go to a home of its own, never to a person's.
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
    XDG_CACHE_HOME="$root/home/.cache" XDG_STATE_HOME="$root/home/.local/state"
mkdir -p "$HOME/.lv2" "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7"
ln -s "$lv2" "$HOME/.lv2/"
ln -s "$vst3" "$HOME/.vst3/"
# VST3 bundles are found only in the folders the configuration names, once the scanner has described
# them in Ardour's cache.
cat >"$XDG_CONFIG_HOME/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config><Option name="plugin-path-vst3" value="$HOME/.vst3"/></Config></Ardour>
XML
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/KORVEN Brimvale.vst3" \
    >"$root/vst3-scan.log" 2>&1 || { cat "$root/vst3-scan.log"; exit 1; }

echo "Ardour $(ardour7-lua --version 2>/dev/null | head -1), ${seconds} s per cycle size, load: $(cut -d' ' -f1-3 /proc/loadavg)"
for block in 64 512; do
    ardour7-lua "$here/bench/ardour/dsp_load.lua" "$root/session-$block" "$block" "$seconds" \
        "KORVEN Brimvale:LV2" "KORVEN Brimvale:VST3" "ACE Compressor (stereo):LV2" 2>&1 |
        grep '^DSPLOAD' || { echo "Ardour failed at $block-sample cycles"; exit 1; }
done
