# The program records a path driven on a real X server and plays it back: a witness window of
# the test's own sees the replayed presses and releases of both buttons and the key strokes with
# their symbols and modifiers, the pointer ends on the last sample, and Escape held during a run
# of several passes ends the run. With Qt's -display the program records and plays on the server
# its windows are on, whatever DISPLAY names.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/witness.sh
source "$(dirname "${BASH_SOURCE[0]}")/witness.sh"
# shellcheck source=tests/e2e/recorder.sh
source "$(dirname "${BASH_SOURCE[0]}")/recorder.sh"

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
e2e_quit_app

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
e2e_quit_app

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
    e2e_quit_app
done
E2E_APP_PREFIX=()
echo "PASS"
