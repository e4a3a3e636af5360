#!/usr/bin/env bash
# By hand, not part of the test command: runs the Ardour group N times in a row, optionally while
# busy loops load every core, and prints each failure, every Ardour crash the harness rode out and
# every export Ardour moved as a whole that a grid test made again.
#
#   tests/ardour/repeat.sh [-n RUNS] [-l] [BUILD_DIR]
#     -n RUNS   how many runs of `ctest -L ardour -j2` (default 30)
#     -l        load every core with a busy loop meanwhile (another build does as well)
#     BUILD_DIR an optimised build with the Ardour tests built (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=30
load=0
while getopts "n:l" option; do
    case "$option" in
        n) runs="$OPTARG" ;;
        l) load=1 ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build="${1:-build/release}"
logs="$build/ardour-repeat"
mkdir -p "$logs"

loaders=()
stop_load() { [ ${#loaders[@]} -eq 0 ] || kill "${loaders[@]}" 2>/dev/null || true; }
trap stop_load EXIT
if [ "$load" -eq 1 ]; then
    for _ in $(seq "$(nproc)"); do
        (while :; do :; done) &
        loaders+=($!)
    done
fi

failed=0
crashes=0
shifts=0
for run in $(seq "$runs"); do
    log="$logs/run-$run.log"
    start=$SECONDS
    if ctest --test-dir "$build" -L ardour -j2 --output-on-failure > "$log" 2>&1; then
        verdict=passed
    else
        verdict=FAILED
        failed=$((failed + 1))
    fi
    # ctest's own log holds every test's output, the passed ones' too: the console shows only the
    # failed ones', and a crash ridden out inside a passing test must still be counted.
    full="$logs/run-$run.full.log"
    cp "$build/Testing/Temporary/LastTest.log" "$full"
    crashed=$(grep -c "Ardour died of signal\|Ardour wrote garbage" "$full" || true)
    moved=$(grep -c "Ardour's export moved the whole render" "$full" || true)
    crashes=$((crashes + crashed))
    shifts=$((shifts + moved))
    echo "run $run: $verdict in $((SECONDS - start)) s, Ardour crashes ridden out: $crashed," \
        "exports moved whole and run again: $moved ($full)"
    if [ "$verdict" = FAILED ]; then
        grep -E "^\s*[0-9]+ - |Failure|kept in" "$log" | sed 's/^/    /' || true
    fi
done
echo "$runs runs: $failed failed; Ardour crashed or wrote garbage $crashes times and was run again;" \
    "its export moved a whole render $shifts times and that render was made again"
[ "$failed" -eq 0 ]
