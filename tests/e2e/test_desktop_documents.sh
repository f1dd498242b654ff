# Documents reach the program as a desktop hands them over: named on the command line, where
# the program plays the document at once, or by a later launch, which hands its document to the
# running instance and ends. The running instance plays a document that comes while it is idle
# and stops for one that comes while it plays; a socket that a killed instance left behind keeps
# no later launch from running.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"
# shellcheck source=tests/e2e/documents.sh
source "$(dirname "${BASH_SOURCE[0]}")/documents.sh"

# Played at once, without a beep.
printf 'WAITPLAY = 0\nBEEPPLAY = False\n' >"$XDG_CONFIG_HOME/Mimorix"

mkdir "$E2E_TMP/docs"
write_short_and_long "$E2E_TMP/docs"

# Waits until the pointer follows the long document.
wait_pointer_on_long_path() {
    local tries x y
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        IFS=, read -r x y <<<"$(e2e_pointer_at)"
        ((x >= 100 && x < 1100)) && [[ $y == 100 || $y == 110 || $y == 120 ]] && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "the pointer at $x,$y does not follow the long document"
}

# Prints a digest of what window WID shows.
window_picture() {
    local geometry position
    geometry=$(xdotool getwindowgeometry "$1") || e2e_fail "no geometry for window $1"
    [[ $geometry =~ Geometry:\ ([0-9]+)x([0-9]+) ]] || e2e_fail "no size for window $1"
    position=$(e2e_window_position "$1")
    probe picture "${position%,*}" "${position#*,}" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

# Prints the digest of what window WID shows once two looks in a row agree: a window that has
# just come up may not have been painted yet.
settled_window_picture() {
    local tries before now
    before=$(window_picture "$1") || exit 1
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        sleep "$E2E_POLL"
        now=$(window_picture "$1") || exit 1
        [[ $now == "$before" ]] && echo "$now" && return 0
        before=$now
    done
    e2e_fail "window $1 does not settle"
}

# Waits until window WID shows the picture digest PICTURE.
wait_window_picture() {
    local tries now
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        now=$(window_picture "$1") || exit 1
        [[ $now == "$2" ]] && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "window $1 does not show $3"
}

# Hands DOCUMENT over from FOLDER (hand_over) and expects WINDOW to stay the only window of the
# program's name.
launch_again() {
    local windows
    hand_over "$1" "$2"
    windows=$(xdotool search --onlyvisible --name '^Mimorix$' 2>/dev/null) || true
    [[ $windows == "$3" ]] || e2e_fail "windows named Mimorix: '${windows//$'\n'/ }', not $3"
}

e2e_start_xvfb
probe_start

# Named at launch, by a path relative to the program's folder: played to its last sample.
xdotool mousemove 5 5
cp "$E2E_TMP/docs/short.mimxd" "$E2E_TMP/short.mimxd"
e2e_start_app short.mimxd
win=$(e2e_wait_window Mimorix) || exit 1
e2e_wait_pointer_at 319,200
e2e_quit_app

# Handed over by later launches: played from the idle strip, then stopped by the next one.
xdotool mousemove 5 5
e2e_start_app
win=$(e2e_wait_window Mimorix) || exit 1
idle=$(settled_window_picture "$win") || exit 1
launch_again "$E2E_TMP/docs" long.mimxd "$win"
wait_pointer_on_long_path
playing=$(window_picture "$win") || exit 1
[[ $playing != "$idle" ]] || e2e_fail "the strip shows no change while it plays"
launch_again / "$E2E_TMP/docs/short.mimxd" "$win"
wait_window_picture "$win" "$idle" "the idle strip after the playback stopped"
# The document that stopped the playback is the record now: Play plays it.
geometry=$(xdotool getwindowgeometry "$win")
[[ $geometry =~ Geometry:\ [0-9]+x([0-9]+) ]] || e2e_fail "no size for window $win"
e2e_click_in "$win" 100 $((BASH_REMATCH[1] - 16))
e2e_wait_pointer_at 319,200
grep -q . "$E2E_TMP/later.log" && e2e_fail "the later launches said:"$'\n'"$(cat "$E2E_TMP/later.log")"
e2e_quit_app

# A killed instance leaves its socket; the next launch runs and takes documents of later ones.
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
e2e_stop_app KILL
[[ -S $XDG_RUNTIME_DIR/Mimorix/socket-$DISPLAY ]] || e2e_fail "the killed instance left no socket"
xdotool mousemove 5 5
e2e_start_app short.mimxd
win=$(e2e_wait_window Mimorix) || exit 1
e2e_wait_pointer_at 319,200
launch_again "$E2E_TMP/docs" long.mimxd "$win"
wait_pointer_on_long_path
e2e_quit_app

# A running instance that does not answer (stopped here) keeps no document from being played:
# the later launch gives up on it after a while and opens the document itself.
e2e_start_app
e2e_wait_window Mimorix >/dev/null || exit 1
stopped=$APP_PID
kill -STOP "$stopped"
xdotool mousemove 5 5
cp "$E2E_TMP/docs/long.mimxd" "$E2E_TMP/long.mimxd"
e2e_start_app long.mimxd
wait_pointer_on_long_path
grep -q "^The running Mimorix did not take long.mimxd; this launch opens it.\$" "$APP_LOG" ||
    e2e_fail "the launch did not say why it opens the document itself"
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
# Woken, it does not play the document the launch gave up on: were it playing that, the next
# document would stop the playback instead of being played.
kill -CONT "$stopped"
APP_PID=$stopped
xdotool mousemove 5 5
launch_again / "$E2E_TMP/docs/short.mimxd" "$(e2e_wait_window Mimorix)"
e2e_wait_pointer_at 319,200
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code of the resumed instance is $APP_STATUS, not 0"
echo "PASS"
