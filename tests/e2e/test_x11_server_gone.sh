# When the X server goes away the input layer ends the process with exit code 1 at its next
# request instead of hanging, and so does the program.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"

# Stops the current Xvfb and waits until it is gone.
stop_xvfb() {
    kill -TERM "$XVFB_PID"
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        e2e_running "$XVFB_PID" || break
        sleep "$E2E_POLL"
    done
    e2e_running "$XVFB_PID" && e2e_fail "Xvfb did not end"
    wait "$XVFB_PID" || true
    e2e_forget_pid "$XVFB_PID"
}

# Waits until process PID has ended and sets ENDED_STATUS to its exit code.
wait_ended() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        e2e_running "$1" || break
        sleep "$E2E_POLL"
    done
    e2e_running "$1" && e2e_fail "process $1 still runs after its X server went away"
    ENDED_STATUS=0
    wait "$1" || ENDED_STATUS=$?
    e2e_forget_pid "$1"
}

e2e_start_xvfb
probe_start
probe_expect "pointer 640 400 button 0 shift 0 control 0 option 0 command 0 keys" snapshot
stop_xvfb
printf 'snapshot\n' >&"${PROBE[1]}"
wait_ended "$PROBE_PROCESS"
[[ $ENDED_STATUS -eq 1 ]] || e2e_fail "the probe ended with $ENDED_STATUS, not 1"
grep -q "connection to the X server $DISPLAY broke" "$E2E_TMP/probe.err" ||
    e2e_fail "the probe did not say why it ended: $(cat "$E2E_TMP/probe.err")"

e2e_start_xvfb
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
stop_xvfb
wait_ended "$APP_PID"
APP_PID=
echo "PASS"
