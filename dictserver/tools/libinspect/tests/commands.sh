#!/usr/bin/env bash
# The inspector's commands on the demonstration library: output and exit status.
set -u
tsv=$1
source "$(dirname "$0")/../../../../common/tests/expect.sh"
lib=$dir/language1.lib
expect 0 "30 values added" -- "$LIBINSPECT" build "$lib" english "$tsv"
expect 0 "1	book" -- "$LIBINSPECT" find "$lib" equ "  BOOK "
expect 0 "4	bookshelf" -- "$LIBINSPECT" find "$lib" left book
expect 0 "14	statement" -- "$LIBINSPECT" find "$lib" right ment
expect 0 "12	stop" -- "$LIBINSPECT" expand "$lib" stopped
expect 0 "New York" -- "$LIBINSPECT" value "$lib" 16
expect 0 "values:         30" -- "$LIBINSPECT" info "$lib"
expect 0 "sound" -- "$LIBINSPECT" verify "$lib"
expect 1 "no value carries FixID 99" -- "$LIBINSPECT" value "$lib" 99
expect 1 "search mode" -- "$LIBINSPECT" find "$lib" fuzzy book
expect 2 "usage" -- "$LIBINSPECT" frobnicate
head -c 700 "$lib" > "$dir/language9.lib"
expect 1 "loading: " -- "$LIBINSPECT" verify "$dir/language9.lib"
expect 1 "cannot load" -- "$LIBINSPECT" info "$dir/nothing-language.lib"
cp "$lib" "$dir/words.lib"
expect 1 'file name must contain "language" and ".lib"' -- "$LIBINSPECT" info "$dir/words.lib"
[ "$failures" = 0 ] && echo "all inspector commands behaved" && exit 0
exit 1
