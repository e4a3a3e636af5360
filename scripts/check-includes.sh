#!/usr/bin/env bash
# Checks that every quoted #include of our code runs down the layers drawn in docs/ARCHITECTURE.md
# (section 1), and that no two classes include each other. Stops at the first include that does not,
# naming the file, the line and the two layers; exits 0 when every include is in order.
#
#   bash scripts/check-includes.sh [ROOT]    (ROOT: a copy of the tree; the repository by default)
#
# Tests (tests/) may include anything and are not checked; nor is third_party/.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"

# Each layer and the layers it may include besides itself, top to bottom. A layer is the first
# folder of its path that this table names (ui/ has one per subfolder).
declare -A MAY=(
    [tools]="product/Engine ui/Preset ui/Binaries dsp data"
    [product/Plugin]="product/Engine ui/Lv2Client ui/Basics ui/UI ui/Preset ui/LookAndFeel ui/Binaries transport dsp data"
    [ui/Lv2Client]="ui/Basics ui/UI ui/Preset ui/LookAndFeel ui/Binaries transport dsp"
    [ui/Basics]="ui/UI ui/Preset ui/LookAndFeel ui/Binaries transport dsp"
    [ui/UI]="ui/Preset ui/LookAndFeel ui/Binaries transport dsp"
    [ui/Preset]="ui/LookAndFeel ui/Binaries dsp"
    [ui/LookAndFeel]="ui/Binaries dsp"
    [ui/Binaries]=""
    [product/Engine]="dsp"
    [transport]="dsp"
    [dsp]=""
)
# Plain records of ui/Basics that every ui layer may include: they include nothing of ours (checked
# below), so they cannot lead back up.
LEAVES=" ui/Basics/ProductInfo.h ui/Basics/DisplayPacer.h "
# Headers the build generates, and the layer they belong to.
declare -A GENERATED=([FontData.h]=ui/Binaries [ProductData.h]=product/Plugin [BrimvaleFactoryPresets.h]=data)
# Where an include that is not beside its file is looked for (the build's include folders).
SEARCH="dsp ui transport product/Engine product/Plugin"

# Sets LAYER to the layer of a path relative to ROOT (no subshells: the check runs over every line).
layer_of() {
    local path="$1" rest
    case "$path" in
        ui/* | product/*)
            rest="${path#*/}"
            LAYER="${path%%/*}/${rest%%/*}"
            ;;
        *) LAYER="${path%%/*}" ;;
    esac
}

fail() {
    echo "check-includes: $*" >&2
    exit 1
}

# Every quoted include as "file:line:target", resolved against the file's folder, then the search
# folders.
declare -A EDGE
while IFS=: read -r file line text; do
    name="${text#*\"}"
    name="${name%%\"*}"
    layer_of "$file"
    from="$LAYER"
    [[ -v MAY[$from] ]] || fail "$file: its folder is not a layer of docs/ARCHITECTURE.md"
    target=""
    here="${file%/*}/$name"
    if [[ -f "$here" ]]; then
        target="$here"
        [[ "$name" != *..* ]] || target=$(realpath -m --relative-to=. "$here")
    else
        for dir in $SEARCH; do
            if [[ -f "$dir/$name" ]]; then
                target="$dir/$name"
                break
            fi
        done
    fi
    if [[ -z "$target" ]]; then
        [[ -v GENERATED[$name] ]] || fail "$file:$line: \"$name\" is no file of the tree nor a generated header"
        to="${GENERATED[$name]}"
    else
        layer_of "$target"
        to="$LAYER"
        # Two classes that include each other (X.h or X.cpp, Y.h or Y.cpp), where one of the two
        # includes comes from a header: neither class can then be used or built without the other.
        # (Two sources including each other's headers leave both headers free of the other.)
        EDGE["${file%.*}>${target%.*}"]="${EDGE["${file%.*}>${target%.*}"]:-} $file:$line"
        reverse="${EDGE["${target%.*}>${file%.*}"]:-}"
        if [[ "${file%.*}" != "${target%.*}" && -n "$reverse" && ("$file" == *.h || "$reverse" == *.h:*) ]]; then
            fail "$file:$line includes $name, and${reverse} includes back: a cycle"
        fi
        if [[ "$LEAVES" == *" $target "* && "$from" == ui/* ]]; then
            continue
        fi
        if [[ "$LEAVES" == *" $file "* ]]; then
            fail "$file:$line: \"$name\": a shared record of ui/Basics includes nothing of ours"
        fi
    fi
    [[ "$from" == "$to" || " ${MAY[$from]} " == *" $to "* ]] ||
        fail "$file:$line: \"$name\" runs from $from up to $to (docs/ARCHITECTURE.md, section 1)"
done < <(find dsp transport ui product tools \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"')
echo "check-includes: every include runs down the layers"
