# The Preferences button shows the sheet on a real display; what is typed there is saved at quit.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prefs=$XDG_CONFIG_HOME/Mimorix
printf 'MAINWINDOWLEFT = 300\nMAINWINDOWTOP = 40\n' >"$prefs"

# Prints the id of the program's visible window of the given size, once it shows.
wait_window_of_size() {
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

# Clicks at x,y relative to the top-left of window WID.
click_in() {
    local left top
    IFS=, read -r left top <<<"$(e2e_window_position "$1")"
    xdotool mousemove $((left + $2)) $((top + $3)) click 1
}

# Waits until window WID holds the keyboard focus, so what is typed next reaches it.
wait_focus() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "window $1 never got the keyboard focus"
}

e2e_start_xvfb
e2e_start_app
strip=$(e2e_wait_window Mimorix) || exit 1
click_in "$strip" 131 16
sheet=$(wait_window_of_size 440x370) || exit 1

# Replace the number of passes and untick the play beep.
click_in "$sheet" 110 190
wait_focus "$sheet"
xdotool key ctrl+a type 7
click_in "$sheet" 30 220
click_in "$sheet" 405 350
for ((tries = 0; tries < E2E_TRIES; tries++)); do
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$sheet" || break
    sleep "$E2E_POLL"
done
xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$sheet" && e2e_fail "OK did not hide the sheet"

e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
grep -qx 'TIMES = 7' "$prefs" || e2e_fail "typed passes not saved:"$'\n'"$(cat "$prefs")"
grep -qx 'BEEPPLAY = False' "$prefs" || e2e_fail "unticked beep not saved:"$'\n'"$(cat "$prefs")"
grep -qx 'MAINWINDOWLEFT = 300' "$prefs" || e2e_fail "position not kept:"$'\n'"$(cat "$prefs")"
e2e_assert_clean_log
echo "PASS"
