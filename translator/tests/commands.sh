#!/usr/bin/env bash
# The mirelight command's refusals: output and exit status.
set -u
source "$(dirname "$0")/../../common/tests/expect.sh"
printf '\177ELF\002\001\001\000\000\000' > "$dir/binary.bin"
printf '<?xml version="1.0"?><words><w>cat</w></words>' > "$dir/list.xml"
expect 1 "binary.bin: not a web page or word list" -- "$MIRELIGHT" translate "$dir/binary.bin"
expect 2 "//w[: not a valid XPath expression" -- "$MIRELIGHT" search "$dir/list.xml" "//w["
expect 1 "matches //dog" -- "$MIRELIGHT" search "$dir/list.xml" "//dog"
expect 0 "<w>cat</w>" -- "$MIRELIGHT" search "$dir/list.xml" "//w"
if "$MIRELIGHT" search "$dir/list.xml" "//dog" 2>&1 | grep -q "Exit"; then
    echo "FAIL: search still says only Exit"; failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "all mirelight refusals behaved" && exit 0
exit 1
