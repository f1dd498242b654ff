# Playback strikes no key that would lock something. Documents holding Caps Lock (57), Num
# Lock's place (71) and, on maps that make them lock, Escape's place or Control with Shift
# leave the modifiers and the group that the keyboard has locked as they were, after the
# playback and after the program has ended, whether locks were on or off; the document's other
# keys are played, and a modifier that locks only with another held is played without it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"
# shellcheck source=tests/e2e/witness.sh
source "$(dirname "${BASH_SOURCE[0]}")/witness.sh"
# shellcheck source=tests/e2e/recorder.sh
source "$(dirname "${BASH_SOURCE[0]}")/recorder.sh"

e2e_start_xvfb -r
witness_start 800x500+300+200 keycodes
document=$E2E_TMP/keys.mimxd

# Each case: the options of setxkbmap, the keys struck beforehand to lock something, the samples
# of the document ("SHIFT CONTROL KEY", at 400,300) and the events that its playback gives.
# Each lock would be struck three times, and left changed.
us_locks='Up Up 57;Up Up -1;Up Up 71;Up Up -1;Down Up 71;Up Up -1;Up Down 71;Up Up -1;'
us_locks+='Down Down 57;Up Up -1;Down Up 57;Up Up -1;Up Up 0'
cases=(
    "-layout us||$us_locks|KeyPress a keycode 38 state 0x0;KeyRelease a keycode 38 state 0x0"
    "-layout us|Caps_Lock Num_Lock|$us_locks|KeyPress A keycode 38 state 0x12;KeyRelease A keycode 38 state 0x12"
    # Escape and Caps Lock trade places.
    "-layout us -option caps:swapescape||Up Up 53;Up Up -1;Up Up 57|KeyPress Escape keycode 66 state 0x0;KeyRelease Escape keycode 66 state 0x0"
    # Control and Shift together switch to the second group, which would put z where y is.
    "-layout us,de -option grp:ctrl_shift_toggle||Down Down 16;Up Up -1;Up Down 16;Up Up -1;Down Up 16|KeyPress Shift_L keycode 50 state 0x0;KeyPress Y keycode 29 state 0x1;KeyRelease Y keycode 29 state 0x1;KeyRelease Shift_L keycode 50 state 0x1;KeyPress Control_L keycode 37 state 0x0;KeyPress y keycode 29 state 0x4;KeyRelease y keycode 29 state 0x4;KeyRelease Control_L keycode 37 state 0x4;KeyPress Shift_L keycode 50 state 0x0;KeyPress Y keycode 29 state 0x1;KeyRelease Y keycode 29 state 0x1;KeyRelease Shift_L keycode 50 state 0x1"
)
for case in "${cases[@]}"; do
    IFS='|' read -r map lock samples events <<<"$case"
    read -ra options <<<"$map"
    setxkbmap -option "" "${options[@]}" || e2e_fail "setxkbmap cannot load the map $map"
    if [[ -n $lock ]]; then
        read -ra keys <<<"$lock"
        xdotool key "${keys[@]}"
    fi
    witness_sync >/dev/null || exit 1
    locked=$(probe_once locks) || exit 1
    IFS=';' read -ra lines <<<"$samples"
    for sample in "${lines[@]}"; do
        read -r shift control key <<<"$sample"
        echo "400;300;Up;$shift;$control;Up;Up;$key"
    done >"$document"
    before=$(witness_sync) || exit 1
    write_preferences 1
    e2e_start_app "$document"
    expected=${events//;/$'\n'}
    witness_until_events "$before" . "$(wc -l <<<"$expected")"
    [[ $(probe_once locks) == "$locked" ]] || e2e_fail "playback left $(probe_once locks), not $locked"
    e2e_quit_app
    [[ $(probe_once locks) == "$locked" ]] || e2e_fail "the program left $(probe_once locks), not $locked"
    witness_sync >/dev/null || exit 1
    seen=$(witnessed_after "$before")
    [[ $seen == "$expected" ]] ||
        e2e_fail "with the map $map the witness saw"$'\n'"$seen"$'\n'"instead of"$'\n'"$expected"
    if [[ -n $lock ]]; then
        xdotool key "${keys[@]}"
    fi
done
echo "PASS"
