#!/usr/bin/env bash
# The release packages, end to end: builds them with scripts/package.sh from the finished build,
# unpacks the .deb with dpkg -x into a scratch root and the archive into a scratch HOME, and checks
# what a producer gets: the files in their places, dependencies, lintian, lv2_validate, the
# renderer running the demo through the unpacked VST3 and LV2, and install.sh / --uninstall.
#
# Usage: PackageTest.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail

source_dir="$1"
build_dir="$2"
version="$3"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/brimvale-package-test-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

failures=0
check() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok   - $what"
    else
        echo "FAIL - $what"
        failures=$((failures + 1))
    fi
}

# Whether text $1 holds each of the texts after it.
holds() {
    local text="$1" part
    shift
    for part in "$@"; do
        [[ "$text" == *"$part"* ]] || return 1
    done
}

# Succeeds when the command fails.
fails() { ! "$@"; }

# Runs the command without its output.
quietly() { "$@" >/dev/null; }

# Every file (and link) under a folder with its contents' checksum, relative paths sorted.
snapshot() {
    (cd "$1" && find . \( -type f -o -type l \) -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
     find . -type d | LC_ALL=C sort)
}

echo "== Building the packages =="
BUILD="$build_dir" bash "$source_dir/scripts/package.sh"
deb="$build_dir/packages/korven-brimvale_${version}_amd64.deb"
archive="$build_dir/packages/korven-brimvale-${version}-linux-x86_64.tar.gz"
if [ ! -f "$deb" ] || [ ! -f "$archive" ]; then
    echo "FAIL - packages not named as expected"
    exit 1
fi

echo "== The .deb =="
root="$scratch/root"
dpkg -x "$deb" "$root"
expected_files=(
    "lib/vst3/KORVEN Brimvale.vst3/Contents/x86_64-linux/KORVEN Brimvale.so"
    "lib/lv2/KORVEN Brimvale.lv2/manifest.ttl"
    "lib/clap/KORVEN Brimvale.clap"
    "bin/korven-brimvale"
    "bin/brimvale-render"
    "share/applications/korven-brimvale.desktop"
    "share/icons/hicolor/scalable/apps/korven-brimvale.svg"
    "share/man/man1/brimvale-render.1.gz"
    "share/doc/korven-brimvale/copyright"
    "share/doc/korven-brimvale/README.md"
)
for file in "${expected_files[@]}"; do
    check "deb has /usr/$file" test -f "$root/usr/$file"
done
check "deb installs under /usr only, nothing but bin, lib and share" \
    test "$(cd "$root" && find . -mindepth 1 -maxdepth 2 -type d | LC_ALL=C sort | tr '\n' ' ')" = \
    "./usr ./usr/bin ./usr/lib ./usr/share "
check "deb's programs are executable" test -x "$root/usr/bin/korven-brimvale" -a -x "$root/usr/bin/brimvale-render"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "     Depends: $depends"
check "deb's dependencies were computed (libc6, libcurl, libfreetype)" \
    holds "$depends" libc6 libcurl libfreetype
check "the menu entry is valid" desktop-file-validate "$root/usr/share/applications/korven-brimvale.desktop"

echo "== lintian =="
# Lintian refuses to judge a package as root unless told it may.
check "lintian reports no error or warning (overrides are explained in the README)" \
    lintian --allow-root --fail-on error,warning -I "$deb" >"$scratch/lintian.txt"
cat "$scratch/lintian.txt"
# Its informational tags too: every binary is built with Debian's hardening (dpkg-buildflags).
check "lintian finds Debian's hardening in every binary" fails grep -q 'hardening-' "$scratch/lintian.txt"

echo "== lv2_validate =="
# The packaged bundle must validate exactly as the built one, whose report the host tests compare
# with JUCE's known errors. lv2_validate splits its arguments at spaces: links without spaces.
validate() {
    local bundle="$1" link="$scratch/validate-$2.lv2"
    ln -s "$bundle" "$link"
    # It exits with an error for JUCE's known errors: the report is what counts.
    { lv2_validate "$link"/*.ttl 2>&1 || true; } | sed -E "s|$link|BUNDLE|g"
}
packaged_report="$(validate "$root/usr/lib/lv2/KORVEN Brimvale.lv2" packaged)"
built_lv2="$(dirname "$(find "$build_dir/product" -path '*/LV2/KORVEN Brimvale.lv2/manifest.ttl' | head -1)")"
built_report="$(validate "$built_lv2" built)"
check "lv2_validate reads the packaged bundle" holds "$packaged_report" "Found "
check "lv2_validate has its helpers (sordi)" fails holds "$packaged_report" "not found"
check "lv2_validate reports nothing beyond the built bundle's known errors" \
    test "$packaged_report" = "$built_report"

echo "== The renderer from the unpacked .deb =="
# A scratch HOME with no plug-ins: the LV2 must come from the unpacked root, not from ~/.lv2.
render_home="$scratch/render-home"
mkdir -p "$render_home"
for format in vst3 lv2; do
    out="$scratch/demo-$format.wav"
    log="$scratch/render-$format.log"
    HOME="$render_home" "$root/usr/bin/brimvale-render" --format "$format" --out "$out" >"$log" 2>&1 || cat "$log"
    check "renders the demo through the unpacked ${format^^}" test -s "$out"
    check "the ${format^^} it loaded is the unpacked one" grep -qF "$root/usr/lib/$format/KORVEN Brimvale.$format" "$log"
done

echo "== The archive =="
home="$scratch/home"
mkdir -p "$home/Downloads" "$home/.local/bin" "$home/.vst3"
echo "the user's own" >"$home/.local/bin/their-tool"
tar -xzf "$archive" -C "$home/Downloads"
unpacked="$home/Downloads/korven-brimvale-${version}-linux-x86_64"
check "archive holds install.sh" test -x "$unpacked/install.sh"
check "archive holds the same files as the .deb" \
    diff <(cd "$root/usr" && find . -type f | LC_ALL=C sort) \
    <(cd "$unpacked" && find . -type f ! -name install.sh | LC_ALL=C sort)
HOME="$render_home" "$unpacked/bin/brimvale-render" --out "$scratch/archive-demo.wav" >"$scratch/archive-render.log" 2>&1 ||
    cat "$scratch/archive-render.log"
check "the archive's renderer loads the archive's VST3" grep -qF "$unpacked/lib/vst3/" "$scratch/archive-render.log"

echo "== install.sh =="
before="$(snapshot "$home")"
HOME="$home" "$unpacked/install.sh"
for target in ".vst3/KORVEN Brimvale.vst3/Contents/x86_64-linux/KORVEN Brimvale.so" \
    ".lv2/KORVEN Brimvale.lv2/manifest.ttl" ".clap/KORVEN Brimvale.clap" ".local/bin/korven-brimvale" \
    ".local/bin/brimvale-render" ".local/share/applications/korven-brimvale.desktop" \
    ".local/share/icons/hicolor/scalable/apps/korven-brimvale.svg"; do
    check "installed ~/$target" test -f "$home/$target"
done
check "the menu entry runs the installed program" \
    grep -qxF "Exec=\"$home/.local/bin/korven-brimvale\"" "$home/.local/share/applications/korven-brimvale.desktop"
check "installing again updates in place" env HOME="$home" "$unpacked/install.sh"
HOME="$home" "$unpacked/install.sh" --uninstall
check "install then --uninstall leaves HOME as it was" test "$(snapshot "$home")" = "$before"

echo "== install.sh in folders with unusual names =="
# Whether the installed menu entry, launched as desktops launch it (GLib's gio), starts the installed
# program: a stand-in for it, put in its place for the while, writes down its own path.
entry_starts_program() {
    local odd_home="$1" program="$1/.local/bin/korven-brimvale" launched="$scratch/launched"
    mv "$program" "$scratch/standalone"
    printf '#!/bin/sh\nprintf "%%s\\n" "$0" >"%s"\n' "$launched" >"$program"
    chmod +x "$program"
    rm -f "$launched"
    gio launch "$odd_home/.local/share/applications/korven-brimvale.desktop" 2>&1 || true
    for _ in $(seq 50); do [ -s "$launched" ] && break; sleep 0.1; done
    mv "$scratch/standalone" "$program"
    [ "$(cat "$launched" 2>/dev/null)" = "$program" ]
}
for name in "with space" "rock&roll" "pipe|d" 'back\slash'; do
    odd="$scratch/odd/$name/home"
    mkdir -p "$odd"
    before="$(snapshot "$odd")"
    check "install.sh in '$name'" quietly env HOME="$odd" "$unpacked/install.sh"
    check "the menu entry is valid in '$name'" desktop-file-validate "$odd/.local/share/applications/korven-brimvale.desktop"
    check "the menu entry starts the program in '$name'" entry_starts_program "$odd"
    recorded="$(grep '^f ' "$odd/.local/share/korven-brimvale/installed-files" | cut -c68- | LC_ALL=C sort)"
    check "the record lists every file installed in '$name'" test "$recorded" = "$(printf '%s\n' \
        "$odd/.clap/KORVEN Brimvale.clap" "$odd/.local/bin/brimvale-render" "$odd/.local/bin/korven-brimvale" \
        "$odd/.local/share/applications/korven-brimvale.desktop" \
        "$odd/.local/share/icons/hicolor/scalable/apps/korven-brimvale.svg" "$odd/.lv2/KORVEN Brimvale.lv2" \
        "$odd/.vst3/KORVEN Brimvale.vst3" | LC_ALL=C sort)"
    check "installing again in '$name'" quietly env HOME="$odd" "$unpacked/install.sh"
    check "--uninstall in '$name'" quietly env HOME="$odd" "$unpacked/install.sh" --uninstall
    check "and leaves '$name' as it was" test "$(snapshot "$odd")" = "$before"
done

echo "== install.sh refuses what is not its own =="
echo "another plug-in" >"$home/.vst3/KORVEN Brimvale.vst3"
before="$(snapshot "$home")"
check "install refuses a target it did not install" fails env HOME="$home" "$unpacked/install.sh" 2>"$scratch/refusal"
check "and says which" grep -qF "$home/.vst3/KORVEN Brimvale.vst3" "$scratch/refusal"
check "and changes nothing" test "$(snapshot "$home")" = "$before"
rm "$home/.vst3/KORVEN Brimvale.vst3"
HOME="$home" "$unpacked/install.sh" >/dev/null
echo "edited by the user" >>"$home/.local/bin/brimvale-render"
before="$(snapshot "$home")"
check "--uninstall refuses a target changed since it was installed" \
    fails env HOME="$home" "$unpacked/install.sh" --uninstall
check "and removes nothing" test "$(snapshot "$home")" = "$before"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all package checks passed"
