#!/usr/bin/env bash
# The bridge in the system's Chromium or Firefox: a throwaway profile with the host registered
# for it, the trainer's files built from the shared dictionary, pages of the shared data served
# locally. Usage: browser-test.sh chromium|firefox BIN_DIR SHARED_DATA WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=$1
bin=$(cd "$2" && pwd)
data=$3
shared=$4
work=$4/$kind
case $kind in
  chromium) browser=$(command -v chromium || true) ;;
  firefox) browser=$(command -v firefox-esr || command -v firefox || true) ;;
  *) echo "browser-test: chromium or firefox, not $kind" >&2; exit 2 ;;
esac

skip() { echo "SKIPPED: $*" >&2; exit 77; }
[ -n "$browser" ] || skip "no $kind on this machine (scripts/packages.txt installs it)"
[ -d "$data/html" ] && [ -f "$data/dict/ecdict.csv" ] || skip "no shared data at $data"
command -v npm >/dev/null || skip "no npm on this machine"

mkdir -p "$work"
# playwright-core and puppeteer-core: they drive the system's browsers and download none.
if ! cmp -s "$here/package-lock.json" "$shared/node/package-lock.json" || [ ! -d "$shared/node/node_modules" ]; then
  rm -rf "$shared/node" && mkdir -p "$shared/node"
  cp "$here/package.json" "$here/package-lock.json" "$shared/node/"
  (cd "$shared/node" && npm ci --prefer-offline --no-audit --no-fund --silent)
fi

# The trainer's word files, rebuilt when older than their source or builder.
export SystemRoot="$shared/root" CommonProgramFiles="$shared/common" XDG_CACHE_HOME="$shared/cache"
if [ ! -f "$shared/words/System.mdb" ] || [ "$shared/words/System.mdb" -ot "$data/dict/ecdict.csv" ] ||
   [ "$shared/words/System.mdb" -ot "$bin/trainerbuild" ]; then
  "$bin/trainerbuild" "$data/dict/ecdict.csv" "$shared/words" "$SystemRoot" >/dev/null
fi
mkdir -p "$CommonProgramFiles/Orvo/Pagecraft"
cp "$bin/bridge/WordXMLFormat.XSL" "$CommonProgramFiles/Orvo/Pagecraft/"

exec node "$here/$kind.test.mjs" "$browser" "$bin" "$data/html" "$work"
