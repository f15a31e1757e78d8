#!/usr/bin/env bash
# Runs the README's install commands exactly as written, on a fresh clone of this checkout's
# last commit and with CMake's default generator, into a throwaway home folder (so "~/.local"
# lands there); checks that the program is stripped and hardened and alone in its bin folder,
# that the manual page and the metainfo file pass their checkers, starts the program from another
# folder and waits for its login dialog on a virtual display; runs the README's uninstall
# command; last, runs the install commands again on another clone in another folder and
# compares the two stripped programs, which must be the same byte for byte.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/rezmo-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The README's "## Install" section has two blocks of indented lines: the install commands,
# then the uninstall command.
section="$(sed -n '/^## Install$/,/^## /p' "$root/README.md")"
block() {
  awk -v want="$1" '/^    / { if (!inside) { n++; inside = 1 } if (n == want) print substr($0, 5); next }
                    { inside = 0 }' <<<"$section"
}
commands="$(block 1)"
uninstall="$(block 2)"
[ -n "$commands" ] || { echo "check-install: no commands under '## Install' in README.md" >&2; exit 1; }
[ -n "$uninstall" ] || { echo "check-install: no uninstall command under '## Install' in README.md" >&2; exit 1; }
echo "check-install: running the README's install commands:"
printf '    %s\n' "$commands"

git clone -q "$root" "$work/clone"
mkdir -p "$work/home"
(cd "$work/clone" && HOME="$work/home" bash -euo pipefail -c "$commands")

prefix="$work/home/.local"
metainfo=share/metainfo/io.github.rezmo.RezmoDesktop.metainfo.xml
for f in bin/rezmo share/rezmo/iconXml/FileExt.xml share/applications/rezmo.desktop \
         share/icons/hicolor/48x48/apps/rezmo.png share/man/man1/rezmo.1 "$metainfo"; do
  [ -s "$prefix/$f" ] || { echo "check-install: $f was not installed" >&2; exit 1; }
done
in_bin="$(ls -A "$prefix/bin")"
[ "$in_bin" = rezmo ] || { echo "check-install: the bin folder holds more than the program:" >&2; echo "$in_bin" >&2; exit 1; }
grep -qxF "Exec=\"$prefix/bin/rezmo\"" "$prefix/share/applications/rezmo.desktop" ||
  { echo "check-install: the menu entry does not start the installed program" >&2; exit 1; }
# A stripped program has no symbol table (and no debug sections).
if readelf -S -W "$prefix/bin/rezmo" | grep -qE '\.(symtab|debug_)'; then
  echo "check-install: the installed program is not stripped" >&2; exit 1
fi
echo "check-install: the installed program is stripped ($(stat -c %s "$prefix/bin/rezmo") bytes)"

# The manual page reads without a warning, and software centres take the metainfo file.
warnings="$(man --warnings -l "$prefix/share/man/man1/rezmo.1" 2>&1 >/dev/null)" ||
  { echo "check-install: man cannot show the manual page: $warnings" >&2; exit 1; }
[ -z "$warnings" ] || { echo "check-install: the manual page has warnings:" >&2; echo "$warnings" >&2; exit 1; }
appstreamcli validate --no-net "$prefix/$metainfo" >"$work/appstream.log" 2>&1 ||
  { echo "check-install: the metainfo file does not validate:" >&2; cat "$work/appstream.log" >&2; exit 1; }
echo "check-install: the manual page has no warnings and the metainfo file validates"

# Hardened as a distribution builds it: relocations read-only after start-up (RELRO with every
# symbol bound at load, BIND_NOW), a position-independent program and the stack protector.
# (Read whole first: grep -q would end early, and pipefail take readelf's broken pipe as a miss.)
hardening=()
elf="$(readelf -h -l -d --dyn-syms -W "$prefix/bin/rezmo")"
grep -q 'BIND_NOW' <<<"$elf" || hardening+=("no BIND_NOW")
grep -q 'GNU_RELRO' <<<"$elf" || hardening+=("no GNU_RELRO")
grep -qE 'Type: +DYN' <<<"$elf" || hardening+=("not position-independent")
grep -q ' __stack_chk_fail' <<<"$elf" || hardening+=("no stack protector")
if [ ${#hardening[@]} -gt 0 ]; then
  echo "check-install: the installed program is not hardened: $(IFS=,; echo "${hardening[*]}" | sed 's/,/, /g')" >&2
  exit 1
fi
echo "check-install: the installed program is hardened (BIND_NOW, GNU_RELRO, PIE, stack protector)"

# The login dialog's window is titled "登录"; seen mapped means the program started.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
HOME="$work/home" XDG_DATA_HOME= REZMO_SERVICE_CONFIG= xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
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

# The README's uninstall leaves no file of the install, only empty folders; the data folder the
# program made stays.
echo "check-install: running the README's uninstall command:"
printf '    %s\n' "$uninstall"
cp "$prefix/bin/rezmo" "$work/rezmo.first"
(cd "$work/clone" && HOME="$work/home" bash -euo pipefail -c "$uninstall")
left="$(find "$prefix" -not -type d -not -path "$prefix/share/RezmoDesk/*")"
[ -z "$left" ] || { echo "check-install: the uninstall left these files:" >&2; echo "$left" >&2; exit 1; }
[ -d "$prefix/share/RezmoDesk" ] || { echo "check-install: the user's data folder went with the uninstall" >&2; exit 1; }
echo "check-install: the uninstall removed every installed file and kept the data folder"

# Reproducible: the same commands on the same commit, later and in other source and build folders,
# give the same stripped program.
echo "check-install: building the program again in another folder"
git clone -q "$root" "$work/again/other-place/clone"
mkdir -p "$work/again/home"
(cd "$work/again/other-place/clone" && HOME="$work/again/home" bash -euo pipefail -c "$commands") \
  >"$work/again.log" 2>&1 || { tail -n 40 "$work/again.log" >&2; echo "check-install: the second build failed" >&2; exit 1; }
cmp "$work/rezmo.first" "$work/again/home/.local/bin/rezmo" ||
  { echo "check-install: two builds of one commit gave different programs" >&2; exit 1; }
echo "check-install: a second build in another folder gave the same program, byte for byte"
