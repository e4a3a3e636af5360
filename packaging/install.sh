#!/usr/bin/env bash
# Installs KORVEN Brimvale from this folder into the current user's own folders, where hosts and
# the desktop find it without root:
#   ~/.vst3, ~/.lv2, ~/.clap                      the plug-ins
#   ~/.local/bin                                  korven-brimvale (Standalone), brimvale-render
#   ~/.local/share/applications, .../icons        the menu entry and its icon
# It records what it put there (and every folder it had to make) in
# ~/.local/share/korven-brimvale/installed-files; "install.sh --uninstall" removes exactly those.
# It refuses, and changes nothing, when one of its targets exists and is not one it installed.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
home="${HOME:?HOME is not set}"
entry="$home/.local/share/applications/korven-brimvale.desktop"
record_dir="$home/.local/share/korven-brimvale"
manifest="$record_dir/installed-files"

# source in this folder -> target under HOME
sources=(
    "lib/vst3/KORVEN Brimvale.vst3"
    "lib/lv2/KORVEN Brimvale.lv2"
    "lib/clap/KORVEN Brimvale.clap"
    "bin/korven-brimvale"
    "bin/brimvale-render"
    "share/applications/korven-brimvale.desktop"
    "share/icons/hicolor/scalable/apps/korven-brimvale.svg"
)
targets=(
    "$home/.vst3/KORVEN Brimvale.vst3"
    "$home/.lv2/KORVEN Brimvale.lv2"
    "$home/.clap/KORVEN Brimvale.clap"
    "$home/.local/bin/korven-brimvale"
    "$home/.local/bin/brimvale-render"
    "$entry"
    "$home/.local/share/icons/hicolor/scalable/apps/korven-brimvale.svg"
)

fail() {
    echo "install.sh: $*" >&2
    exit 1
}

# The record has a line "d FOLDER" per folder it made and "f SUM PATH" per file or bundle it
# installed, SUM being the SHA-256 of its contents: a path is ours while it still holds them.
contents_sum() {
    (cd "$(dirname "$1")" && find "$(basename "$1")" -type f -print0 | LC_ALL=C sort -z |
        xargs -0 sha256sum | sha256sum | cut -c1-64)
}

recorded_paths() {
    grep '^f ' "$manifest" | cut -c68-
}

is_ours() {
    [ -f "$manifest" ] || return 1
    local sum
    # The path reaches awk through the environment: -v would read its backslashes as escapes.
    sum="$(path="$1" awk 'substr($0, 1, 2) == "f " && substr($0, 68) == ENVIRON["path"] { print substr($0, 3, 64) }' "$manifest")"
    [ -n "$sum" ] && [ "$sum" = "$(contents_sum "$1")" ]
}

# Removes what the record lists: files and bundles first, then the folders we made, innermost
# first; a folder that now holds anything else (the user's own files) stays.
remove_recorded() {
    local folders path dir
    folders="$(grep '^d ' "$manifest" | sed 's/^d //' | tac)" || true
    while IFS= read -r path; do
        rm -rf -- "$path"
    done < <(recorded_paths)
    rm -f -- "$manifest"
    while IFS= read -r dir; do
        [ -n "$dir" ] && { rmdir -- "$dir" 2>/dev/null || true; }
    done <<<"$folders"
}

# Makes `dir` and its missing parents, adding each one made to `made` (outermost first) and, once
# the record is being written, to the record.
made=()
recording=0
make_dir() {
    local dir="$1" missing=()
    while [ ! -d "$dir" ]; do
        [ -e "$dir" ] && fail "'$dir' exists and is not a folder"
        missing=("$dir" "${missing[@]}")
        dir="$(dirname "$dir")"
    done
    for dir in "${missing[@]}"; do
        mkdir -- "$dir"
        made+=("$dir")
        [ "$recording" -eq 0 ] || printf 'd %s\n' "$dir" >>"$manifest"
    done
}

# The menu entry's Exec value that runs `program`: in double quotes, with \ " ` $ escaped by a
# backslash and % doubled (the desktop entry format's quoting), then every backslash doubled
# once more, as in every string value of the file. Any folder name, spaces and & | \ included,
# then reaches the program unchanged; nothing of it is read as a pattern or a command.
desktop_exec() {
    local s="$1"
    s="${s//\\/\\\\}"
    s="${s//\"/\\\"}"
    s="${s//\`/\\\`}"
    s="${s//\$/\\\$}"
    s="${s//%/%%}"
    s="${s//\\/\\\\}"
    printf '"%s"' "$s"
}

case "${1:-}" in
    --uninstall)
        [ -f "$manifest" ] || fail "nothing to uninstall: no record of an installation at '$manifest'"
        while IFS= read -r path; do
            if [ -e "$path" ] && ! is_ours "$path"; then
                fail "'$path' was changed since it was installed: it is no longer ours, so nothing was removed. Move it away first."
            fi
        done < <(recorded_paths)
        remove_recorded
        echo "KORVEN Brimvale removed from $home."
        exit 0
        ;;
    "") ;;
    -h | --help)
        sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) fail "unknown option '$1' (use --uninstall, or nothing to install)" ;;
esac

# Check everything before touching anything. The record holds one path a line.
[[ "$home" != *$'\n'* ]] || fail "HOME holds a line break: install into another folder"
for i in "${!sources[@]}"; do
    [ -e "$here/${sources[$i]}" ] || fail "'${sources[$i]}' is missing from '$here'"
    if [ -e "${targets[$i]}" ] || [ -L "${targets[$i]}" ]; then
        is_ours "${targets[$i]}" ||
            fail "'${targets[$i]}' exists and was not installed by this script: move it away first. Nothing was changed."
    fi
done

# A second installation is an update: the first one goes, the folders it made stay recorded.
if [ -f "$manifest" ]; then
    mapfile -t made < <(grep '^d ' "$manifest" | sed 's/^d //')
    while IFS= read -r path; do
        if [ -e "$path" ] && ! is_ours "$path"; then
            fail "'$path' was changed since it was installed: move it away first. Nothing was changed."
        fi
    done < <(recorded_paths)
    while IFS= read -r path; do
        rm -rf -- "$path"
    done < <(recorded_paths)
fi
# The record's own folder is made first, so that it is the last to go. The record is written as the
# files go in: whatever stops the installation part way, it lists everything put in place, so that
# installing again and --uninstall find them.
make_dir "$record_dir"
for dir in "${made[@]}"; do printf 'd %s\n' "$dir"; done >"$manifest"
recording=1

for i in "${!sources[@]}"; do
    make_dir "$(dirname "${targets[$i]}")"
    if [ "${targets[$i]}" = "$entry" ]; then
        # The menu entry runs the program by its full path: ~/.local/bin is not on every PATH.
        while IFS= read -r line || [ -n "$line" ]; do
            if [ "$line" = "Exec=korven-brimvale" ]; then
                line="Exec=$(desktop_exec "$home/.local/bin/korven-brimvale")"
            fi
            printf '%s\n' "$line"
        done <"$here/${sources[$i]}" >"$entry"
    else
        cp -R -- "$here/${sources[$i]}" "${targets[$i]}"
    fi
    printf 'f %s %s\n' "$(contents_sum "${targets[$i]}")" "${targets[$i]}" >>"$manifest"
done

echo "KORVEN Brimvale installed: VST3 in $home/.vst3, LV2 in $home/.lv2, CLAP in $home/.clap,"
echo "programs in $home/.local/bin. Rescan plug-ins in your host. To remove it: $0 --uninstall"
