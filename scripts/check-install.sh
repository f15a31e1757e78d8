#!/usr/bin/env bash
# Runs the README's install commands exactly as written, on a fresh clone of this checkout's
# last commit and with CMake's default generator, into a throwaway home folder (so "~/.local"
# lands there); then starts the installed program from another folder and waits for its login
# dialog on a virtual display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/rezmo-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The indented lines of the README's "## Install" section are its commands.
commands="$(sed -n '/^## Install$/,/^## /p' "$root/README.md" | sed -n 's/^    //p')"
[ -n "$commands" ] || { echo "check-install: no commands under '## Install' in README.md" >&2; exit 1; }
echo "check-install: running the README's install commands:"
printf '    %s\n' "$commands"

git clone -q "$root" "$work/clone"
mkdir -p "$work/home"
(cd "$work/clone" && HOME="$work/home" bash -euo pipefail -c "$commands")

prefix="$work/home/.local"
for f in bin/rezmo bin/iconXml/FileExt.xml share/applications/rezmo.desktop \
         share/icons/hicolor/48x48/apps/rezmo.png; do
  [ -s "$prefix/$f" ] || { echo "check-install: $f was not installed" >&2; exit 1; }
done
grep -qxF "Exec=\"$prefix/bin/rezmo\"" "$prefix/share/applications/rezmo.desktop" ||
  { echo "check-install: the menu entry does not start the installed program" >&2; exit 1; }

# The login dialog's window is titled "登录"; seen mapped means the program started.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
HOME="$work/home" REZMO_SERVICE_CONFIG= xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" & client=$!
  for _ in $(seq 1 150); do
    if xwininfo -name "登录" 2>/dev/null | grep -q "IsViewable"; then
      kill "$client"; wait "$client" 2>/dev/null
      echo "check-install: the installed program shows its login dialog"
      exit 0
    fi
    kill -0 "$client" 2>/dev/null || { echo "check-install: the installed program ended" >&2; exit 1; }
    sleep 0.2
  done
  kill "$client"; echo "check-install: no login dialog within 30 s" >&2; exit 1' _ "$prefix/bin/rezmo"
