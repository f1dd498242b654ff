# Keys are recorded and played by their place on the keyboard: under a German and a French map,
# keys typed by keycode, the letters and signs of those maps among them, are recorded and come
# back on the same keycodes with the same symbols, and the map can change while the program
# runs. Alt Gr is recorded as Option, so it plays back as the left Alt key.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/witness.sh
source "$(dirname "${BASH_SOURCE[0]}")/witness.sh"
# shellcheck source=tests/e2e/recorder.sh
source "$(dirname "${BASH_SOURCE[0]}")/recorder.sh"

# No auto-repeat: a key held on a loaded host would repeat, which the record does not keep.
e2e_start_xvfb -r
witness_start 800x500+300+200 keycodes
start_program 1

# Each case: the keycodes held one after the other and let go in reverse, the symbol the map
# gives the last of them, and, when the replay differs from what was typed, the events it gives.
# 50 is the left Shift key, 108 the right Alt key (Alt Gr on both maps).
altgr_as_alt() {
    printf '%s' "KeyPress Alt_L keycode 64 state 0x0;KeyPress $1 keycode $2 state 0x8;" \
        "KeyRelease $1 keycode $2 state 0x8;KeyRelease Alt_L keycode 64 state 0x8"
}
german=(
    "50 42|G" "27|r" "34|udiaeresis" "20|ssharp" "26|e" "59|comma" "65|space"
    "47|odiaeresis" "48|adiaeresis" "29|z" "52|y" "50 16|slash" "61|minus" "50 60|colon"
    "49|dead_circumflex" "94|less" "51|numbersign" "35|plus" "21|dead_acute"
    "108 24|at|$(altgr_as_alt q 24)"
)
french=(
    "24|a" "25|z" "38|q" "47|m" "52|w" "29|y" "58|comma" "11|eacute" "16|egrave"
    "18|ccedilla" "19|agrave" "48|ugrave" "34|dead_circumflex" "50 10|1" "49|twosuperior"
    "94|less" "51|asterisk" "61|exclam"
    "108 19|at|$(altgr_as_alt agrave 19)"
)

# Records the cases given under LAYOUT, checks that the map gave each its symbol, and plays the
# record back.
record_and_play() {
    local layout=$1 case keys symbol replay held before typed expected=() i
    shift
    setxkbmap -layout "$layout" || e2e_fail "setxkbmap cannot load the $layout map"
    start_recording
    for case in "$@"; do
        IFS='|' read -r keys symbol replay <<<"$case"
        read -ra held <<<"$keys"
        before=$(witness_sync) || exit 1
        for ((i = 0; i < ${#held[@]}; i++)); do
            drive keydown "${held[i]}"
        done
        for ((i = ${#held[@]} - 1; i >= 0; i--)); do
            drive keyup "${held[i]}"
        done
        witness_sync >/dev/null || exit 1
        typed=$(witnessed_after "$before")
        grep -q "^KeyPress $symbol keycode ${held[-1]} " <<<"$typed" ||
            e2e_fail "keycode ${held[-1]} is not $symbol on the $layout map:"$'\n'"$typed"
        if [[ -n $replay ]]; then
            typed=${replay//;/$'\n'}
        fi
        expected+=("$typed")
    done
    stop_recording
    play_once "$(printf '%s\n' "${expected[@]}")"
}

record_and_play de "${german[@]}"
record_and_play fr "${french[@]}"
e2e_quit_app
echo "PASS"
