#!/usr/bin/env bash
# Installs the suite into a temporary prefix and checks the installed tree: programs and their
# links, the dictionary, bus activation files naming the installed server, desktop entries,
# icons, the document type, the font alias, the resource library; then glosses a tiny text with
# the installed reader, in-process and through a private bus that starts the installed server,
# and a tiny page with the installed translator as a learner without settings.
# Usage: installed-tree.sh BUILD_DIR MIMETYPE_PROGRAM
set -euo pipefail
build=${1:?usage: installed-tree.sh BUILD_DIR MIMETYPE_PROGRAM}
mimetype=${2:?usage: installed-tree.sh BUILD_DIR MIMETYPE_PROGRAM}
work=$(mktemp -d)
bus_pid=
cleanup() {
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
programs=$prefix/lib/tarnlow
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" >/dev/null 2>&1 || fail "$what"; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }

# Programs, with links in bin/ for those a user starts; the browser and the player once built.
linked=(tarnlow dictbuild mirelight)
for p in quenscope flickmoor; do [ -x "$build/bin/$p" ] && linked+=("$p"); done
for p in "${linked[@]}" quenvault hubwarden; do check "$p installed" test -x "$programs/$p"; done
for p in "${linked[@]}"; do
  check "bin/$p links to the program folder" test "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$programs/$p")"
done
check "mirelight finds libmirelight beside it" bash -c "ldd '$programs/mirelight' | grep -q '$programs/libmirelight.so'"
check "libtamsin installed" test -f "$programs/libtamsin.so.1"
check "libtamsin header installed" test -f "$prefix/include/tamsin/resources/clsVersion.h"
for f in language1.lib language2.lib WordMapDB.mdb wordclass.txt; do
  check "Word/$f installed whole" cmp -s "$build/bin/Word/$f" "$programs/Word/$f"
done
check "font alias beside the programs" xmllint --noout "$programs/fonts/phonetic-font.conf"

# Bus activation files name the installed programs.
services=$prefix/share/dbus-1/services
for s in org.tarnlow.RIZEVIDIVAZOZIDIZO:quenvault org.tarnlow.Hubwarden:hubwarden; do
  check "${s%%:*}.service starts the installed ${s#*:}" grep -qxF "Exec=$programs/${s#*:}" "$services/${s%%:*}.service"
  check "${s%%:*}.service names its bus name" grep -qxF "Name=${s%%:*}" "$services/${s%%:*}.service"
done

# Desktop entries, their icons, the reader's document type.
entries=(tarnlow)
for p in quenscope flickmoor; do [ -x "$build/bin/$p" ] && entries+=("$p"); done
for e in "${entries[@]}"; do
  desktop-file-validate "$prefix/share/applications/$e.desktop" || fail "$e.desktop does not validate"
  check "$e icon parses" xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/$e.svg"
  check "$e.desktop names its icon" grep -qxF "Icon=$e" "$prefix/share/applications/$e.desktop"
done
check "tarnlow.desktop opens documents" grep -qxF "Exec=tarnlow %f" "$prefix/share/applications/tarnlow.desktop"
check "tarnlow.desktop takes its document type" grep -qxF "MimeType=application/x-tarnlow-document;" "$prefix/share/applications/tarnlow.desktop"
check "document type parses" xmllint --noout "$prefix/share/mime/packages/tarnlow-document.xml"

# A tiny text glossed by the installed reader with the in-process dictionary (no bus).
printf 'The cat reads a good book.\n' >"$work/tiny.txt"
env -u DBUS_SESSION_BUS_ADDRESS "$prefix/bin/tarnlow" new "$work/tiny.txt" "$work/tiny.QDW" 2>"$work/new.log" ||
  { cat "$work/new.log" >&2; fail "tarnlow new from the installed copy"; }
env -u DBUS_SESSION_BUS_ADDRESS "$prefix/bin/tarnlow" show "$work/tiny.QDW" >"$work/show.txt" 2>"$work/show.log" ||
  { cat "$work/show.log" >&2; fail "tarnlow show from the installed copy"; }
check "the installed reader shows meanings" grep -q '猫' "$work/show.txt"
check "the installed reader finds its word classes" bash -c "! grep -q 'no word classes' '$work/new.log' '$work/show.log'"

# The installed translator for a learner who never ran a set-up: their own settings are written
# on first use, naming the word files beside the programs.
for f in wordEnglish.orvo wordChinese.orvo mIndex.orvo eIndex.orvo cIndex.orvo wordclass.txt; do
  check "Wispen/$f installed whole" cmp -s "$build/bin/Wispen/$f" "$programs/Wispen/$f"
done
printf '<html><head><title>Page</title></head><body><p>The cat reads a good book.</p></body></html>\n' >"$work/page.html"
learner=(env -u SystemRoot -u CommonProgramFiles XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache")
"${learner[@]}" "$prefix/bin/mirelight" translate "$work/page.html" -o "$work/translated.html" 2>"$work/translate.log" ||
  { cat "$work/translate.log" >&2; fail "mirelight translate from the installed copy, first use"; }
check "the installed translator glosses the page" grep -q 'cat(猫)' "$work/translated.html"
check "first use names the learner's own system library" \
  grep -qxF "System.mdb=$work/config/tarnlow/systemroot/System.mdb"$'\r' "$work/config/tarnlow/systemroot/WordWispon.ini"
"${learner[@]}" "$prefix/bin/mirelight" translate "$work/page.html" -o "$work/again.html" 2>/dev/null ||
  fail "mirelight translate from the installed copy, second use"

# The document type by name (any letter case) and by content alone.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
cp "$work/tiny.QDW" "$work/upper.QDW"
cp "$work/tiny.QDW" "$work/lower.qdw"
cp "$work/tiny.QDW" "$work/no-extension"
printf '.QDW but not a document\n' >"$work/impostor"
XDG_DATA_DIRS="$prefix/share:/usr/share" "$mimetype" "$work/upper.QDW" "$work/lower.qdw" "$work/no-extension" "$work/impostor" >"$work/types.txt"
doc=application/x-tarnlow-document
check "the document type by name and content" diff <(printf '%s\n' "$doc $doc" "$doc $doc" "$doc $doc") <(head -n 3 "$work/types.txt")
check "four bytes alone are not a document" bash -c "! tail -n 1 '$work/types.txt' | grep -q '$doc'"

# The same reader through a private bus that activates the installed server.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <servicedir>$services</servicedir>
  <policy context="default"><allow send_destination="*"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
# No display for the servers it starts: the status window stays away.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus.address" 2>"$work/bus.log" &
bus_pid=$!
for _ in $(seq 50); do [ -s "$work/bus.address" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address") timeout 120 "$prefix/bin/tarnlow" show "$work/tiny.QDW" >"$work/show-bus.txt" 2>"$work/show-bus.log" ||
  { cat "$work/show-bus.log" >&2; fail "tarnlow show through the bus"; }
check "the bus started the installed server" grep -q "Successfully activated service 'org.tarnlow.RIZEVIDIVAZOZIDIZO'" "$work/bus.log"
check "the same page through the bus" cmp -s "$work/show.txt" "$work/show-bus.txt"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree: every check passed"
