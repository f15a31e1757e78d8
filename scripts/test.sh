#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the client twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in both builds; then the fuzz targets
# for a bounded time each, and the threaded tests under ThreadSanitizer (both with clang). The
# benchmarks' smoke run, out of the plain ctest run, is a step of its own in the plain build.
# Each later build reuses the plain build's drawing tools and builds only what its step runs.
# Every build treats a compiler warning as an error; the plain suite runs without a network
# (loopback only), as a distribution's clean build runs it; the tests that skipped are listed last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)
root=$(pwd)

# Line tables (-g1) are all that test failures and sanitizer reports need, and build far faster
# than full debug information; the sanitized builds also compile at -O1, as the sanitizers advise.
plain_flags="-O2 -g1 -DNDEBUG"
sanitized_flags="-O1 -g1 -DNDEBUG"

# configure <dir> <compile flags> <cmake options...>
configure() {
  local dir=$1 flags=$2; shift 2
  local generator=()
  # Ninja where the folder is new; a folder configured before keeps its generator.
  [ -e "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DREZMO_WERROR=ON "$@" >/dev/null
}

step() {
  echo "== $1 (at $((SECONDS / 60))m$((SECONDS % 60))s)"
}

# What each suite skipped, printed at the end of the run.
skipped="$(mktemp)"
trap 'rm -f "$skipped"' EXIT

# Twice as many tests as cores: many of them spend much of their time waiting for a server, a
# timer or another process, and none depends on having a core to itself.
# run_suite [--offline] <build dir> <ctest options...>
run_suite() {
  local offline=()
  if [ "$1" = --offline ]; then
    shift
    offline=(offline)
  fi
  local log
  log="$(mktemp)"
  local status=0
  "${offline[@]}" ctest --test-dir "$1" -j "$((jobs * 2))" --output-on-failure --timeout 900 "${@:2}" \
    | tee "$log" || status=$?
  sed -n '/^The following tests did not run:/,/^$/p' "$log" | sed -n 's/^\s*[0-9]* - \(.*\) (Skipped)$/\1/p' |
    sed "s|^|$1: |" >>"$skipped"
  rm -f "$log"
  return "$status"
}

# Runs a command in a network namespace of its own with only loopback up: as root a plain one,
# else one of a user namespace (as root inside it) where the system allows them.
offline() {
  local how=()
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    how=(unshare -n)
  elif unshare -rn true 2>/dev/null; then
    how=(unshare -rn)
  else
    echo "test: no network namespace here; the suite runs with this machine's network" >&2
    "$@"
    return
  fi
  echo "test: in a network namespace of its own (${how[*]}): loopback only"
  "${how[@]}" sh -c 'ip link set lo up && exec "$@"' sh "$@"
}

step "plain build"
configure build "$plain_flags"
cmake --build build -j "$jobs"
run_suite --offline build

step "benchmark smoke run (plain build)"
run_suite --offline build -C bench -L bench

step "sanitizer build"
configure build-asan "$sanitized_flags" -DREZMO_SANITIZE=ON -DREZMO_BUILD_BENCH=OFF -DREZMO_HOST_BUILD="$root/build"
cmake --build build-asan -j "$jobs"
run_suite build-asan

step "fuzz smoke runs"
configure build-fuzz "$sanitized_flags" -DCMAKE_CXX_COMPILER=clang++ -DREZMO_FUZZ=ON -DREZMO_BUILD_TESTS=OFF \
  -DREZMO_HOST_BUILD="$root/build"
cmake --build build-fuzz -j "$jobs" --target rezmo_fuzz
bash scripts/fuzz-smoke.sh build-fuzz 20

step "thread sanitizer build (threaded tests)"
configure build-tsan "$sanitized_flags" -DCMAKE_CXX_COMPILER=clang++ -DREZMO_TSAN=ON -DREZMO_BUILD_BENCH=OFF \
  -DREZMO_HOST_BUILD="$root/build"
cmake --build build-tsan -j "$jobs" --target rezmo_threaded_tests
run_suite build-tsan -L threads
step "install as the README says (default generator, fresh clone)"
bash scripts/check-install.sh
if [ -s "$skipped" ]; then
  echo "== skipped tests (whole tests that ran nothing):"
  sed 's/^/    /' "$skipped"
else
  echo "== skipped tests: none"
fi
step "done"
