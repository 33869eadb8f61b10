# Sourced by the command tests: a scratch folder removed on exit, and `expect`, which runs a
# command and counts a failure unless it ends with STATUS and its output holds the text.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
expect() {  # expect STATUS EXPECTED-OUTPUT-SUBSTRING -- COMMAND...
    local status=$1 want=$2; shift 3
    local got rc
    got=$("$@" 2>&1); rc=$?
    if [ "$rc" != "$status" ] || [[ "$got" != *"$want"* ]]; then
        echo "FAIL: $* -> status $rc, output:"; echo "$got"; failures=$((failures + 1))
    fi
}
