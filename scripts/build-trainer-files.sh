#!/usr/bin/env bash
# Builds the vocabulary trainer's files that the web-page translator reads, from the ECDICT
# source that build-dictionary.sh found, when they are missing or older than the source or the
# program that writes them:
#   BUILD_DIR/bin/Wispen/   the five word files (*.orvo), the system library System.mdb and,
#                           from the dictionary's Word/, the word class file (meanings in the
#                           order of use, and the tagger of the translated pages);
#   the system root         WordWispon.ini naming that System.mdb, and temp/ for word lists.
# The system root is $SystemRoot when set, else ${XDG_CONFIG_HOME:-~/.config}/tarnlow/systemroot
# (where libmirelight looks). Usage: scripts/build-trainer-files.sh BUILD_DIR ECDICT_CSV
set -euo pipefail
build=$(cd "${1:?usage: build-trainer-files.sh BUILD_DIR ECDICT_CSV}" && pwd)
csv=${2:?usage: build-trainer-files.sh BUILD_DIR ECDICT_CSV}
words="$build/bin/Wispen"
system_root="${SystemRoot:-${XDG_CONFIG_HOME:-$HOME/.config}/tarnlow/systemroot}"

if [ ! -f "$csv" ]; then
  echo "build-trainer-files: no ECDICT source at $csv" >&2
  exit 1
fi

# The word lists' style sheet where they name it (the browser bridge shows them through it).
common_files="${CommonProgramFiles:-${XDG_CONFIG_HOME:-$HOME/.config}/tarnlow/commonfiles}"
if [ -f "$build/bin/bridge/WordXMLFormat.XSL" ]; then
  mkdir -p "$common_files/Orvo/Pagecraft"
  cp "$build/bin/bridge/WordXMLFormat.XSL" "$common_files/Orvo/Pagecraft/"
fi

current=yes
wordclass="$build/bin/Word/wordclass.txt"
files=(wordEnglish.orvo wordChinese.orvo mIndex.orvo eIndex.orvo cIndex.orvo System.mdb)
[ -f "$wordclass" ] && files+=(wordclass.txt)
for f in "${files[@]}"; do
  if [ ! -f "$words/$f" ] || [ "$words/$f" -ot "$csv" ] || [ "$words/$f" -ot "$build/bin/trainerbuild" ] ||
     { [ -f "$wordclass" ] && [ "$words/$f" -ot "$wordclass" ]; }; then current=no; fi
done
ini="$system_root/WordWispon.ini"
if [ ! -f "$ini" ] || ! grep -qxF "System.mdb=$words/System.mdb"$'\r' "$ini"; then current=no; fi
if [ "$current" = yes ]; then
  echo "build-trainer-files: $words is up to date" >&2
  exit 0
fi
classes=()
[ -f "$wordclass" ] && classes=(--wordclass "$wordclass")
"$build/bin/trainerbuild" "${classes[@]}" "$csv" "$words" "$system_root"
