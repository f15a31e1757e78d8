#!/usr/bin/env bash
# Installs what is needed, builds, starts the stand-in service with its demo data, writes the
# client's service configuration, prints the demo account and starts the client against it.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the client runs under Xvfb and a
# screenshot of its login dialog is saved instead (demo-login.png, or the path in
# REZMO_DEMO_SCREENSHOT).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
screenshot="${REZMO_DEMO_SCREENSHOT:-$root/demo-login.png}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build"
cmake --build "$build" -j"$(nproc)" --target rezmo rezmo-devserver rezmo-screengrab

work="$(mktemp -d "${TMPDIR:-/tmp}/rezmo-demo.XXXXXX")"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

config="$work/service.ini"
log="$work/devserver.log"
"$build/bin/rezmo-devserver" --demo --data "$work/data" --write-config "$config" >"$log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  grep -q '^ready' "$log" && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$log" >&2; echo "run-demo: the stand-in service did not start" >&2; exit 1; }
  sleep 0.1
done
grep -q '^ready' "$log" || { cat "$log" >&2; echo "run-demo: the stand-in service did not get ready" >&2; exit 1; }

echo "Stand-in service running; sign in with:"
grep -E '^(demo (account|password)|disk-only account)' "$log"
export REZMO_SERVICE_CONFIG="$config"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/bin/rezmo"
else
  echo "No display: running under Xvfb and saving a screenshot of the login dialog to $screenshot"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1/bin/rezmo" & client=$!
    "$1/bin/rezmo-screengrab" "$2"; status=$?
    kill "$client" 2>/dev/null; wait "$client" 2>/dev/null
    exit $status' _ "$build" "$screenshot"
  echo "Screenshot saved: $screenshot"
fi
