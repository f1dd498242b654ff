# The channel through which later launches hand documents to the running instance belongs to
# one display and holds under misuse: a launch on another display runs an instance there, a
# burst of documents that each end in a report while one is up leaves one report up and the
# instance alive, a name that is not UTF-8 is reported, and idle connections under a low
# descriptor limit keep no later launch from handing its document over.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# Played at once, without a beep.
printf 'WAITPLAY = 0\nBEEPPLAY = False\n' >"$XDG_CONFIG_HOME/Mimorix"
# Ends at 319,200.
for ((i = 0; i < 20; i++)); do
    printf '%d;200;Up;Up;Up;Up;Up;-1\n' $((300 + i))
done >"$E2E_TMP/short.mimxd"
# 30 seconds, far from where the short one ends.
for ((i = 0; i < 3000; i++)); do
    printf '%d;%d;Up;Up;Up;Up;Up;-1\n' $((100 + i % 1000)) $((100 + i / 1000 * 10))
done >"$E2E_TMP/long.mimxd"

# Launches the program once more with the DOCUMENTS and expects it to hand them over and end
# with exit code 0 on its own.
hand_over() {
    local pid status=0
    "$BUNDLE/bin/mimorix" "$@" </dev/null >>"$E2E_TMP/later.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    e2e_wait_ended "$pid" "the later launch did not end"
    wait "$pid" || status=$?
    e2e_forget_pid "$pid"
    [[ $status -eq 0 ]] || e2e_fail "the later launch ended with $status, not 0:"$'\n'"$(cat "$E2E_TMP/later.log")"
}

# Prints the program's visible windows other than WINDOW, one a line.
other_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        [[ $id == "$1" ]] || echo "$id"
    done
}

# Waits until a report is the one window of the program beside WINDOW and prints its id.
wait_one_report() {
    local tries boxes
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        boxes=$(other_windows "$1")
        if [[ -n $boxes ]]; then
            [[ $(wc -l <<<"$boxes") -eq 1 ]] || e2e_fail "reports up: ${boxes//$'\n'/ }"
            echo "$boxes"
            return 0
        fi
        e2e_running "$APP_PID" || e2e_fail "the instance ended"
        sleep "$E2E_POLL"
    done
    e2e_fail "no report came up"
}

# Dismisses the report BOX with Return and waits until it has gone.
dismiss_report() {
    e2e_wait_focus "$1"
    xdotool key Return
    e2e_wait_window_gone "$1"
}

# Prints the resident memory of process PID in kB.
resident_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}

e2e_start_xvfb
other=$DISPLAY
e2e_start_xvfb

# A launch on the other display, named by DISPLAY or by -display, runs an instance of its own
# there. Were the document played here instead, the next one would stop it and not be played.
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
for way in DISPLAY -display; do
    if [[ $way == DISPLAY ]]; then
        DISPLAY=$other "$BUNDLE/bin/mimorix" "$E2E_TMP/long.mimxd" </dev/null >>"$E2E_TMP/other.log" 2>&1 &
    else
        "$BUNDLE/bin/mimorix" -display "$other" "$E2E_TMP/long.mimxd" </dev/null >>"$E2E_TMP/other.log" 2>&1 &
    fi
    pid=$!
    E2E_PIDS+=("$pid")
    DISPLAY=$other e2e_until eval 'xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1' ||
        e2e_fail "the launch by $way showed no window on $other:"$'\n'"$(cat "$E2E_TMP/other.log")"
    kill -TERM "$pid"
    e2e_wait_exit "$pid"
    [[ $ENDED_STATUS -eq 0 ]] || e2e_fail "the instance on $other ended with $ENDED_STATUS"
done
# ":N.0" is the display ":N".
xdotool mousemove 5 5
DISPLAY=$DISPLAY.0 hand_over "$E2E_TMP/short.mimxd"
e2e_wait_pointer_at 319,200
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
e2e_assert_clean_log

# A burst of FIFOs while the report of the first one is up: each waits until the report before
# it is dismissed, so one report is up at a time and memory stays put.
mkdir "$E2E_TMP/fifos"
fifos=()
for ((i = 0; i < 500; i++)); do
    mkfifo "$E2E_TMP/fifos/$i.mimxd"
    fifos+=("$E2E_TMP/fifos/$i.mimxd")
done
e2e_start_app
strip=$(e2e_wait_window Mimorix) || exit 1
hand_over "${fifos[0]}"
box=$(wait_one_report "$strip") || exit 1
before=$(resident_kb "$APP_PID")
hand_over "${fifos[@]:1}"
e2e_running "$APP_PID" || e2e_fail "the instance ended during the burst"
[[ $(other_windows "$strip") == "$box" ]] ||
    e2e_fail "$(other_windows "$strip" | wc -l) reports up after the burst"
after=$(resident_kb "$APP_PID")
((after - before < 64 * 1024)) || e2e_fail "the burst took $(((after - before) / 1024)) MB"
# Dismissed, the report makes way for the next one.
dismiss_report "$box"
wait_one_report "$strip" >/dev/null || exit 1
# A quit does not wait for the reports.
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM with a report up is $APP_STATUS, not 0"
e2e_assert_clean_log

# A name that is not UTF-8 goes over as it is and is reported; nothing is played.
strange=$'\xff'short.mimxd
cp "$E2E_TMP/short.mimxd" "$E2E_TMP/$strange"
e2e_start_app
strip=$(e2e_wait_window Mimorix) || exit 1
hand_over "$E2E_TMP/$strange"
box=$(wait_one_report "$strip") || exit 1
dismiss_report "$box"
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
e2e_assert_clean_log

# Idle connections, far more than the instance has descriptors for: it reads a few at a time
# and keeps room for the rest of its work. New descriptors take the lowest free numbers, so
# the limit leaves about 16 above those in use.
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
used=$(find "/proc/$APP_PID/fd" -mindepth 1 | wc -l)
prlimit --pid "$APP_PID" --nofile=$((used + 16)):$((used + 16))
python3 - "$XDG_RUNTIME_DIR/Mimorix/socket-$DISPLAY" >"$E2E_TMP/idle.log" 2>&1 <<'PYTHON' &
import signal, socket, sys
held = []
for _ in range(200):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.settimeout(1)
    try:
        client.connect(sys.argv[1])
        held.append(client)
    except OSError:
        client.close()
print("connected", len(held), flush=True)
signal.pause()
PYTHON
idle=$!
E2E_PIDS+=("$idle")
e2e_until grep -q '^connected' "$E2E_TMP/idle.log" || e2e_fail "the idle clients did not connect"
xdotool mousemove 5 5
hand_over "$E2E_TMP/short.mimxd"
e2e_wait_pointer_at 319,200
[[ -S $XDG_RUNTIME_DIR/Mimorix/socket-$DISPLAY ]] || e2e_fail "the instance gave its socket up"
kill "$idle"
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
e2e_assert_clean_log
echo "PASS"
