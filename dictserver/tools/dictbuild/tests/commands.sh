#!/usr/bin/env bash
# dictbuild and dictreport end to end on a few source rows: output and exit status.
set -u
source "$(dirname "$0")/../../../../common/tests/expect.sh"
cat > "$dir/ecdict.csv" <<'CSV'
word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio
a,ei,,"第一个字母 A; 一个; 第一的\r\nart. [计] 累加器, 加法器",,5,1,zk gk,5,5,,,
cat,kæt,,"n. 猫, 恶妇",,3,1,zk gk,1712,1775,s:cats,,
was,wɒz,,be的过去式,,,,,41040,0,,,
be,bi:,,"v. 是, 表示, 在\n[计] 后端",,5,1,zk gk,2,2,p:was,,
ALICE,'ælis,,[计] 应用语言接口转换与扩充,,,,,3048,0,,,
CSV
printf 'Alice was a cat, a zyx cat.\n' > "$dir/text.txt"
expect 0 "headwords 5" -- "$DICTBUILD" "$dir/ecdict.csv" "$dir/Word"
expect 0 "text.txt: 7 word tokens; id 85.71%, meaning 85.71%, IPA 85.71%; first meaning field-tagged 14.29%, the source's common sense 85.71%" \
    -- "$DICTREPORT" "$dir/ecdict.csv" "$dir/Word" "$dir/text.txt"
expect 0 "1 ALICE: [计]应用语言接口转换与扩充" -- "$DICTREPORT" --misses 3 "$dir/ecdict.csv" "$dir/Word" "$dir/text.txt"
expect 2 "no such file" -- "$DICTBUILD" --lemma "$dir/absent.txt" "$dir/ecdict.csv" "$dir/Word2"
[ ! -e "$dir/Word2" ] || { echo "FAIL: a refused build left $dir/Word2"; failures=$((failures + 1)); }
expect 2 "no such file" -- "$DICTREPORT" --lemma "$dir/absent.txt" "$dir/ecdict.csv" "$dir/Word" "$dir/text.txt"
expect 1 "absent.txt" -- "$DICTREPORT" "$dir/ecdict.csv" "$dir/Word" "$dir/absent.txt"
expect 1 "language1.lib" -- "$DICTREPORT" "$dir/ecdict.csv" "$dir" "$dir/text.txt"
exit $((failures > 0))
