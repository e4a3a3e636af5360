#!/usr/bin/env bash
# The Windows build's tests that run its programs under Wine (tests/windows/CMakeLists.txt registers
# them). BRIMVALE_WINE is the command that runs a Windows program (the build's emulator: Wine, with
# the build's own prefix).
#
#   windows_tests.sh validator <validator.exe> <bundle.vst3>
#   windows_tests.sh render <linux renderer> <render comparison> <brimvale-render.exe> <bundle.vst3> <folder>
#   windows_tests.sh standalone <KORVEN Brimvale.exe> <screenshot.png>
#   windows_tests.sh installer <source folder> <Windows build folder>
set -euo pipefail
read -r -a wine <<< "${BRIMVALE_WINE:?BRIMVALE_WINE names the command that runs Windows programs}"

# A file's path as a Windows program under Wine sees it (the build machine's root is drive Z:).
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

validator() {
    local validator="$1" bundle log
    bundle="$(realpath "$2")"
    log="$(mktemp)"
    trap 'rm -f "$log"' RETURN
    # The validator prints every test and, last, the counts; it fails when any test does.
    local status=0
    "${wine[@]}" "$validator" "$(windows_path "$bundle")" >"$log" 2>&1 || status=$?
    grep -iE 'error|failed' "$log" | grep -v ' 0 tests failed' | tail -n 40 || true
    local result
    result="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" | tail -n 1)"
    echo "validator under Wine: ${result:-no result line} (exit status $status)"
    [ "$status" -eq 0 ] && [[ "$result" =~ ^Result:\ [1-9][0-9]*\ tests\ passed,\ 0\ tests\ failed ]]
}

render() {
    local linux_render="$1" compare="$2" windows_render="$3" bundle out="$5"
    bundle="$(realpath "$4")"
    rm -rf "$out"
    mkdir -p "$out"
    # The built-in demo, through each build's own VST3, the same job on both.
    "$linux_render" --out "$out/linux.wav" --kick-out "$out/linux-kick.wav" > "$out/linux.txt"
    "${wine[@]}" "$windows_render" --plugin "$(windows_path "$bundle")" \
        --out "$(windows_path "$out/windows.wav")" --kick-out "$(windows_path "$out/windows-kick.wav")" \
        > "$out/windows.txt"
    "$compare" "$out/linux.wav" "$out/windows.wav" "$out/linux-kick.wav" "$out/windows-kick.wav" -90
}

standalone() {
    local app="$1" png="$2"
    # The Linux Standalone's screenshot test, with the program run under Wine on a display of its own.
    local here
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    # Wine's desktop takes its display from the first program of the prefix's session: one started
    # without a display (a test run headless, a build step) leaves none for the window. The session
    # is ended first, so that it starts again here with the display (the test runs alone).
    WINEPREFIX="$(wine_prefix)" wineserver -k 2>/dev/null || true
    local status=0
    xvfb-run -a -s "-screen 0 1280x800x24" \
        "$here/../editor/standalone_screenshot.sh" "$app" "$png" "${wine[@]}" || status=$?
    # The Wine server outlives the program it ran; stop it with the display gone.
    WINEPREFIX="$(wine_prefix)" wineserver -k 2>/dev/null || true
    return "$status"
}

installer() {
    local source_dir="$1" build="$2"
    BUILD="$build" bash "$source_dir/scripts/package.sh" --windows
    local zip setup
    zip="$(echo "$build"/packages/korven-brimvale-*-windows-x64.zip)"
    setup="$(echo "$build"/packages/korven-brimvale-*-windows-x64-setup.exe)"
    local name
    name="$(basename "$zip" .zip)"

    failures=0
    check() {
        local what="$1"
        shift
        if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
    }
    absent() { [ ! -e "$1" ]; }

    local listing
    listing="$(unzip -Z1 "$zip")"
    for entry in "KORVEN Brimvale.vst3/Contents/x86_64-win/KORVEN Brimvale.vst3" "KORVEN Brimvale.clap" \
        "KORVEN Brimvale.exe" "brimvale-render.exe" "README.txt" "docs/README.md" "docs/LICENSE"; do
        check "the zip holds $entry" grep -qxF "$name/$entry" <<<"$listing"
    done

    # A Wine prefix of its own, made afresh: a machine the plug-in was never installed on.
    local prefix="$build/wine-installer"
    rm -rf "$prefix"
    local run=()
    for word in "${wine[@]}"; do
        case "$word" in WINEPREFIX=*) run+=("WINEPREFIX=$prefix") ;; *) run+=("$word") ;; esac
    done
    [[ " ${run[*]} " == *" WINEPREFIX=$prefix "* ]] || run=(env "WINEPREFIX=$prefix" "${run[@]}")
    local c="$prefix/drive_c"
    local common="$c/Program Files/Common Files" program="$c/Program Files/KORVEN/Brimvale"
    local menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/KORVEN"

    check "the installer runs silently" "${run[@]}" "$setup" /S
    WINEPREFIX="$prefix" wineserver -w
    check "the VST3 is in Common Files\\VST3" \
        test -f "$common/VST3/KORVEN Brimvale.vst3/Contents/x86_64-win/KORVEN Brimvale.vst3"
    check "the CLAP is in Common Files\\CLAP" test -f "$common/CLAP/KORVEN Brimvale.clap"
    for file in "KORVEN Brimvale.exe" brimvale-render.exe README.txt docs/README.md Uninstall.exe; do
        check "$file is in Program Files\\KORVEN\\Brimvale" test -f "$program/$file"
    done
    check "the Start menu has the Standalone" test -f "$menu/KORVEN Brimvale.lnk"
    # The installed renderer finds the installed VST3 by itself.
    "${run[@]}" "$program/brimvale-render.exe" --out 'C:\demo.wav' >"$build/installed-render.txt" 2>&1 || true
    check "the installed renderer renders through the installed VST3" \
        grep -qF 'Common Files\VST3\KORVEN Brimvale.vst3' "$build/installed-render.txt"
    rm -f "$c/demo.wav"

    # The uninstaller hands over to a copy of itself and returns; the Wine server waits for that.
    check "the uninstaller runs silently" "${run[@]}" "$program/Uninstall.exe" /S
    WINEPREFIX="$prefix" wineserver -w
    check "the VST3 is gone" absent "$common/VST3/KORVEN Brimvale.vst3"
    check "the CLAP is gone" absent "$common/CLAP/KORVEN Brimvale.clap"
    check "the program folder is gone" absent "$c/Program Files/KORVEN"
    check "the Start-menu entry is gone" absent "$menu"
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    echo "installer checks: $failures failed"
    [ "$failures" -eq 0 ]
}

# The prefix the Wine command names (WINEPREFIX=...), or Wine's default.
wine_prefix() {
    local word
    for word in "${wine[@]}"; do
        case "$word" in WINEPREFIX=*) echo "${word#WINEPREFIX=}"; return ;; esac
    done
    echo "${WINEPREFIX:-$HOME/.wine}"
}

command="$1"
shift
case "$command" in
    validator | render | standalone | installer) "$command" "$@" ;;
    *) echo "unknown test: $command" >&2; exit 2 ;;
esac
