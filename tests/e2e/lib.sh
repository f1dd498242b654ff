# Helpers for the end-to-end tests, sourced as: source lib.sh "$@" (first argument: the bundle).
# Each test gets its own temp folder, its own Xvfb display and its own app runs, and on exit
# stops only the processes it started itself.

set -euo pipefail
shopt -s inherit_errexit

if [[ $# -lt 1 || ! -x ${1}/bin/mimorix ]]; then
    echo "usage: $0 <bundle-dir>  (with bin/mimorix inside)" >&2
    exit 2
fi
BUNDLE=$(cd "$1" && pwd)

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
E2E_RUNS=0
APP_PID=
APP_LOG=
APP_STATUS=
XVFB_PID=

# Polls are bounded by tries of E2E_POLL seconds each; generous so a loaded CI host still passes.
E2E_POLL=0.05
E2E_TRIES=400

e2e_cleanup() {
    local pid tries
    # Cleanup must run to the end whatever fails inside it.
    set +e
    for pid in "${E2E_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null || continue
        for ((tries = 0; tries < 100; tries++)); do
            e2e_running "$pid" || break
            sleep "$E2E_POLL"
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    E2E_PIDS=()
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
# Turn a stop request into an ordinary exit so the EXIT trap still runs.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Nothing of the user's is read or written: every home-like folder is in the temp folder.
mkdir -m 0700 "$E2E_TMP/home" "$E2E_TMP/config" "$E2E_TMP/runtime" "$E2E_TMP/data" "$E2E_TMP/cache"
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$E2E_TMP/config
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
export XDG_DATA_HOME=$E2E_TMP/data
export XDG_CACHE_HOME=$E2E_TMP/cache
export XAUTHORITY=$E2E_TMP/no-xauthority
# A bus address that cannot connect, so nothing autolaunches a session bus we would not stop.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-bus
export QT_QPA_PLATFORM=xcb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY SESSION_MANAGER LANGUAGE QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING

# Prints MESSAGE and the current app log on stderr (stdout may be a captured id), then exits 1.
e2e_fail() {
    {
        echo "FAIL: $*"
        if [[ -n $APP_LOG && -f $APP_LOG ]]; then
            echo "--- app log ($APP_LOG) ---"
            cat "$APP_LOG"
            echo "--- end of app log ---"
        fi
    } >&2
    exit 1
}

# True while PID is a live process; a zombie child counts as ended.
e2e_running() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z && ${stat:0:1} != X ]]
}

e2e_forget_pid() {
    local pid kept=()
    for pid in "${E2E_PIDS[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    E2E_PIDS=("${kept[@]}")
}

e2e_start_xvfb() {
    local fdfile=$E2E_TMP/xvfb-display tries line number=
    : >"$fdfile"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
        3>"$fdfile" </dev/null >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    E2E_PIDS+=("$XVFB_PID")
    # Xvfb writes the display number and a newline once it accepts clients.
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        if read -r line <"$fdfile" && [[ $line =~ ^[0-9]+$ ]]; then
            number=$line
            break
        fi
        e2e_running "$XVFB_PID" || break
        sleep "$E2E_POLL"
    done
    if [[ -z $number ]]; then
        cat "$E2E_TMP/xvfb.log" >&2
        e2e_fail "Xvfb did not report a display"
    fi
    export DISPLAY=:$number
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep "$E2E_POLL"
    done
    cat "$E2E_TMP/xvfb.log" >&2
    e2e_fail "display $DISPLAY does not answer xdpyinfo"
}

# Starts $BUNDLE/bin/mimorix (arguments are passed on) with its output in a fresh log.
e2e_start_app() {
    [[ -n ${DISPLAY:-} ]] || e2e_fail "e2e_start_app needs e2e_start_xvfb first"
    E2E_RUNS=$((E2E_RUNS + 1))
    APP_LOG=$E2E_TMP/app-$E2E_RUNS.log
    APP_STATUS=
    # Job control for this one start, so the program does not inherit the ignored SIGINT and
    # SIGQUIT that a script's background commands otherwise get.
    set -m
    (cd "$E2E_TMP" && exec "$BUNDLE/bin/mimorix" "$@") </dev/null >"$APP_LOG" 2>&1 &
    APP_PID=$!
    set +m
    E2E_PIDS+=("$APP_PID")
}

# Prints the id of the one visible window titled exactly TITLE, once it shows.
e2e_wait_window() {
    local title=$1 tries ids count
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        if ids=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null) && [[ -n $ids ]]; then
            count=$(wc -l <<<"$ids")
            [[ $count -eq 1 ]] || e2e_fail "$count visible windows titled '$title': ${ids//$'\n'/ }"
            echo "$ids"
            return 0
        fi
        if [[ -n $APP_PID ]] && ! e2e_running "$APP_PID"; then
            e2e_fail "the program ended before a window titled '$title' showed"
        fi
        sleep "$E2E_POLL"
    done
    e2e_fail "no visible window titled '$title'"
}

# Waits until window WID no longer exists on the display.
e2e_wait_window_gone() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        xwininfo -id "$1" >/dev/null 2>&1 || return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "window $1 is still there"
}

# Waits until process PID has ended; fails with MESSAGE if it does not.
e2e_wait_ended() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        e2e_running "$1" || return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "$2"
}

# Sends SIGNAL to the program, waits for it to end and sets APP_STATUS to its exit code.
e2e_stop_app() {
    local signal=$1
    [[ -n $APP_PID ]] || e2e_fail "no program started"
    kill -s "$signal" "$APP_PID" 2>/dev/null || e2e_fail "could not send $signal to $APP_PID"
    e2e_wait_ended "$APP_PID" "the program did not end after $signal"
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    e2e_forget_pid "$APP_PID"
    APP_PID=
}

# Fails if the current app log shows a crash, an abort or an unhandled error.
e2e_assert_clean_log() {
    local pattern='segmentation fault|segfault|aborted|core dumped|terminate called|qfatal|'
    pattern+='assert|sanitizer|runtime error:|stack smashing|double free|corrupted|unhandled exception'
    if grep -Eiq "$pattern" "$APP_LOG"; then
        e2e_fail "the program reported a crash or an error"
    fi
}

# Prints the top-left corner of window WID as "LEFT,TOP".
e2e_window_position() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \(-\{0,1\}[0-9]*,-\{0,1\}[0-9]*\).*/\1/p'
}

# Fails unless window WID is WIDTH x HEIGHT.
e2e_assert_size() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$1") || e2e_fail "no geometry for window $1"
    grep -q "Geometry: ${2}x${3}\$" <<<"$geometry" || e2e_fail "window $1 is not ${2}x${3}:"$'\n'"$geometry"
}

# Runs the program (extra arguments are passed on) until its strip titled TITLE shows, checks it
# is the program's only visible window and 146x32, then stops it with SIGNAL and expects exit
# code 0, the window gone and a clean log. Leaves the window id in APP_WINDOW.
e2e_run_and_quit() {
    local title=$1 signal=$2 ours
    shift 2
    e2e_start_app "$@"
    APP_WINDOW=$(e2e_wait_window "$title") || exit 1
    ours=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null) || true
    [[ $ours == "$APP_WINDOW" ]] ||
        e2e_fail "visible windows of the program are '${ours//$'\n'/ }', not just $APP_WINDOW"
    e2e_assert_size "$APP_WINDOW" 146 32
    e2e_stop_app "$signal"
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIG$signal is $APP_STATUS, not 0"
    e2e_wait_window_gone "$APP_WINDOW"
    e2e_assert_clean_log
}
