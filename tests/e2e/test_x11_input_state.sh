# The X11 input state reads what other clients set through XTest on a real server: the pointer,
# the primary button, held keys by Mac code and the four modifiers, and it follows a change of
# the keyboard map and of the names of its keys.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"

e2e_start_xvfb
probe_start
flags() { echo "shift $1 control $2 option $3 command $4 keys${5:+ $5}"; }

xdotool mousemove 321 234
probe_until "pointer 321 234 button 0 $(flags 0 0 0 0)" snapshot
xdotool mousedown 1
probe_until "pointer 321 234 button 1 $(flags 0 0 0 0)" snapshot
# Only the primary button counts; the move after the press shows it has been seen.
xdotool mouseup 1 mousedown 3 mousemove 400 300
probe_until "pointer 400 300 button 0 $(flags 0 0 0 0)" snapshot
xdotool mouseup 3

# What xdotool holds, and what the snapshot says after it. xdotool holds the left key of a right
# modifier too.
cases=(
    "a|$(flags 0 0 0 0 0)"
    "s a|$(flags 0 0 0 0 '0 1')"
    "Escape|$(flags 0 0 0 0 53)"
    "Return space Tab BackSpace|$(flags 0 0 0 0 '36 48 49 51')"
    "F1 Left Delete|$(flags 0 0 0 0 '117 122 123')"
    "shift|$(flags 1 0 0 0 56)"
    "ctrl|$(flags 0 1 0 0 59)"
    "alt|$(flags 0 0 1 0 58)"
    "super|$(flags 0 0 0 1 55)"
    "Shift_R|$(flags 1 0 0 0 '56 60')"
    "Control_R|$(flags 0 1 0 0 '59 62')"
    "Alt_R|$(flags 0 0 1 0 '58 61')"
    "Super_R|$(flags 0 0 0 1 '54 55')"
    "shift ctrl alt super q|$(flags 1 1 1 1 '12 55 56 58 59')"
    "Caps_Lock|$(flags 0 0 0 0 57)"
)
for case in "${cases[@]}"; do
    IFS='|' read -r keys expected <<<"$case"
    read -ra held <<<"$keys"
    xdotool keydown "${held[@]}"
    probe_until "pointer 400 300 button 0 $expected" snapshot
    xdotool keyup "${held[@]}"
    probe_until "pointer 400 300 button 0 $(flags 0 0 0 0)" snapshot
done
# Caps Lock stays locked after its release.
xdotool key Caps_Lock

xdotool keydown Escape
probe_until held key 53
xdotool keyup Escape
probe_until free key 53
probe_expect free key 63
probe_expect free key 200

# Keys are read by their place: a French map puts "a" on the key in the Q place, which stays
# code 12 (Q), and keycodes that the server names otherwise stand for the keys of those names.
cases=(
    "-layout fr|a|$(flags 0 0 0 0 12)"
    "-layout fr|q|$(flags 0 0 0 0 0)"
    "-keycodes xfree86 -layout us|Up|$(flags 0 0 0 0 126)"
    "-keycodes xfree86 -layout us|Super_L|$(flags 0 0 0 1 55)"
    "-keycodes evdev -layout us|Up|$(flags 0 0 0 0 126)"
)
for case in "${cases[@]}"; do
    IFS='|' read -r map key expected <<<"$case"
    read -ra options <<<"$map"
    setxkbmap "${options[@]}" || e2e_fail "setxkbmap cannot load the map $map"
    xdotool keydown "$key"
    probe_until "pointer 400 300 button 0 $expected" snapshot
    xdotool keyup "$key"
    probe_until "pointer 400 300 button 0 $(flags 0 0 0 0)" snapshot
done
# Keycode 111 is Up on the evdev keycodes and Print on the others, which has no code.
setxkbmap -keycodes xfree86 -layout us || e2e_fail "setxkbmap cannot load xfree86 keycodes"
xdotool keydown 111
probe_expect free key 126
probe_expect "pointer 400 300 button 0 $(flags 0 0 0 0)" snapshot
xdotool keyup 111

e2e_running "$PROBE_PROCESS" || e2e_fail "the probe ended"
echo "PASS"
