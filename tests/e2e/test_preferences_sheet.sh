# The Preferences button shows the sheet on a real display; what is typed there is saved at quit.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prefs=$XDG_CONFIG_HOME/Mimorix
printf 'MAINWINDOWLEFT = 300\nMAINWINDOWTOP = 40\n' >"$prefs"

e2e_start_xvfb
e2e_start_app
strip=$(e2e_wait_window Mimorix) || exit 1
e2e_click_button "$strip" 4
sheet=$(e2e_wait_window_of_size 440x370) || exit 1

# Replace the number of passes and untick the play beep.
e2e_click_in "$sheet" 110 190
e2e_wait_focus "$sheet"
xdotool key ctrl+a type 7
e2e_click_in "$sheet" 30 220
e2e_click_in "$sheet" 405 350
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
