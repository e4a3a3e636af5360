#!/usr/bin/env bash
# Sets up the machine, then checks the tree's formatting and the direction of its includes
# (scripts/check-includes.sh), and builds and runs the test suite:
#   1. an optimised GCC build with every test, Ardour's included;
#   2. a Clang build of the whole tree (warnings are errors in our code with either compiler) under
#      AddressSanitizer + UndefinedBehaviorSanitizer, with every test that can run there;
#   3. a ThreadSanitizer build of the test programs that run threads (ctest label "threads");
#   and, after the optimised build, the Windows x64 build cross-compiled with MinGW-w64, its tests run
#   under Wine (scripts/test-windows.sh).
# The optimised build's tests include the release packages (label "package"), built from it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-tests.sh

JOBS="${JOBS:-$(nproc)}"

echo "== Formatting (.clang-format) =="
git ls-files -z '*.cpp' '*.h' ':!third_party' | xargs -0 clang-format --dry-run --Werror

echo "== Include direction (docs/ARCHITECTURE.md, section 1) =="
bash scripts/check-includes.sh

run_suite() {
    local dir="$1"; shift
    local start=$SECONDS
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$JOBS"
    echo "-- $dir: built in $((SECONDS - start)) s"
    start=$SECONDS
    ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600
    echo "-- $dir: tested in $((SECONDS - start)) s"
}

echo "== Optimised build (GCC) =="
run_suite build/release -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_TESTS=ON -DBRIMVALE_BENCH=ON

echo "== Windows x64: MinGW-w64 cross build, its tests under Wine =="
start=$SECONDS
JOBS="$JOBS" bash scripts/test-windows.sh
echo "-- Windows stage: $((SECONDS - start)) s"

echo "== Clang build under AddressSanitizer + UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
CC=clang CXX=clang++ run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_TESTS=ON \
    -DBRIMVALE_BENCH=OFF -DBRIMVALE_SANITIZE=address,undefined

echo "== ThreadSanitizer build: the tests that run threads =="
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_TESTS=ON -DBRIMVALE_BENCH=OFF \
    -DBRIMVALE_SANITIZE=thread
cmake --build build/tsan -j "$JOBS" --target brimvale_thread_tests
ctest --test-dir build/tsan --output-on-failure -j "$JOBS" --timeout 600 -L threads
