#!/bin/sh
# Runs the Standalone application on the (virtual) display this script is started on, waits for
# its window, takes a screenshot of the whole screen and checks the window is up and drawn, with
# its transport bar.
# Usage: standalone_screenshot.sh <standalone executable> <png to write> [command that runs it...]
# (the Windows Standalone runs with Wine's command).
set -u
app="$1"
png="$2"
shift 2
mkdir -p "$(dirname "$png")"
rm -f "$png"

"$@" "$app" &
pid=$!
# The window appears once the editor is built; give a slow machine time.
i=0
while [ $i -lt 40 ]; do
    sleep 0.5
    if xwininfo -root -tree 2>/dev/null | grep -q "KORVEN Brimvale"; then
        break
    fi
    i=$((i + 1))
done
sleep 2
import -window root "$png"
alive=0
kill -0 "$pid" 2>/dev/null && alive=1
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

[ "$alive" -eq 1 ] || { echo "the Standalone exited early"; exit 1; }
xwininfo_found=$i
[ "$xwininfo_found" -lt 40 ] || { echo "no KORVEN Brimvale window appeared"; exit 1; }
[ -s "$png" ] || { echo "no screenshot written"; exit 1; }
# A drawn window is not one flat colour: the screenshot must show many distinct colours.
colours=$(convert "$png" -format %k info:)
echo "screenshot $png with $colours colours"
[ "$colours" -gt 50 ] || { echo "the screenshot is blank"; exit 1; }
# The transport bar above the editor: its background (the window's background darkened, 20/20/20)
# covers a strip the width of the window. The plug-in's own window has no such strip.
bar=$(convert "$png" -fill black +opaque "srgb(20,20,20)" -fill white -opaque "srgb(20,20,20)" \
    -format "%[fx:round(mean*w*h)]" info:)
echo "transport bar pixels: $bar"
[ "$bar" -gt 5000 ] || { echo "no transport bar in the Standalone's window"; exit 1; }
