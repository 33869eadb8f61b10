#!/usr/bin/env bash
# The bridge in the system's Chromium: a throwaway profile with the host registered in it, the
# trainer's files built from the shared dictionary, pages of the shared data served locally.
# Usage: browser-test.sh BIN_DIR SHARED_DATA WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
data=$2
work=$3
browser=${CHROMIUM:-$(command -v chromium || true)}

skip() { echo "SKIPPED: $*" >&2; exit 77; }
[ -n "$browser" ] || skip "no chromium on this machine (scripts/packages.txt installs it)"
[ -d "$data/html" ] && [ -f "$data/dict/ecdict.csv" ] || skip "no shared data at $data"
command -v npm >/dev/null || skip "no npm on this machine"

mkdir -p "$work"
# playwright-core only: it drives the system's browser and downloads none.
if ! cmp -s "$here/package-lock.json" "$work/node/package-lock.json" || [ ! -d "$work/node/node_modules" ]; then
  rm -rf "$work/node" && mkdir -p "$work/node"
  cp "$here/package.json" "$here/package-lock.json" "$work/node/"
  (cd "$work/node" && npm ci --prefer-offline --no-audit --no-fund --silent)
fi

# The trainer's word files, rebuilt when older than their source or builder.
export SystemRoot="$work/root" CommonProgramFiles="$work/common" XDG_CACHE_HOME="$work/cache"
if [ ! -f "$work/words/System.mdb" ] || [ "$work/words/System.mdb" -ot "$data/dict/ecdict.csv" ] ||
   [ "$work/words/System.mdb" -ot "$bin/trainerbuild" ]; then
  "$bin/trainerbuild" "$data/dict/ecdict.csv" "$work/words" "$SystemRoot" >/dev/null
fi
mkdir -p "$CommonProgramFiles/Orvo/Pagecraft"
cp "$bin/bridge/WordXMLFormat.XSL" "$CommonProgramFiles/Orvo/Pagecraft/"

exec node "$here/bridge.test.mjs" "$browser" "$bin" "$data/html" "$work"
