# Helpers for the tests that record with the program and play the record back into the witness,
# sourced after lib.sh and witness.sh.

prefs=$XDG_CONFIG_HOME/Mimorix

# Writes preferences of no waits, no beeps, the last second trimmed and TIMES passes, with the
# strip at 10,10.
write_preferences() {
    printf '%s\n' 'MAINWINDOWLEFT = 10' 'MAINWINDOWTOP = 10' 'WAITRECORD = 0' \
        'BEEPRECORD = False' 'REMOVE = 1' 'WAITPLAY = 0' "TIMES = $1" 'BEEPPLAY = False' >"$prefs"
}

# Starts the program (the other arguments are passed on) with the preferences of
# write_preferences TIMES, and sets STRIP, IDLE (what the strip shows idle) and the buttons'
# centres.
start_program() {
    local centre
    write_preferences "$1"
    shift
    e2e_start_app "$@"
    STRIP=$(e2e_wait_window Mimorix) || exit 1
    centre=$(e2e_button_centre "$STRIP" 2) || exit 1
    read -r RECORD_X BUTTON_Y <<<"$centre"
    centre=$(e2e_button_centre "$STRIP" 3) || exit 1
    read -r PLAY_X _ <<<"$centre"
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
