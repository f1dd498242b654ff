# The Help menu, opened from the menu bar with real clicks and keys, shows the About window,
# centred and fading, which a click cuts short; then it quits the program, which saves its
# preferences.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prefs=$XDG_CONFIG_HOME/Mimorix
# The strip stands clear of the About window in the middle of the screen.
printf 'MAINWINDOWLEFT = 20\nMAINWINDOWTOP = 20\n' >"$prefs"

# Prints the opacity property of window WID (0 transparent to 4294967295 opaque), or "opaque"
# when it has none, which is how Qt says fully opaque.
opacity_of() {
    local line
    xwininfo -id "$1" >/dev/null 2>&1 || e2e_fail "window $1 is gone"
    line=$(xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null) || true
    if [[ $line =~ =\ ([0-9]+)$ ]]; then
        echo "${BASH_REMATCH[1]}"
    else
        echo opaque
    fi
}

e2e_start_xvfb
e2e_start_app
strip=$(e2e_wait_window Mimorix) || exit 1

# Help > About... (Go to the website, Contact, Documentation, Translate, Quit, About).
e2e_choose_help_item "$strip" 5
about=$(e2e_wait_window_of_size 300x100) || exit 1
e2e_assert_size "$about" 300 100
position=$(e2e_window_position "$about")
[[ $position == 490,350 ]] || e2e_fail "About window is at $position, not centred at 490,350"
# Borderless: the Motif hints set the decorations, to none.
motif=$(xprop -id "$about" _MOTIF_WM_HINTS | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p')
IFS=', ' read -r flags _ decorations _ <<<"$motif"
((flags & 0x2 && decorations == 0)) || e2e_fail "About window has a frame: '$motif'"

# It fades in from transparent to the hold, 250/255 opaque.
first=$(opacity_of "$about") || exit 1
hold=$((4294967295 * 250 / 255))
for ((tries = 0; tries < E2E_TRIES; tries++)); do
    now=$(opacity_of "$about") || exit 1
    [[ $now != opaque ]] && ((now >= hold - 2)) && break
    sleep "$E2E_POLL"
done
[[ $now != opaque ]] && ((now >= hold - 2)) || e2e_fail "About window never reached its hold: $now"
[[ $first != opaque ]] && ((first < now)) || e2e_fail "About window did not fade in: $first, then $now"

# A click during the hold starts the fade-out, from fully opaque. The fade-in's last step comes
# one tick after its last level, so a click may fall just before the hold: click again until the
# opacity leaves the hold, well within the ten seconds the hold would last.
held=$now
for ((clicks = 0; clicks < 10; clicks++)); do
    e2e_click_in "$about" 150 50
    for ((tries = 0; tries < 5; tries++)); do
        now=$(opacity_of "$about") || exit 1
        [[ $now != "$held" ]] && break 2
        sleep "$E2E_POLL"
    done
done
[[ $now != "$held" ]] || e2e_fail "a click during the hold did not start the fade-out"
e2e_wait_window_gone "$about"

# Help > Quit closes the strip, saves the preferences and ends the program with exit code 0.
rm -f "$prefs"
e2e_choose_help_item "$strip" 4
e2e_wait_exit "$APP_PID" "Quit did not end the program"
APP_PID=
[[ $ENDED_STATUS -eq 0 ]] || e2e_fail "exit code after Quit is $ENDED_STATUS, not 0"
grep -qx 'MAINWINDOWLEFT = 20' "$prefs" || e2e_fail "preferences not saved at Quit"
e2e_assert_clean_log
echo "PASS"
