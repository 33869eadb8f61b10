#!/usr/bin/env bash
# Sets everything up, then runs the main program. Until the reader lands, that is the word
# library inspector on a small demonstration library written by the project itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

inspect=$build/bin/libinspect
lib=$build/demo/language1.lib
mkdir -p "$(dirname "$lib")"
"$inspect" build "$lib" english "$root/dictserver/tools/libinspect/demo/english.tsv"
"$inspect" info "$lib"
echo "--- words beginning with \"book\":"
"$inspect" find "$lib" left book
echo "--- base form of \"stopped\":"
"$inspect" expand "$lib" stopped
"$inspect" verify "$lib"
