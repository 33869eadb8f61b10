#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in their own build folder, seeds each target's
# corpus from ../shared/data at run time and runs each target for SECONDS (default 180).
# Crashes, leaks and timeouts are kept in fuzz/findings/TARGET/ and make the script fail.
# Documents are seeded with the project's tarnlow when a build of it is found
# (BUILD_DIR, default build/). Usage: scripts/fuzz.sh [SECONDS [TARGET...]] (all targets by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
program_build=${BUILD_DIR:-$root/build}
data=$(cd "$root/../shared/data" && pwd)
findings=$root/fuzz/findings
all=(word_library document_file document_xml_export translator_page trainer_files ini_reader bridge_messages registry_file
     text_input swf_movie wordclass_file)
targets=("${all[@]}")
(($# > 1)) && targets=("${@:2}")

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
  # Hits for a checkout in any folder (only the debug info's build folder differs).
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${all[@]}" libinspect trainerbuild

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=$work/seeds
for t in "${all[@]}"; do mkdir -p "$seeds/$t"; done

# A few rows of ECDICT: the word and its Chinese translation.
head -n 400 "$data/dict/ecdict.core.csv" >"$work/ecdict.csv"
awk -F, 'NR > 1 && $1 !~ /"/ { print NR "\t" $1 }' "$work/ecdict.csv" >"$work/english.tsv"
awk -F, 'NR > 1 && $4 != "" && $4 !~ /"/ && length($4) <= 12 { print NR "\t" $4 }' "$work/ecdict.csv" >"$work/chinese.tsv"

# Word libraries written by the project's own builder.
for kind in english chinese; do
  "$build/bin/libinspect" build "$seeds/word_library/language-$kind.lib" "$kind" "$work/$kind.tsv" >/dev/null
done

# The trainer's files made by trainerbuild: the translator reads them, and the six files in one
# input seed the word files' target.
trainer=$work/trainer
"$build/bin/trainerbuild" "$work/ecdict.csv" "$trainer/words" "$trainer/root" >/dev/null
separator=$'\n--next trainer file--\n'
for f in System.mdb wordEnglish.orvo wordChinese.orvo mIndex.orvo eIndex.orvo cIndex.orvo; do
  cat "$trainer/words/$f"
  printf '%s' "$separator"
done >"$seeds/trainer_files/installation"
export FUZZ_TRAINER_FILES=$trainer/words

# The bridge's messages: requests in one slice and in two, and a registry file.
printf '%s\n--next message--\n%s\n' '{"part":0,"parts":1,"data":"{\"cmd\":\"translate\",\"url\":\"http://a/\",\"html\":\"<p>The cat</p>\"}"}' \
  '{"part":0,"parts":1,"data":"{\"cmd\":\"search\",\"word\":\"cat\",\"xmlPath\":\"/tmp/temp20040303090507.xml\"}"}' \
  >"$seeds/bridge_messages/requests"
printf '%s\n%s\n' '{"part":0,"parts":2,"data":"{\"cmd\":\"word"}' '{"part":1,"parts":2,"data":"list\",\"xmlPath\":\"x\"}"}' \
  >"$seeds/bridge_messages/slices"
printf '[Software\\Orvo\\Wispen\\English Word Wispen]\r\nVerison=4.0\r\n\r\n[Other]\r\n@=x\r\n' >"$seeds/registry_file/registry.ini"

# The shared pages, each for both modes (first byte: 0 whole translation, 1 text only).
for page in "$data"/html/*.html; do
  name=$(basename "$page" .html)
  { printf '\0'; cat "$page"; } >"$seeds/translator_page/$name.all"
  { printf '\1'; cat "$page"; } >"$seeds/translator_page/$name.text"
done

# INI snippets: the translator's own, and the shapes around it.
printf '[WordWispen]\r\nSystem.mdb=C:\\Wispen\\System.mdb\r\n' >"$seeds/ini_reader/trainer"
printf '; comment\n[Other]\nkey = value\n\n[wordwispen]\nSYSTEM.MDB =  spaced  \n' >"$seeds/ini_reader/cases"
printf 'Other=key\n[Other]\nkey=a=b\n[Other]\nkey=second\n' >"$seeds/ini_reader/repeated"

# Texts in each encoding a new document reads, and one in none of them.
head -c 2000 "$data/books/alice-in-wonderland.txt" >"$seeds/text_input/utf8"
# The word class file that set-up built, cut to its head and its last lines (it is sorted).
if [ -f "$program_build/bin/Word/wordclass.txt" ]; then
  { head -n 400 "$program_build/bin/Word/wordclass.txt"; tail -n 50 "$program_build/bin/Word/wordclass.txt"; } \
    >"$seeds/wordclass_file/built"
fi
printf 'tarnlow word classes 2\nT\tNN VBD MD NNP\nR\tVBD NN PREV-TAG DT\nP\tLondon\nW\tsaw\tVBD NN\n' \
  >"$seeds/wordclass_file/small"
printf '\xef\xbb\xbfDon\xe2\x80\x99t \xe4\xb8\xad\r\n' >"$seeds/text_input/utf8-mark"
printf '\xff\xfea\0\n\0-N' >"$seeds/text_input/utf16le"
printf '\xd6\xd0\xce\xc4 text\r' >"$seeds/text_input/gb18030"
printf 'it\x92s' >"$seeds/text_input/western"
# The shared movies.
cp "$data"/swf/*.swf "$seeds/swf_movie/"

# Documents made by tarnlow new on a short text, with and without every page filled in.
if [ -x "$program_build/bin/tarnlow" ] && [ -d "$program_build/bin/Word" ]; then
  head -c 3000 "$data/books/alice-in-wonderland.txt" >"$work/story.txt"
  for fill in "" --fill-all; do
    env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY QT_QPA_PLATFORM=offscreen \
      timeout 300 "$program_build/bin/tarnlow" new "$work/story.txt" "$seeds/document_file/story$fill.qdw" $fill \
      >/dev/null 2>&1 || echo "fuzz: tarnlow new $fill failed; documents start from what the corpus has" >&2
  done
else
  echo "fuzz: no tarnlow in $program_build/bin; documents start from what the corpus has" >&2
fi
cp "$seeds/document_file/"* "$seeds/document_xml_export/" 2>/dev/null || true

status=0
printf '%-22s %12s %10s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus" "$findings/$t"
  cp "$seeds/$t/"* "$corpus/" 2>/dev/null || true
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/$t/")
  dict=$root/fuzz/dicts/${t/document_xml_export/document}.dict
  [ -f "$dict" ] && options+=(-dict="$dict")
  # The shared pages are large; a page's first 64 KiB is a page too.
  [ "$t" = translator_page ] && options+=(-max_len=65536)
  log=$work/$t.log
  result=ok
  (cd "$work" && "$build/bin/$t" "${options[@]}" "$corpus" >"$log" 2>&1) || { result="FAILED (see $findings/$t/)"; status=1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-22s %12s %10s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "$result"
  if [ "$result" != ok ]; then
    cp "$log" "$findings/$t/last-run.log"
    grep -A40 -m1 '^==[0-9]*==ERROR\|runtime error\|^==[0-9]*== ERROR' "$log" >&2 || tail -n 40 "$log" >&2
  fi
done
exit $status
