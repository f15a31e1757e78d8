#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the client twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in both builds; then the fuzz targets
# for a bounded time each, and the threaded tests under ThreadSanitizer (both with clang).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900
}

echo "== plain build"
run_build build
echo "== sanitizer build"
run_build build-asan -DREZMO_SANITIZE=ON
echo "== fuzz smoke runs"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DREZMO_FUZZ=ON -DREZMO_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target rezmo_fuzz
bash scripts/fuzz-smoke.sh build-fuzz 20
echo "== thread sanitizer build (threaded tests)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DREZMO_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target rezmo_threaded_tests
ctest --test-dir build-tsan -L threads -j "$jobs" --output-on-failure --timeout 900
