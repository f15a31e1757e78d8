#!/usr/bin/env bash
# Runs every benchmark side by side with its baseline, in pairs, and prints a markdown table:
# the median of each side, the median of the per-pair ratios (client / baseline) and the
# larger peak resident memory of each side.
#
#   bash bench/run.sh [--smoke] [--build DIR] [--only "GROUP..."]
#
# --smoke runs each measurement once at its smallest size (CI). --only runs just the groups
# named: transfer, treeload, treenet, rows, icons, foldertree, queue, uploads, tasklist, idle. Sizes
# and pairs can be set:
#   BENCH_PAIRS=3 BENCH_TRANSFER_MIB="64 1024" BENCH_FOLDERS="2000 20000"
#   BENCH_NET_FOLDERS="200 2000" BENCH_RTT_MS="0 20"
#   BENCH_ROWS="1000 5000 20000 50000" BENCH_TREE_FOLDERS="10000 50000" BENCH_IDLE_SECONDS=60
#   BENCH_QUEUE_FILES="1000 10000 100000" BENCH_UPLOAD_FILES="10000" BENCH_TASK_ROWS="100000"
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
smoke=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1 ;;
    --build) build="$2"; shift ;;
    --only) only="$2"; shift ;;
    *) echo "usage: bench/run.sh [--smoke] [--build DIR] [--only \"GROUP...\"]" >&2; exit 2 ;;
  esac
  shift
done
# want GROUP: whether the run includes it.
want() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

if [ "$smoke" -eq 1 ]; then
  pairs=1 transfer_mib="64" folders="2000" rows="1000" tree_folders="1000" idle_seconds=1 queue_files="1000" task_rows="1000"
  net_folders="200" rtts="20"
  upload_files="100"
else
  pairs="${BENCH_PAIRS:-3}"
  transfer_mib="${BENCH_TRANSFER_MIB:-64 1024}"
  folders="${BENCH_FOLDERS:-2000 20000}"
  rows="${BENCH_ROWS:-1000 5000 20000 50000}"
  tree_folders="${BENCH_TREE_FOLDERS:-10000 50000}"
  idle_seconds="${BENCH_IDLE_SECONDS:-60}"
  queue_files="${BENCH_QUEUE_FILES:-1000 10000 100000}"
  net_folders="${BENCH_NET_FOLDERS:-200 2000}"
  rtts="${BENCH_RTT_MS:-0 20}"
  upload_files="${BENCH_UPLOAD_FILES:-10000}"
  task_rows="${BENCH_TASK_ROWS:-100000}"
fi

bin="$build/bin"
for program in rz-bench-net rz-bench-listing rz-bench-idle rz-bench-relay; do
  [ -x "$bin/$program" ] || { echo "run.sh: $bin/$program is missing; build it: cmake --build $build --target $program" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "run.sh: the curl program is missing (scripts/setup.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "run.sh: /usr/bin/time is missing (scripts/setup.sh)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/rezmo-bench.XXXXXX")"
server_pid=""
relay_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=""
}
stop_relay() {
  if [ -n "$relay_pid" ]; then kill "$relay_pid" 2>/dev/null || true; wait "$relay_pid" 2>/dev/null || true; fi
  relay_pid=""
}
cleanup() { stop_relay; stop_server; rm -rf "$work"; }
trap cleanup EXIT

# Every program runs offscreen with a home of its own, never touching the user's data, and reads
# none of the machine's configuration (a qtlogging.ini under the XDG folders, its session bus).
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_CONFIG_DIRS="$work/etc-xdg"
unset DBUS_SESSION_BUS_ADDRESS
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# start_server FOLDERS FILE_BYTES: a fresh stand-in; sets fid and token.
start_server() {
  stop_server
  local dir="$work/server"
  rm -rf "$dir" && mkdir -p "$dir"
  "$bin/rz-bench-net" serve "$dir" "$1" "$2" >"$dir/log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 600); do
    grep -q '^ready' "$dir/log" && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$dir/log" >&2; echo "run.sh: the stand-in did not start" >&2; exit 1; }
    sleep 0.1
  done
  grep -q '^ready' "$dir/log" || { echo "run.sh: the stand-in did not get ready" >&2; exit 1; }
  fid="$(sed -n 's/^fid: //p' "$dir/log")"
  token="$(sed -n 's/^token: //p' "$dir/log")"
  export REZMO_SERVICE_CONFIG="$dir/service.ini"
}

# start_relay DELAY_MS: the latency relay in front of the stand-in's HTTP listener, delaying
# each direction by DELAY_MS; the cloud API requests (the listings) then go through it.
start_relay() {
  stop_relay
  local dir="$work/server" http port
  http="$(sed -n 's/.*:80:127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/service.ini")"
  "$bin/rz-bench-relay" "$http" "$1" >"$work/relay.log" 2>&1 &
  relay_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^ready' "$work/relay.log" && break
    kill -0 "$relay_pid" 2>/dev/null || { cat "$work/relay.log" >&2; echo "run.sh: the relay did not start" >&2; exit 1; }
    sleep 0.05
  done
  port="$(sed -n 's/^port: //p' "$work/relay.log")"
  [ -n "$port" ] || { echo "run.sh: the relay did not get ready" >&2; exit 1; }
  sed "s/:80:127\.0\.0\.1:[0-9]*/:80:127.0.0.1:$port/" "$dir/service.ini" >"$work/relay.ini"
  export REZMO_SERVICE_CONFIG="$work/relay.ini"
}

# measure CMD...: runs it once; sets value (its "result:" line) and rss (peak KiB).
measure() {
  local out="$work/out" rssfile="$work/rss"
  if ! /usr/bin/time -f '%M' -o "$rssfile" "$@" >"$out" 2>"$work/err"; then
    cat "$out" "$work/err" >&2
    echo "run.sh: failed: $*" >&2
    exit 1
  fi
  value="$(sed -n 's/^result: //p' "$out" | tail -n 1)"
  rss="$(tail -n 1 "$rssfile")"
  [ -n "$value" ] || { cat "$out" "$work/err" >&2; echo "run.sh: no result from: $*" >&2; exit 1; }
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

table="$work/table"
printf '| measurement | unit | client | baseline | ratio | client peak RSS | baseline peak RSS | RSS ratio |\n' >"$table"
printf '|---|---|---:|---:|---:|---:|---:|---:|\n' >>"$table"

# pair NAME UNIT "CLIENT CMD" "BASELINE CMD" [PREPARE]: PAIRS runs of each, alternating.
# PREPARE (a shell function name) runs before every single measurement.
pair() {
  local name="$1" unit="$2" client="$3" baseline="$4" prepare="${5:-}"
  local values_c=() values_b=() ratios=() rss_c=0 rss_b=0
  for _ in $(seq 1 "$pairs"); do
    [ -z "$prepare" ] || "$prepare"
    eval "measure $client"; values_c+=("$value"); [ "$rss" -gt "$rss_c" ] && rss_c=$rss
    local vc="$value"
    [ -z "$prepare" ] || "$prepare"
    eval "measure $baseline"; values_b+=("$value"); [ "$rss" -gt "$rss_b" ] && rss_b=$rss
    ratios+=("$(awk -v c="$vc" -v b="$value" 'BEGIN { printf "%.3f", (b > 0) ? c / b : 0 }')")
  done
  local mc mb mr
  mc="$(printf '%s\n' "${values_c[@]}" | median)"
  mb="$(printf '%s\n' "${values_b[@]}" | median)"
  mr="$(printf '%s\n' "${ratios[@]}" | median)"
  awk -v n="$name" -v u="$unit" -v c="$mc" -v b="$mb" -v r="$mr" -v rc="$rss_c" -v rb="$rss_b" 'BEGIN {
    printf "| %s | %s | %.4g | %.4g | %.2f | %.1f MiB | %.1f MiB | %.2f |\n", n, u, c, b, r, rc / 1024, rb / 1024, rc / rb }' >>"$table"
  echo "done: $name" >&2
}

down="$work/down"
mkdir -p "$down"
clean_down() { rm -f "$down"/*; }
# A signed form is good for one upload: a fresh one before every run.
sign_upload() {
  local form=() line
  mapfile -t form < <("$bin/rz-bench-net" upload-form "$upload")
  upload_url="${form[0]}"
  upload_args=()
  for line in "${form[@]:1}"; do upload_args+=(--form-string "$line"); done
  upload_args+=(-F "file=@$upload;filename=$(basename "$upload")")
}

upload="$work/upload.bin"
want transfer || transfer_mib=""
for mib in $transfer_mib; do
  bytes=$((mib * 1024 * 1024))
  start_server 0 "$bytes"
  url="$("$bin/rz-bench-net" download-url "$fid")"
  pair "download $mib MiB vs curl -o" s \
    "\"\$bin/rz-bench-net\" download \"\$url\" \"\$down\"" \
    "curl -sS -o \"\$down/curl.bin\" -w 'result: %{time_total}\n' \"\$url\"" clean_down
  clean_down

  head -c "$bytes" /dev/urandom >"$upload"
  pair "upload $mib MiB vs curl -F" s \
    "\"\$bin/rz-bench-net\" upload \"\$upload\"" \
    "curl -sS -o /dev/null -H 'Expect:' -w 'result: %{time_total}\n' \"\${upload_args[@]}\" \"\$upload_url\"" \
    sign_upload
  rm -f "$upload"
done

want treeload || folders=""
for count in $folders; do
  start_server "$count" 0
  pair "tree load, $count folders vs bare libcurl loop" s \
    "\"\$bin/rz-bench-net\" tree client -" "\"\$bin/rz-bench-net\" tree bare \"\$token\""
done
stop_server

# The sign-in tree load over a network: the client and the bare loop through the relay, against
# the bounds of one listing per round trip (requests x RTT) and of IN_FLIGHT listings per round
# trip (requests x RTT / IN_FLIGHT). Its own table: the bounds are computed, not run.
net_table="$work/net_table"
in_flight=""
want treenet || net_folders=""
for count in $net_folders; do
  start_server "$count" 0
  requests=$((count + 1))  # the root and every folder
  for rtt in $rtts; do
    # No delay is plain loopback, as the tree load group measures it.
    if [ "$rtt" = 0 ]; then
      export REZMO_SERVICE_CONFIG="$work/server/service.ini"
    else
      start_relay "$(awk -v r="$rtt" 'BEGIN { print r / 2 }')"
    fi
    values_c=() values_b=()
    for _ in $(seq 1 "$pairs"); do
      measure "$bin/rz-bench-net" tree client -; values_c+=("$value")
      in_flight="$(sed -n 's/^in flight: //p' "$work/out")"
      measure "$bin/rz-bench-net" tree bare "$token"; values_b+=("$value")
    done
    mc="$(printf '%s\n' "${values_c[@]}" | median)"
    mb="$(printf '%s\n' "${values_b[@]}" | median)"
    awk -v n="$count" -v q="$requests" -v rtt="$rtt" -v c="$mc" -v b="$mb" -v f="$in_flight" 'BEGIN {
      seq = q * rtt / 1000; par = seq / f
      printf "| tree load, %d folders, %g ms RTT | %d | %.4g | %.4g | %.4g | %.4g | %s |\n", n, rtt, q, c, b, seq, par,
        (par > 0) ? sprintf("%.2f", c / par) : "-" }' >>"$net_table"
    echo "done: tree load, $count folders, $rtt ms RTT" >&2
    stop_relay
  done
done
stop_server

row_counts="$rows" icon_counts="$rows"
want rows || row_counts=""
want icons || icon_counts=""
for count in $row_counts; do
  pair "row listing, $count rows vs bare Qt fill" s \
    "\"\$bin/rz-bench-listing\" rows client $count" "\"\$bin/rz-bench-listing\" rows bare $count"
done
for count in $icon_counts; do
  pair "icon listing, $count icons vs bare Qt icon view" s \
    "\"\$bin/rz-bench-listing\" icons client $count" "\"\$bin/rz-bench-listing\" icons bare $count"
done
want foldertree || tree_folders=""
for count in $tree_folders; do
  pair "folder tree build, $count folders vs bare QTreeWidget" s \
    "\"\$bin/rz-bench-listing\" tree client $count" "\"\$bin/rz-bench-listing\" tree bare $count"
done

# make_local_tree DIR FILES: empty files in folders of 1,000, as a picked folder would hold.
make_local_tree() {
  local dir="$1" left="$2" n=0
  rm -rf "$dir" && mkdir -p "$dir"
  while [ "$left" -gt 0 ]; do
    n=$((n + 1))
    local count=$((left < 1000 ? left : 1000))
    mkdir "$dir/folder$n"
    (cd "$dir/folder$n" && seq -f 'file%g.txt' 1 "$count" | xargs touch)
    left=$((left - count))
  done
}
want queue || queue_files=""
for count in $queue_files; do
  local_tree="$work/local/picked"
  make_local_tree "$local_tree" "$count"
  pair "upload queueing, $count local files vs bare QDirIterator walk" s \
    "\"\$bin/rz-bench-listing\" queue client \"\$local_tree\"" "\"\$bin/rz-bench-listing\" queue bare \"\$local_tree\""
  rm -rf "$work/local"
done

# Small files in one folder, uploaded through the client's queue and workers with the task panel
# hidden, against the same requests in a bare loop. A fresh stand-in for every run.
want uploads || upload_files=""
fresh_server() { start_server 0 0; }
for count in $upload_files; do
  small="$work/local/small"
  rm -rf "$small" && mkdir -p "$small"
  for n in $(seq 1 "$count"); do printf '%0100d' "$n" >"$small/file$n.bin"; done
  pair "upload of $count queued 100-byte files, panel shown, vs bare request loop" s \
    "\"\$bin/rz-bench-listing\" uploadsshown client \"\$small\"" "\"\$bin/rz-bench-listing\" uploads bare \"\$small\"" \
    fresh_server
  pair "upload of $count queued 100-byte files, panel hidden, vs bare request loop" s \
    "\"\$bin/rz-bench-listing\" uploads client \"\$small\"" "\"\$bin/rz-bench-listing\" uploads bare \"\$small\"" \
    fresh_server
  stop_server
  rm -rf "$work/local"
done

# The upload list: filled with queued tasks (target: 100,000 rows within 2 s), and one refresh
# with nothing changed, which fails the run if it lays out or draws anything again.
want tasklist || task_rows=""
for count in $task_rows; do
  pair "upload list fill, $count rows vs bare Qt model" s \
    "\"\$bin/rz-bench-listing\" tasks client $count" "\"\$bin/rz-bench-listing\" tasks bare $count"
  pair "upload list refresh, nothing changed, $count rows vs bare map copy and row walk" s \
    "\"\$bin/rz-bench-listing\" taskrefresh client $count" "\"\$bin/rz-bench-listing\" taskrefresh bare $count"
done

if want idle; then
  start_server 200 0
  pair "idle CPU over ${idle_seconds} s vs bare Qt window" "% of a core" \
    "\"\$bin/rz-bench-idle\" client $idle_seconds" "\"\$bin/rz-bench-idle\" bare $idle_seconds"
  stop_server
fi

echo
echo "Pairs: $pairs; $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
cat "$table"
if [ -s "$net_table" ]; then
  echo
  printf '| measurement | requests | client | bare libcurl loop | requests x RTT | requests x RTT / %s | client / bound |\n' "$in_flight"
  printf '|---|---:|---:|---:|---:|---:|---:|\n'
  cat "$net_table"
fi
