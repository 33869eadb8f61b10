#!/usr/bin/env bash
# Runs the dictionary server benchmark: installs what the comparison needs (dictd,
# dictfmt), makes sure the full dictionary is built, then runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
missing=()
for p in dictd dictfmt; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_=""; [ "$(id -u)" -eq 0 ] || sudo_=sudo
  $sudo_ apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y --no-install-recommends "${missing[@]}"
fi
"$root/scripts/setup.sh"
exec "$build/bin/dictserver_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
