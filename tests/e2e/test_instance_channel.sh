# The channel through which later launches hand documents to the running instance belongs to
# one display and holds under misuse: a launch on another display runs an instance there, a
# burst of documents that each end in a report while one is up leaves one report up and the
# instance alive, a name that is not UTF-8 is reported, and idle connections under a low
# descriptor limit keep no later launch from handing its document over.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/documents.sh
source "$(dirname "${BASH_SOURCE[0]}")/documents.sh"

# Played at once, without a beep.
printf 'WAITPLAY = 0\nBEEPPLAY = False\n' >"$XDG_CONFIG_HOME/Mimorix"
write_short_and_long "$E2E_TMP"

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
DISPLAY=$DISPLAY.0 hand_over / "$E2E_TMP/short.mimxd"
e2e_wait_pointer_at 319,200
e2e_quit_app

# A burst of FIFOs while the report of the first one is up: each waits until the report before
# it is dismissed, so one report is up at a time and memory stays put.
mkdir "$E2E_TMP/fifos"
fifos=()
for ((i = 0; i < 500; i++)); do
    mkfifo "$E2E_TMP/fifos/$i.mimxd"
    fifos+=("$E2E_TMP/fifos/$i.mimxd")
done
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
hand_over / "${fifos[0]}"
box=$(e2e_wait_report "the first FIFO") || exit 1
before=$(e2e_memory_of_app VmRSS)
hand_over / "${fifos[@]:1}"
e2e_running "$APP_PID" || e2e_fail "the instance ended during the burst"
[[ $(e2e_windows_beside_strip) == "$box" ]] ||
    e2e_fail "$(e2e_windows_beside_strip | wc -l) reports up after the burst"
after=$(e2e_memory_of_app VmRSS)
((after - before < 64 * 1024)) || e2e_fail "the burst took $(((after - before) / 1024)) MB"
# Dismissed, the report makes way for the next one.
e2e_dismiss_box "$box"
e2e_wait_report "the second FIFO" >/dev/null || exit 1
# A quit does not wait for the reports.
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM with a report up is $APP_STATUS, not 0"
e2e_assert_clean_log

# A name that is not UTF-8 goes over as it is and is reported; nothing is played.
strange=$'\xff'short.mimxd
cp "$E2E_TMP/short.mimxd" "$E2E_TMP/$strange"
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
hand_over / "$E2E_TMP/$strange"
box=$(e2e_wait_report "the name that is not UTF-8") || exit 1
e2e_dismiss_box "$box"
e2e_quit_app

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
hand_over / "$E2E_TMP/short.mimxd"
e2e_wait_pointer_at 319,200
[[ -S $XDG_RUNTIME_DIR/Mimorix/socket-$DISPLAY ]] || e2e_fail "the instance gave its socket up"
kill "$idle"
e2e_quit_app
echo "PASS"
