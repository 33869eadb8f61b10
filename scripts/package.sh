#!/usr/bin/env bash
# Builds the Debian package of the suite: sets up and builds (scripts/setup.sh, which also makes
# the dictionary), then lets CPack stage `cmake --install` under /usr and pack it. The package
# lands in BUILD_DIR/packages/.
# Usage: scripts/package.sh [extra cmake -D options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" "$@"
cd "$build"
cpack -G DEB -B "$build/packages"
ls "$build"/packages/*.deb
