# When the X server goes away while the program plays or records, the program ends at once with
# exit code 1 and a line that says why, and every file is left as it was, byte for byte: the
# preferences (not saved on the way out), the document it played and the one it saved before.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# When Qt's own connection is the one to break, Qt ends the process with exit() from inside the
# event loop: the application object is never destroyed, and the font configuration it loaded
# from fontconfig is then held by nothing. A leak check of a sanitizer build must not count that.
printf 'leak:libfontconfig.so\n' >"$E2E_TMP/leaks-at-exit.supp"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$E2E_TMP/leaks-at-exit.supp:print_suppressions=0

documents=$E2E_TMP/documents
mkdir "$documents" "$E2E_TMP/before"
prefs=$XDG_CONFIG_HOME/Mimorix
# No waits and no beeps; playback goes on for as long as the test needs it.
printf '%s\n' 'WAITRECORD = 0' 'BEEPRECORD = False' 'REMOVE = 0' 'WAITPLAY = 0' 'TIMES = 100000' \
    'BEEPPLAY = False' 'MAINWINDOWLEFT = 100' 'MAINWINDOWTOP = 100' >"$prefs"
# A path far from the strip: a pointer in that square is being played.
for ((i = 0; i < 100; i++)); do
    printf '%d;%d;Up;Up;Up;Up;Up;-1\n' $((900 + i)) $((600 + i))
done >"$documents/path.mimxd"

# Starts a display and the program on it; sets APP_WINDOW and STRIP_TOP, the strip's top edge
# relative to the window, under its menu bar.
start_program() {
    e2e_start_xvfb -fbdir "$E2E_TMP"
    e2e_start_app
    APP_WINDOW=$(e2e_wait_window Mimorix) || exit 1
    [[ $(xdotool getwindowgeometry "$APP_WINDOW") =~ Geometry:\ [0-9]+x([0-9]+) ]] ||
        e2e_fail "no size for window $APP_WINDOW"
    STRIP_TOP=$((BASH_REMATCH[1] - 32))
}

# Keeps a copy of every file of the test's folders, to hold them against after the end.
keep_files() {
    cp "$prefs" "$E2E_TMP/before/prefs"
    cp -a "$documents" "$E2E_TMP/before/"
}

# The display goes; the program must end with a reason, and every file must be as it was.
expect_ended_with_files_whole() {
    e2e_stop_xvfb
    e2e_wait_exit "$APP_PID" "the program still runs after its X server went away"
    APP_PID=
    [[ $ENDED_STATUS -eq 1 ]] || e2e_fail "the program ended with $ENDED_STATUS, not 1"
    grep -Eq 'connection to the X server :[0-9]+ broke|X11 connection broke' "$APP_LOG" ||
        e2e_fail "the program did not say why it ended"
    e2e_assert_clean_log
    cmp -s "$prefs" "$E2E_TMP/before/prefs" || e2e_fail "the preferences changed: $(cat "$prefs")"
    # Qt's file dialog keeps its own settings in QtProject.conf.
    [[ $(ls -A "$XDG_CONFIG_HOME" | grep -vx QtProject.conf) == Mimorix ]] ||
        e2e_fail "left beside the preferences: $(ls -A "$XDG_CONFIG_HOME")"
    diff -r "$documents" "$E2E_TMP/before/documents" >&2 || e2e_fail "the documents changed"
}

# True while the pointer is on the path, where only playback puts it; sets X and Y.
pointer_on_path() {
    eval "$(xdotool getmouselocation --shell)"
    ((X >= 900 && X < 1000 && Y >= 600 && Y < 700))
}

# True once the strip's pixels differ from the idle ones.
strip_changed() {
    [[ $(e2e_screen_digest "${strip[@]}") != "$idle" ]]
}

# While playing: the path is loaded and saved under another name through the dialogs, then
# played.
start_program
e2e_click_button "$APP_WINDOW" 0
e2e_choose_file Open "$documents/path.mimxd"
e2e_click_button "$APP_WINDOW" 1
e2e_choose_file 'Save As' "$documents/saved.mimxd"
# The dialog goes before the save is written.
e2e_until cmp -s "$documents/saved.mimxd" "$documents/path.mimxd" ||
    e2e_fail "the saved document differs"
keep_files
e2e_click_button "$APP_WINDOW" 3
e2e_until pointer_on_path || e2e_fail "the path does not play: pointer at $X,$Y"
expect_ended_with_files_whole

# While recording: the Record button shows Stop once the click has started the recording. The
# pointer stays on the strip no longer than the click, so that no help tag shows over it.
start_program
IFS=, read -r left top <<<"$(e2e_window_position "$APP_WINDOW")"
strip=("$left" $((top + STRIP_TOP)) 146 32)
xdotool mousemove 5 5
idle=$(e2e_screen_digest "${strip[@]}")
e2e_click_button "$APP_WINDOW" 2
xdotool mousemove 5 5
e2e_until strip_changed || e2e_fail "the strip still shows the idle display"
expect_ended_with_files_whole
echo "PASS"
