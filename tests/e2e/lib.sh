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
# A command the program is started through, such as setpriv to run it as another user.
E2E_APP_PREFIX=()
# The program that e2e_start_app starts instead of $BUNDLE/bin/mimorix: a path, or a name to
# find on the PATH.
E2E_APP_PROGRAM=
# Mount points to unmount on exit, before the temp folder goes.
E2E_MOUNTS=()

# Polls are bounded by tries of E2E_POLL seconds each; generous so a loaded CI host still passes.
E2E_POLL=0.05
E2E_TRIES=400
# The exit code that CTest counts as a skip, and the checks of the test that could not run here.
E2E_SKIP_CODE=77
E2E_NOT_RUN=()
E2E_SKIPPING=

e2e_cleanup() {
    local status=$? pid tries mount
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
    for mount in "${E2E_MOUNTS[@]}"; do
        umount "$mount"
    done
    rm -rf "$E2E_TMP"
    # Only e2e_pass skips: a command that failed with the same code fails the test.
    if ((status == E2E_SKIP_CODE)) && [[ -z $E2E_SKIPPING ]]; then
        exit 1
    fi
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

# Notes that the checks described by WHAT cannot run here.
e2e_not_run() {
    echo "SKIP $1"
    E2E_NOT_RUN+=("$1")
}

# Ends a test whose checks passed: with PASS, or, when some could not run, by saying that those
# that ran passed and naming the others, with the exit code of a skip.
e2e_pass() {
    local checks
    if ((${#E2E_NOT_RUN[@]} == 0)); then
        echo "PASS"
        exit 0
    fi
    echo "PASS of the checks that ran; not run:"
    for checks in "${E2E_NOT_RUN[@]}"; do
        echo "  $checks"
    done
    E2E_SKIPPING=1
    exit "$E2E_SKIP_CODE"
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

# Starts a private Xvfb and points DISPLAY at it; arguments go to Xvfb (-extension XTEST ...).
e2e_start_xvfb() {
    local fdfile=$E2E_TMP/xvfb-display tries line number=
    : >"$fdfile"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset "$@" \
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

# Starts a window manager on the current display, the command given (openbox --config-file ...),
# and waits until it has taken the screen: it names its check window on the root window.
e2e_start_window_manager() {
    "$@" </dev/null >"$E2E_TMP/window-manager.log" 2>&1 &
    E2E_PIDS+=("$!")
    e2e_until eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || {
        cat "$E2E_TMP/window-manager.log" >&2
        e2e_fail "the window manager '$*' did not take display $DISPLAY"
    }
}

# Runs the command given until it succeeds, at most E2E_TRIES times E2E_POLL seconds apart;
# returns 1 when it never does.
e2e_until() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        "$@" && return 0
        sleep "$E2E_POLL"
    done
    return 1
}

# Stops the current Xvfb and waits until it is gone.
e2e_stop_xvfb() {
    local tries
    kill -TERM "$XVFB_PID"
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        e2e_running "$XVFB_PID" || break
        sleep "$E2E_POLL"
    done
    e2e_running "$XVFB_PID" && e2e_fail "Xvfb did not end"
    wait "$XVFB_PID" || true
    e2e_forget_pid "$XVFB_PID"
}

# Prints a digest of the pixels of the screen's rectangle at LEFT TOP of WIDTH HEIGHT, read from
# the frame buffer that an Xvfb started with -fbdir "$E2E_TMP" keeps in a file (XWD format).
e2e_screen_digest() {
    python3 - "$E2E_TMP/Xvfb_screen0" "$@" <<'PYTHON'
import hashlib
import struct
import sys

path, left, top, width, height = sys.argv[1], *map(int, sys.argv[2:])
with open(path, "rb") as dump:
    data = dump.read()
fields = struct.unpack(">25I", data[:100])
header_size, bits_per_pixel, bytes_per_line, colours = fields[0], fields[11], fields[12], fields[19]
start = header_size + colours * 12
digest = hashlib.sha1()
for row in range(top, top + height):
    at = start + row * bytes_per_line + left * bits_per_pixel // 8
    digest.update(data[at:at + width * bits_per_pixel // 8])
print(digest.hexdigest())
PYTHON
}

# Starts $BUNDLE/bin/mimorix, or E2E_APP_PROGRAM when set (arguments are passed on), with its
# output in a fresh log.
e2e_start_app() {
    [[ -n ${DISPLAY:-} ]] || e2e_fail "e2e_start_app needs e2e_start_xvfb first"
    E2E_RUNS=$((E2E_RUNS + 1))
    APP_LOG=$E2E_TMP/app-$E2E_RUNS.log
    APP_STATUS=
    # Job control for this one start, so the program does not inherit the ignored SIGINT and
    # SIGQUIT that a script's background commands otherwise get.
    set -m
    (cd "$E2E_TMP" && exec "${E2E_APP_PREFIX[@]}" "${E2E_APP_PROGRAM:-$BUNDLE/bin/mimorix}" "$@") </dev/null >"$APP_LOG" 2>&1 &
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

# Waits until window WID holds the keyboard focus, so that what is typed next reaches it.
e2e_wait_focus() {
    local window=$1
    e2e_until eval '[[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]' ||
        e2e_fail "window $window never got the keyboard focus"
}

# Dismisses the message box BOX with Return once it holds the keyboard focus, and waits until it
# has gone.
e2e_dismiss_box() {
    e2e_wait_focus "$1"
    xdotool key Return
    e2e_wait_window_gone "$1"
}

# Waits for a message box, the program's only visible window while it opens, and dismisses it
# (e2e_dismiss_box).
e2e_dismiss_message() {
    local tries box=
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        box=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null) && [[ -n $box ]] && break
        e2e_running "$APP_PID" || e2e_fail "the program ended before it showed a message"
        sleep "$E2E_POLL"
    done
    [[ -n $box ]] || e2e_fail "no message box"
    [[ $(wc -l <<<"$box") -eq 1 ]] || e2e_fail "more than one window where a message box was expected"
    e2e_dismiss_box "$box"
}

# Prints the program's /proc status FIELD in kB: VmRSS, its resident memory, or VmHWM, the most
# it has been.
e2e_memory_of_app() {
    awk -v field="$1:" '$1 == field { print $2 }' "/proc/$APP_PID/status"
}

# Prints the program's visible windows other than its strip, the one 146 pixels wide, one a line.
e2e_windows_beside_strip() {
    local id geometry
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        # A window gone meanwhile is none.
        geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null) || continue
        [[ $geometry == *"Geometry: 146x"* ]] || echo "$id"
    done
}

# Prints the id of the program's report of WHAT once it shows: its one visible window beside the
# strip. Fails when more than one shows or the program ends first. With LIMIT_KB, a program whose
# resident memory grows beyond it meanwhile is killed, so that a reader without bounds fails the
# test instead of filling the machine's memory.
e2e_wait_report() {
    local what=$1 limit_kb=${2:-} tries rss boxes
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        e2e_running "$APP_PID" || e2e_fail "the program ended before its report of $what"
        if [[ -n $limit_kb ]]; then
            rss=$(e2e_memory_of_app VmRSS) || e2e_fail "the program ended before its report of $what"
            if ((${rss:-0} > limit_kb)); then
                kill -KILL "$APP_PID"
                e2e_fail "the program grew to $rss kB before its report of $what"
            fi
        fi
        boxes=$(e2e_windows_beside_strip)
        if [[ -n $boxes ]]; then
            [[ $(wc -l <<<"$boxes") -eq 1 ]] || e2e_fail "reports of $what up: ${boxes//$'\n'/ }"
            echo "$boxes"
            return 0
        fi
        sleep "$E2E_POLL"
    done
    e2e_fail "no report of $what"
}

# Answers the file dialog DIALOG with PATH, typed over the name it proposes once the dialog holds
# the keyboard focus, and waits until it has gone.
e2e_answer_file_dialog() {
    e2e_wait_focus "$1"
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
    e2e_wait_window_gone "$1"
}

# Answers the program's file dialog titled TITLE with PATH (e2e_answer_file_dialog).
e2e_choose_file() {
    local dialog
    dialog=$(e2e_wait_window "$1") || exit 1
    e2e_answer_file_dialog "$dialog" "$2"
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

# Waits until process PID, started by this test, has ended by itself (failing with MESSAGE if it
# does not) and sets ENDED_STATUS to its exit code.
e2e_wait_exit() {
    e2e_wait_ended "$1" "${2:-process $1 did not end}"
    ENDED_STATUS=0
    wait "$1" || ENDED_STATUS=$?
    e2e_forget_pid "$1"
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

# Quits the program with SIGTERM and expects exit code 0 and a clean log.
e2e_quit_app() {
    e2e_stop_app TERM
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
    e2e_assert_clean_log
}

# Fails if the current app log shows a crash, an abort or an unhandled error.
e2e_assert_clean_log() {
    local pattern='segmentation fault|segfault|aborted|core dumped|terminate called|qfatal|'
    pattern+='assert|sanitizer|runtime error:|stack smashing|double free|corrupted|unhandled exception'
    if grep -Eiq "$pattern" "$APP_LOG"; then
        e2e_fail "the program reported a crash or an error"
    fi
}

# Prints the top-left corner of window WID as "LEFT,TOP", on the screen. (xdotool's position
# counts a window manager's frame twice.)
e2e_window_position() {
    xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(-\{0,1\}[0-9]*\)$/\2/p' | paste -sd,
}

# Fails unless window WID is WIDTH x HEIGHT.
e2e_assert_size() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$1") || e2e_fail "no geometry for window $1"
    grep -q "Geometry: ${2}x${3}\$" <<<"$geometry" || e2e_fail "window $1 is not ${2}x${3}:"$'\n'"$geometry"
}

# Prints the id of the program's visible window of SIZE (as WIDTHxHEIGHT), once it shows.
e2e_wait_window_of_size() {
    local size=$1 tries id
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            if xdotool getwindowgeometry "$id" | grep -q "Geometry: $size\$"; then
                echo "$id"
                return 0
            fi
        done
        sleep "$E2E_POLL"
    done
    e2e_fail "no visible $size window"
}

# Prints the pointer as "X,Y".
e2e_pointer_at() {
    xdotool getmouselocation | sed -n 's/^x:\(-\{0,1\}[0-9]*\) y:\(-\{0,1\}[0-9]*\) .*/\1,\2/p'
}

# Waits until the pointer is at X,Y.
e2e_wait_pointer_at() {
    local place=$1
    e2e_until eval '[[ $(e2e_pointer_at) == "$place" ]]' ||
        e2e_fail "the pointer is at $(e2e_pointer_at), not $place"
}

# Prints the centre of button INDEX (0 Load, 1 Save, 2 Record, 3 Play, 4 Preferences, left to
# right) of the strip at the bottom of main window WID, on the screen, as "X Y". The buttons stand
# in the bottom 32 pixels, under a menu bar if there is one.
e2e_button_centre() {
    local geometry height left top
    geometry=$(xdotool getwindowgeometry "$1") || e2e_fail "no geometry for window $1"
    [[ $geometry =~ Geometry:\ [0-9]+x([0-9]+) ]] || e2e_fail "no size for window $1"
    height=${BASH_REMATCH[1]}
    IFS=, read -r left top <<<"$(e2e_window_position "$1")"
    echo "$((left + 1 + 29 * $2 + 14)) $((top + height - 16))"
}

# Clicks button INDEX of the strip of main window WID (e2e_button_centre).
e2e_click_button() {
    local x y centre
    centre=$(e2e_button_centre "$1" "$2") || exit 1
    read -r x y <<<"$centre"
    xdotool mousemove "$x" "$y" click 1
}

# Clicks at x,y relative to the top-left of window WID.
e2e_click_in() {
    local left top
    IFS=, read -r left top <<<"$(e2e_window_position "$1")"
    xdotool mousemove $((left + $2)) $((top + $3)) click 1
}

# Prints the ids of the program's visible menus, none when no menu is open. A menu is a popup,
# which bypasses the window manager (Qt names its type only for some of them).
e2e_open_menus() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
            echo "$id"
        fi
    done
}

# Waits until one menu popup shows and prints its id.
e2e_wait_menu() {
    local tries ids
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        ids=$(e2e_open_menus)
        if [[ -n $ids && $(wc -l <<<"$ids") -eq 1 ]]; then
            echo "$ids"
            return 0
        fi
        sleep "$E2E_POLL"
    done
    e2e_fail "no menu opened"
}

# Waits until no menu of the program is open.
e2e_wait_no_menu() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        [[ -z $(e2e_open_menus) ]] && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "a menu is still open"
}

# Opens the Edit menu, then the Help menu with the Right key, which highlights the Help menu's
# first item. OPENER is how Edit opens: main window WID, with a click at the left end of its menu
# bar, or "alt", with Alt, after which the menu bar takes the keyboard, then Down. (Without a
# window manager the keys go to the window under the pointer.)
e2e_open_help_menu() {
    if [[ $1 == alt ]]; then
        xdotool key alt
        xdotool key Down
    else
        e2e_click_in "$1" 10 5
    fi
    e2e_wait_menu >/dev/null || exit 1
    xdotool key Right
    e2e_wait_menu >/dev/null || exit 1
}

# Chooses the Help item STEPS down from the first one (separators are skipped), the menu opened
# by OPENER (e2e_open_help_menu).
e2e_choose_help_item() {
    local i
    e2e_open_help_menu "$1"
    for ((i = 0; i < $2; i++)); do
        xdotool key Down
    done
    xdotool key Return
}

# Prints the height of the menu bar on top of main window WID: a menu drops from the bar's
# bottom edge. The menu is closed again.
e2e_menu_bar_height() {
    local popup top popup_top
    e2e_click_in "$1" 10 5
    popup=$(e2e_wait_menu) || exit 1
    IFS=, read -r _ top <<<"$(e2e_window_position "$1")"
    IFS=, read -r _ popup_top <<<"$(e2e_window_position "$popup")"
    xdotool key Escape
    e2e_wait_no_menu
    echo $((popup_top - top))
}

# Fails unless main window WID is the fixed-size window of the 146x32 strip under its menu bar.
e2e_assert_strip() {
    local geometry width height bar props
    geometry=$(xdotool getwindowgeometry "$1") || e2e_fail "no geometry for window $1"
    [[ $geometry =~ Geometry:\ ([0-9]+)x([0-9]+) ]] || e2e_fail "no size for window $1: $geometry"
    width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
    if xdpyinfo -queryExtensions | grep -qw XTEST; then
        bar=$(e2e_menu_bar_height "$1") || exit 1
    else
        # No clicks to open a menu with: the bar is whatever stands above the strip.
        bar=$((height - 32))
    fi
    ((bar > 0)) || e2e_fail "the menu bar of window $1 is $bar pixels high"
    ((width == 146 && height == bar + 32)) ||
        e2e_fail "window $1 is ${width}x$height, not the 146x32 strip under a $bar-pixel menu bar"
    # The size hints pin both the minimum and the maximum.
    props=$(xprop -id "$1" WM_NORMAL_HINTS) || e2e_fail "xprop cannot read window $1"
    grep -q "program specified minimum size: $width by $height\$" <<<"$props" ||
        e2e_fail "minimum size hint is not ${width}x$height"$'\n'"$props"
    grep -q "program specified maximum size: $width by $height\$" <<<"$props" ||
        e2e_fail "maximum size hint is not ${width}x$height"$'\n'"$props"
}

# Fails unless window WID stands where Qt centres it on the 1280x800 screen of e2e_start_xvfb.
e2e_assert_centred() {
    local geometry position
    geometry=$(xdotool getwindowgeometry "$1") || e2e_fail "no geometry for window $1"
    [[ $geometry =~ Geometry:\ ([0-9]+)x([0-9]+) ]] || e2e_fail "no size for window $1: $geometry"
    position=$(e2e_window_position "$1")
    # The screen's centre pixel less the window's, as QRect::center() gives them.
    [[ $position == "$((639 - (BASH_REMATCH[1] - 1) / 2)),$((399 - (BASH_REMATCH[2] - 1) / 2))" ]] ||
        e2e_fail "window $1 of ${BASH_REMATCH[1]}x${BASH_REMATCH[2]} is at $position, not centred"
}

# Runs the program (extra arguments are passed on) until its strip titled TITLE shows, checks it
# is the program's only visible window, centred, with the 146x32 strip under its menu bar, then
# stops it with SIGNAL and expects exit code 0, the window gone and a clean log. Leaves the window
# id in APP_WINDOW.
e2e_run_and_quit() {
    local title=$1 signal=$2 ours
    shift 2
    e2e_start_app "$@"
    APP_WINDOW=$(e2e_wait_window "$title") || exit 1
    ours=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null) || true
    [[ $ours == "$APP_WINDOW" ]] ||
        e2e_fail "visible windows of the program are '${ours//$'\n'/ }', not just $APP_WINDOW"
    e2e_assert_centred "$APP_WINDOW"
    e2e_assert_strip "$APP_WINDOW"
    e2e_stop_app "$signal"
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIG$signal is $APP_STATUS, not 0"
    e2e_wait_window_gone "$APP_WINDOW"
    e2e_assert_clean_log
}
