#!/usr/bin/env bash
# Sets everything up, then glosses a short sample text with the reader and shows its first
# page in the terminal; on a desktop the reader's window then opens the sample document. The
# reader reaches the dictionary server over the session bus; without one, a bus is started for
# this run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

# Let the session bus start the dictionary server from this build.
services=${XDG_DATA_HOME:-$HOME/.local/share}/dbus-1/services
mkdir -p "$services"
cp "$build"/bin/dbus-services/*.service "$services"/

out=$build/sample
mkdir -p "$out"
glossAndShow() {
    "$build/bin/tarnlow" new "$root/reader/app/sample/sample.txt" "$out/sample.QDW" --xml "$out/sample.xml" --fill-all
    "$build/bin/tarnlow" show "$out/sample.QDW" --page 1
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        "$build/bin/tarnlow" "$out/sample.QDW"
    fi
}
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    glossAndShow
else
    export -f glossAndShow
    export root build out
    dbus-run-session -- bash -c glossAndShow
fi
