# The built bundle starts, shows its strip under its menu bar as a fixed-size, always-on-top
# utility window, and quits cleanly on SIGTERM.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

e2e_start_xvfb
e2e_start_app
win=$(e2e_wait_window Mimorix) || exit 1

# The window found is the one this run opened, not a stray one on the display.
props=$(xprop -id "$win") || e2e_fail "xprop cannot read window $win"
grep -qx "_NET_WM_PID(CARDINAL) = $APP_PID" <<<"$props" ||
    e2e_fail "window $win does not belong to process $APP_PID"$'\n'"$props"

# The strip keeps its 146x32 under the menu bar and cannot be resized; the window is centred.
e2e_assert_strip "$win"
e2e_assert_centred "$win"

# A tool window: the utility type comes first, and it is transient for the application.
type_line=$(grep '^_NET_WM_WINDOW_TYPE(ATOM) = ' <<<"$props") || e2e_fail "no window type"$'\n'"$props"
[[ $type_line == '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_UTILITY'* ]] ||
    e2e_fail "window type is not utility first: $type_line"
grep -q '^WM_TRANSIENT_FOR(WINDOW): window id # 0x' <<<"$props" ||
    e2e_fail "tool window is not transient for its application"$'\n'"$props"

# Stays on top: asked for in the initial state, as there is no window manager to change it.
state_line=$(grep '^_NET_WM_STATE(ATOM) = ' <<<"$props") || e2e_fail "no window state"$'\n'"$props"
[[ $state_line == *_NET_WM_STATE_ABOVE* ]] || e2e_fail "window does not ask to stay above: $state_line"

# Managed by a window manager like any window, not a popup that bypasses it.
xwininfo -id "$win" | grep -q 'Override Redirect State: no' ||
    e2e_fail "window is override-redirect"

# Title bar with close and minimize, but no maximize for a fixed strip (Motif hints: flags,
# functions, decorations).
motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
[[ -n $motif ]] || e2e_fail "no Motif hints"$'\n'"$props"
IFS=', ' read -r flags functions decorations _ <<<"$motif"
((flags & 0x1 && flags & 0x2)) || e2e_fail "Motif hints do not set functions and decorations: $motif"
((functions & 0x20)) || e2e_fail "window cannot be closed by the window manager: $motif"
((functions & 0x8)) || e2e_fail "window cannot be minimized: $motif"
((!(functions & 0x10) && !(decorations & 0x40))) || e2e_fail "a fixed strip offers maximize: $motif"
((decorations & 0x8)) || e2e_fail "window has no title bar: $motif"

e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
e2e_wait_window_gone "$win"
if xdotool search --name '^Mimorix$' >/dev/null 2>&1; then
    e2e_fail "a window titled Mimorix is still there"
fi
e2e_assert_clean_log
echo "PASS"
