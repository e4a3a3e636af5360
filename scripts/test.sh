#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite twice:
# an optimised build, and a build under AddressSanitizer + UndefinedBehaviorSanitizer;
# then the plug-in's processor tests (among them its threading test) under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS="${JOBS:-$(nproc)}"

run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$JOBS"
    ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 600
}

echo "== Optimised build =="
run_suite build/release -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BENCH=ON

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_BENCH=OFF \
    -DBRIMVALE_SANITIZE=address,undefined

echo "== ThreadSanitizer build: the plug-in's processor tests =="
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_BENCH=OFF \
    -DBRIMVALE_SANITIZE=thread
cmake --build build/tsan -j "$JOBS" --target brimvale_plugin_tests
ctest --test-dir build/tsan --output-on-failure -j "$JOBS" --timeout 600 \
    -R '^(Processor|BrimvaleProcessor|RealtimeProbe|Blocks/ProcessorSlicing)'
