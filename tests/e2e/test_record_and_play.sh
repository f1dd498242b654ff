# The program records a path driven on a real X server and plays it back: a witness window of
# the test's own sees the replayed presses and releases of both buttons and the key strokes with
# their symbols and modifiers, the pointer ends on the last sample, and Escape held during a run
# of several passes ends the run. With Qt's -display the program records and plays on the server
# its windows are on, whatever DISPLAY names.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/witness.sh
source "$(dirname "${BASH_SOURCE[0]}")/witness.sh"

prefs=$XDG_CONFIG_HOME/Mimorix

# Starts the program (the other arguments are passed on) with no waits, no beeps, the last
# second trimmed and TIMES passes, its strip at 10,10, and sets STRIP, IDLE (what the strip shows
# idle) and the buttons' centres.
start_program() {
    local left top height
    printf '%s\n' 'MAINWINDOWLEFT = 10' 'MAINWINDOWTOP = 10' 'WAITRECORD = 0' \
        'BEEPRECORD = False' 'REMOVE = 1' 'WAITPLAY = 0' "TIMES = $1" 'BEEPPLAY = False' >"$prefs"
    shift
    e2e_start_app "$@"
    STRIP=$(e2e_wait_window Mimorix) || exit 1
    IFS=, read -r left top <<<"$(e2e_window_position "$STRIP")"
    height=$(xdotool getwindowgeometry "$STRIP" | sed -n 's/^ *Geometry: [0-9]*x\([0-9]*\)$/\1/p')
    # The buttons stand in the bottom 32 pixels, under a menu bar if there is one.
    BUTTON_Y=$((top + height - 16))
    RECORD_X=$((left + 73))
    PLAY_X=$((left + 102))
    IDLE=$(witness_settled_image "$STRIP") || exit 1
}

# Runs xdotool with the arguments, then waits until the recorder has sampled what it did.
drive() {
    xdotool "$@"
    witness_sampled "${SAMPLES:-2}"
}

# Clicks Record and waits until the recorder samples; the strip shows something else by then.
start_recording() {
    xdotool mousemove "$RECORD_X" "$BUTTON_Y" click 1
    witness_sampled
    witness_until_image is-not "$IDLE" "$STRIP"
}

# Holds the pointer still for more than the trimmed second, then clicks Stop and waits for the
# idle strip; sets REST to where the pointer rested. The trim takes the samples of the click on
# Stop out of the record, which ends at REST: a replayed click on the Record button would start a
# new recording whenever the program read it after the pass's last tick.
stop_recording() {
    witness_sampled 120
    REST=$(e2e_pointer_at)
    xdotool mousemove "$RECORD_X" "$BUTTON_Y" click 1
    witness_until_image is "$IDLE" "$STRIP"
}

# Clicks Play and waits for the one pass to end on the last sample, at REST; fails unless the
# witness saw the EXPECTED events, one a line.
play_once() {
    local expected=$1 before seen
    before=$(witness_sync) || exit 1
    xdotool mousemove "$PLAY_X" "$BUTTON_Y" click 1
    witness_until_events "$before" . "$(wc -l <<<"$expected")"
    witness_until_image is "$IDLE" "$STRIP"
    e2e_wait_pointer_at "$REST"
    witness_ping "$STRIP"
    witness_sync >/dev/null || exit 1
    seen=$(witnessed_after "$before")
    [[ $seen == "$expected" ]] || e2e_fail "the witness saw"$'\n'"$seen"$'\n'"instead of"$'\n'"$expected"
}

# Quits the program with SIGTERM and expects exit code 0 and a clean log.
stop_program() {
    e2e_stop_app TERM
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
    e2e_assert_clean_log
}

e2e_start_xvfb
# The path runs inside the witness; the strip stays clear of it.
witness_start 800x500+300+200

start_program 1
start_recording
drive mousemove 400 300
drive mousemove 450 320
drive mousedown 1
drive mouseup 1
# Control held with the button plays back as the right button; Control alone plays nothing.
drive mousemove 500 350
drive keydown ctrl
drive mousedown 1
drive mouseup 1
drive keyup ctrl
# A drag.
drive mousemove 600 400
drive mousedown 1
drive mousemove 650 420
drive mousemove 700 450
drive mouseup 1
# Keys, alone and with modifiers.
drive mousemove 800 500
drive keydown a
drive keyup a
drive keydown shift
drive keydown b
drive keyup b
drive keyup shift
drive keydown ctrl
drive keydown alt
drive keydown x
drive keyup x
drive keyup alt
drive keyup ctrl
drive mousemove 900 600
stop_recording

play_once 'ButtonPress 1 at 450,320 state 0x0
ButtonRelease 1 at 450,320 state 0x100
ButtonPress 3 at 500,350 state 0x0
ButtonRelease 3 at 500,350 state 0x400
ButtonPress 1 at 600,400 state 0x0
ButtonRelease 1 at 700,450 state 0x100
KeyPress a state 0x0
KeyRelease a state 0x0
KeyPress Shift_L state 0x0
KeyPress B state 0x1
KeyRelease B state 0x1
KeyRelease Shift_L state 0x1
KeyPress Control_L state 0x0
KeyPress Alt_L state 0x4
KeyPress x state 0xc
KeyRelease x state 0xc
KeyRelease Alt_L state 0xc
KeyRelease Control_L state 0x4'
stop_program

# Ten clicks, three passes. Each state is held for a few samples, so that the first pass still
# has most of its clicks to go when Escape comes.
start_program 3
start_recording
clicks=10
SAMPLES=4
for ((i = 0; i < clicks; i++)); do
    drive mousemove $((350 + 60 * i)) 300
    drive mousedown 1
    drive mouseup 1
done
SAMPLES=2
stop_recording

before=$(witness_sync) || exit 1
xdotool mousemove "$PLAY_X" "$BUTTON_Y" click 1
witness_until_events "$before" '^ButtonPress' 1
xdotool keydown Escape
witness_until_image is "$IDLE" "$STRIP"
xdotool keyup Escape
# No further pass: a pass would start at once and put the playing strip back, and its clicks
# would reach the witness. Three turns of the program's event loop leave it time for neither.
for ((i = 0; i < 3; i++)); do
    witness_ping "$STRIP"
done
[[ $(witness image "$STRIP") == "$IDLE" ]] || e2e_fail "the strip is not idle after Escape"
witness_sync >/dev/null || exit 1
presses=$(witnessed_after "$before" | grep -c '^ButtonPress 1 ') || true
releases=$(witnessed_after "$before" | grep -c '^ButtonRelease 1 ') || true
((presses < clicks)) || e2e_fail "Escape did not cut the first pass: $presses of $clicks clicks replayed"
[[ $releases == "$presses" ]] || e2e_fail "$presses presses but $releases releases after Escape"
if witnessed_after "$before" | grep -v '^Button' | grep -qv ' Escape '; then
    e2e_fail "other events than the clicks and Escape:"$'\n'"$(witnessed_after "$before")"
fi
stop_program

# The witness's server, named with -display, while DISPLAY names another server or none.
shown=$DISPLAY
e2e_start_xvfb
other=$DISPLAY
export DISPLAY=$shown
for prefix in "env DISPLAY=$other" "env -u DISPLAY"; do
    read -ra E2E_APP_PREFIX <<<"$prefix"
    start_program 1 -display "$shown"
    start_recording
    drive mousemove 400 300
    drive mousedown 1
    drive mouseup 1
    stop_recording
    play_once 'ButtonPress 1 at 400,300 state 0x0
ButtonRelease 1 at 400,300 state 0x100'
    stop_program
done
E2E_APP_PREFIX=()
echo "PASS"
