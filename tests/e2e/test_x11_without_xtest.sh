# On a server without XTest nothing can be synthesised: the factory makes no synthesiser, the
# input state still reads the server, and the program starts and quits as usual. Without any
# server nothing is read either. Each says so.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"

e2e_start_xvfb -extension XTEST
if xdpyinfo -queryExtensions | grep -q XTEST; then
    e2e_fail "the server has XTest after all"
fi
probe_start
probe_expect none synthesiser
for call in "move 10 20" "moveclick 10 20 1 0" "click 0 0" "press 0 1 0 0 0"; do
    probe_expect none $call
done
# Xvfb starts with the pointer in the middle of its screen.
probe_expect "pointer 640 400 button 0 shift 0 control 0 option 0 command 0 keys" snapshot
probe_expect free key 53
grep -qx 'The X server has no XTest extension: records cannot be played.' "$E2E_TMP/probe.err" ||
    e2e_fail "no word that records cannot be played: $(cat "$E2E_TMP/probe.err")"

e2e_run_and_quit Mimorix TERM

answers=$(env -u DISPLAY timeout 20 "$MIMORIX_INPUT_PROBE" <<<$'synthesiser\nsnapshot' \
    2>"$E2E_TMP/alone.err")
[[ $answers == $'none\npointer 0 0 button 0 shift 0 control 0 option 0 command 0 keys' ]] ||
    e2e_fail "without a server the probe answers:"$'\n'"$answers"
grep -qx 'No X server to read the input from: records can be neither made nor played.' \
    "$E2E_TMP/alone.err" || e2e_fail "no word that nothing is read: $(cat "$E2E_TMP/alone.err")"
echo "PASS"
