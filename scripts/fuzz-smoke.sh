#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on the repository's seed corpus.
# A crash, a leak, a sanitizer report or a timeout fails the run; the input that did it is
# kept in <build-dir>/fuzz-crashes.
#   scripts/fuzz-smoke.sh <build-dir> [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "$1" && pwd)
secs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

targets=(fuzz_answers fuzz_ini fuzz_iconmap fuzz_texts)
# Each target runs on one core; as many run at once as there are cores.
slots=$(nproc)

run_target() {
  local target=$1 corpus=fuzz/corpus/${1#fuzz_}
  mkdir -p "$work/$target"
  # New inputs go to a scratch folder; the repository's corpus is only read. Crash files land
  # in the scratch folder too and are printed below.
  if (cd "$work" && "$build/fuzz/$target" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" "$root/$corpus" \
        >"$work/$target.log" 2>&1); then
    echo 0 >"$work/$target.status"
  else
    echo 1 >"$work/$target.status"
  fi
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

status=0
for target in "${targets[@]}"; do
  echo "== $target: ${secs}s"
  if [ "$(cat "$work/$target.status")" != 0 ]; then
    tail -n 60 "$work/$target.log"
    for crash in "$work/$target"-*; do
      [ -e "$crash" ] || continue
      mkdir -p "$build/fuzz-crashes" && cp "$crash" "$build/fuzz-crashes/"
      echo "-- $build/fuzz-crashes/$(basename "$crash"):"
      od -c "$crash" | head -20
    done
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/$target.log" | tail -n 2
  fi
done
exit $status
