#!/usr/bin/env bash
# Plays the whole shared Flash regression corpus and prints its pass counts (trace and pictures).
# Usage: scripts/swf-corpus.sh [-v]   (-v: also one line per test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target swfcorpus >/dev/null
exec "$build/bin/swfcorpus" "$root/../shared/data/swf/peer-suite" "$@"
