#!/usr/bin/env bash
# Sets everything up (packages, build) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" "$@"
cd "$build"
# Each test has its own timeout; this one stops a stuck run as a whole.
timeout 3000 ctest --parallel "$(nproc)" --timeout 600 --output-on-failure
# A short run of every fuzz target: one that no longer builds or crashes at once fails here.
BUILD_DIR=$build "$root/scripts/fuzz.sh" 15
