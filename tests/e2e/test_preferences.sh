# The preferences file places the window and fills the settings at launch, and the settings are
# written back, eleven lines in order, when a quit signal closes the program.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prefs=$XDG_CONFIG_HOME/Mimorix
# CR line ends as classic Mac systems wrote them, unknown keys, odd values and a comment.
printf '%s\r' \
    '# kept from an older version' \
    'APPLICATIONNAME = Something else' \
    'APPLICATIONVERSION = 0.1' \
    'MAINWINDOWLEFT = 200' \
    'MAINWINDOWTOP = 150' \
    'WAITRECORD =   2.5  ' \
    'BEEPRECORD = yes' \
    'REMOVE = ' \
    'WAITPLAY = abc' \
    'TIMES = 3 = 4' \
    'BEEPPLAY = True' \
    'CHECKFORUPDATE = False' \
    'SOMETHINGNEW = 1' >"$prefs"

# One launch: the window shows at the saved place, and SIGNAL quits with exit code 0.
launch_at_saved_place() {
    local win position
    e2e_start_app
    win=$(e2e_wait_window Mimorix) || exit 1
    position=$(e2e_window_position "$win")
    [[ $position == 200,150 ]] || e2e_fail "window is at '$position', not 200,150"
    e2e_stop_app "$1"
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIG$1 is $APP_STATUS, not 0"
}

e2e_start_xvfb
launch_at_saved_place TERM
expected='APPLICATIONNAME = Mimorix
APPLICATIONVERSION = 1.0
MAINWINDOWLEFT = 200
MAINWINDOWTOP = 150
WAITRECORD = 2.5
BEEPRECORD = False
REMOVE = 1
WAITPLAY = abc
TIMES = 3 = 4
BEEPPLAY = True
CHECKFORUPDATE = False'
actual=$(cat "$prefs")
[[ $actual == "$expected" ]] || e2e_fail "preferences file after quit:"$'\n'"$actual"
[[ $(tail -c 1 "$prefs" | od -An -c | tr -d ' ') == '\n' ]] || e2e_fail "last line has no line end"
e2e_assert_clean_log

# A second launch reads back what the first one wrote.
launch_at_saved_place INT
[[ $(cat "$prefs") == "$expected" ]] || e2e_fail "second launch changed the file:"$'\n'"$(cat "$prefs")"

# Without a saved position, and without a move, none is saved: the placement is not a move.
rm "$prefs"
e2e_run_and_quit Mimorix TERM
grep -qx 'MAINWINDOWLEFT = -1' "$prefs" && grep -qx 'MAINWINDOWTOP = -1' "$prefs" ||
    e2e_fail "a window never moved saved a position:"$'\n'"$(cat "$prefs")"
echo "PASS"
