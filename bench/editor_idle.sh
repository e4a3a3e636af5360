#!/bin/bash
# The editor's cost while nothing happens, as a new user would see it: the Standalone application
# under Xvfb with its window open and no audio playing, left alone. Prints the share of one core the
# process used over the measured span (user + system time / wall time), after its window is up and
# it has settled. Then, when it is built, the same for an empty JUCE window (bench/idle/EmptyWindow.cpp):
# JUCE's own floor, which no editor built on it can go below. Run by hand; the test command never
# runs it.
#
# Usage: bench/editor_idle.sh [standalone executable] [seconds, default 20]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/release/product/Plugin/KorvenBrimvale_artefacts/Release/Standalone/KORVEN Brimvale}"
seconds="${2:-20}"
[ -x "$app" ] || { echo "no Standalone at $app (build the target KorvenBrimvale_Standalone)"; exit 1; }
baseline="$here/build/release/bench/brimvale_idle_window"

# Under Xvfb, with a home of its own so that no settings or window state of a person's session take
# part, this script runs itself again.
if [ "${BRIMVALE_IDLE_INNER:-}" != 1 ]; then
    home="$(mktemp -d)"
    trap 'rm -rf "$home"' EXIT
    HOME="$home" BRIMVALE_IDLE_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$app" "$seconds"
    exit
fi

measure() {
    local label="$1" app="$2" title="$3" seconds="$4"
    "$app" &
    local pid=$!
    local i=0
    while [ $i -lt 60 ] && ! xwininfo -root -tree 2>/dev/null | grep -q "$title"; do
        sleep 0.5
        i=$((i + 1))
    done
    [ $i -lt 60 ] || { echo "no window appeared"; kill "$pid"; exit 1; }
    sleep 3 # let start-up work (fonts, first paint, preset scan) finish
    local ticks
    ticks=$(getconf CLK_TCK)
    # Fields 14 and 15 of /proc/<pid>/stat: user and system time in clock ticks (the name in field 2
    # holds a space, so count from the end of it).
    local before after start end
    before=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
    start=$(date +%s.%N)
    sleep "$seconds"
    after=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
    end=$(date +%s.%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
        'BEGIN { printf "%s: %.2f %% of one core over %.1f s (%.2f s of CPU)\n", l, 100 * (a - b) / t / (e - s), e - s, (a - b) / t }'
}
measure "idle editor" "$app" "KORVEN Brimvale" "$seconds"
if [ -x "$baseline" ]; then
    measure "empty JUCE window" "$baseline" "Empty JUCE window" "$seconds"
fi
