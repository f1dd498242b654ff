# Every way of quitting lets go of the button that playback holds: once the program has gone the
# X server holds no button, whichever way it was quit in the middle of a replayed press. The
# server keeps its state when its last client leaves (-noreset), as a desktop's server does.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"

printf '%s\n' 'MAINWINDOWLEFT = 10' 'MAINWINDOWTOP = 10' 'WAITPLAY = 0' 'BEEPPLAY = False' \
    'TIMES = 1' >"$XDG_CONFIG_HOME/Mimorix"
document=$E2E_TMP/press.mimxd

# The press stands on the strip's menu bar, right of its titles. Without a window manager the
# keys go to the window under the pointer, so there they open the menus.
press_at='130;16'

# Writes the document: 30 seconds of the button held, with Control as given (Down or Up).
write_press() {
    local i
    for ((i = 0; i < 3000; i++)); do
        printf '%s;Down;Up;%s;Up;Up;-1\n' "$press_at" "$1"
    done >"$document"
}

# Quits the program by ROAD while the strip STRIP shows.
quit_by() {
    case $1 in
    TERM | INT | HUP)
        kill -s "$1" "$APP_PID" || e2e_fail "could not send $1 to $APP_PID"
        ;;
    close-box)
        probe_expect closed close "$2"
        ;;
    quit-item)
        # Help > Quit (Go to the website, Contact, Documentation, Translate, Quit), opened with
        # Alt: the pointer is the playback's.
        e2e_choose_help_item alt 4
        ;;
    *)
        e2e_fail "no road $1"
        ;;
    esac
}

e2e_start_xvfb
probe_start

# Each road, the Control flag of the press, and the button it holds.
roads=(
    "TERM|Up|1"
    "INT|Up|1"
    "HUP|Up|1"
    "close-box|Up|1"
    "quit-item|Up|1"
    # Control held with the button replays the right one.
    "TERM|Down|3"
)
for row in "${roads[@]}"; do
    IFS='|' read -r road control button <<<"$row"
    write_press "$control"
    e2e_start_app "$document"
    strip=$(e2e_wait_window Mimorix) || exit 1
    probe_until "buttons $button" buttons
    quit_by "$road" "$strip"
    e2e_wait_exit "$APP_PID" "the program did not end after $road"
    APP_PID=
    [[ $ENDED_STATUS -eq 0 ]] || e2e_fail "exit code after $road is $ENDED_STATUS, not 0"
    e2e_assert_clean_log
    # What the program sent before it went reaches the server in its own time.
    e2e_until eval '[[ $(probe buttons) == buttons ]]' ||
        e2e_fail "after $road the server still holds: $(probe buttons)"
done
echo "PASS"
