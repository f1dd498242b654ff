# When the X server goes away the input layer ends the process with exit code 1 at its next
# request instead of hanging, and so does the program.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"

e2e_start_xvfb
probe_start
probe_expect "pointer 640 400 button 0 shift 0 control 0 option 0 command 0 keys" snapshot
e2e_stop_xvfb
printf 'snapshot\n' >&"${PROBE[1]}"
e2e_wait_exit "$PROBE_PROCESS" "the probe still runs after its X server went away"
[[ $ENDED_STATUS -eq 1 ]] || e2e_fail "the probe ended with $ENDED_STATUS, not 1"
grep -q "connection to the X server $DISPLAY broke" "$E2E_TMP/probe.err" ||
    e2e_fail "the probe did not say why it ended: $(cat "$E2E_TMP/probe.err")"

e2e_start_xvfb
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
e2e_stop_xvfb
e2e_wait_exit "$APP_PID" "the program still runs after its X server went away"
APP_PID=
echo "PASS"
