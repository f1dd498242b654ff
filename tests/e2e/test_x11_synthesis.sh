# The XTest synthesiser, as the player uses it, seen by a real X client: xev reports each button
# press and release where it happened and each key event with its symbol and modifier state,
# and the pointer ends where it was sent, or on the nearest point of the screen for a point beyond
# it. A remapped pointer changes none of the buttons pressed.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# shellcheck source=tests/e2e/probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/probe.sh"

e2e_start_xvfb
xev -geometry 400x300+0+0 -name mimorix-witness -event keyboard -event button \
    </dev/null >"$E2E_TMP/xev.log" 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_window mimorix-witness >/dev/null || exit 1
probe_start
probe_expect yes synthesiser

# The button and key events xev saw, one a line: "ButtonPress 1 at 120,110 state 0x0",
# "KeyPress Shift_L state 0x0".
witnessed() {
    awk '
        /^(KeyPress|KeyRelease|ButtonPress|ButtonRelease) event/ { type = $1; next }
        type != "" && match($0, /root:\(-?[0-9]+,-?[0-9]+\)/) {
            at = substr($0, RSTART + 6, RLENGTH - 7)
            next
        }
        type != "" && /^ *state 0x/ {
            state = $2
            sub(/,$/, "", state)
            if (type ~ /^Key/) {
                match($0, /keysym 0x[0-9a-f]+, [^)]*\)/)
                symbol = substr($0, RSTART, RLENGTH - 1)
                sub(/^keysym 0x[0-9a-f]+, /, "", symbol)
                print type, symbol, "state", state
            } else {
                match($0, /button [0-9]+/)
                print type, substr($0, RSTART + 7, RLENGTH - 7), "at", at, "state", state
            }
            type = ""
        }
    ' "$E2E_TMP/xev.log"
}

probe_expect sent move 100 100
e2e_wait_pointer_at 100,100

# Each call with the events it must cause, in order; "-" for none.
buttons=(
    "moveclick 120 110 1 0|ButtonPress 1 at 120,110 state 0x0"
    # A held button moves with the pointer: no second press.
    "moveclick 140 130 1 0|-"
    "moveclick 160 150 0 0|ButtonRelease 1 at 160,150 state 0x100"
    "moveclick 170 160 0 1|ButtonPress 3 at 170,160 state 0x0"
    "moveclick 180 170 1 0|ButtonRelease 3 at 180,170 state 0x400;ButtonPress 1 at 180,170 state 0x0"
    "click 0 0|ButtonRelease 1 at 180,170 state 0x100"
    "click 0 0|-"
    "moveclick 190 180 0 1|ButtonPress 3 at 190,180 state 0x0"
    "click 0 0|ButtonRelease 3 at 190,180 state 0x400"
    "move 200 150|-"
)
keys=(
    "press 0 1 0 0 0|KeyPress Shift_L state 0x0;KeyPress A state 0x1;KeyRelease A state 0x1;KeyRelease Shift_L state 0x1"
    "press 11 0 1 1 1|KeyPress Control_L state 0x0;KeyPress Alt_L state 0x4;KeyPress Super_L state 0xc;KeyPress b state 0x4c;KeyRelease b state 0x4c;KeyRelease Super_L state 0x4c;KeyRelease Alt_L state 0xc;KeyRelease Control_L state 0x4"
    "press 53 0 0 0 0|KeyPress Escape state 0x0;KeyRelease Escape state 0x0"
    "press 56 1 0 0 0|KeyPress Shift_L state 0x0;KeyRelease Shift_L state 0x1"
    # Codes with no key on this map strike nothing, and hold no modifier either.
    "press 63 1 1 1 1|-"
    # The key right of the left Shift key.
    "press 10 1 0 0 0|KeyPress Shift_L state 0x0;KeyPress greater state 0x1;KeyRelease greater state 0x1;KeyRelease Shift_L state 0x1"
    "press 127 0 0 0 0|-"
    "press -1 0 0 0 0|-"
    "press 6 0 0 0 0|KeyPress z state 0x0;KeyRelease z state 0x0"
)
expected=()
# Sends the calls of the steps given and adds the events they must cause to EXPECTED.
send_steps() {
    local step call events lines
    for step in "$@"; do
        IFS='|' read -r call events <<<"$step"
        probe_expect sent $call
        if [[ $events != - ]]; then
            IFS=';' read -ra lines <<<"$events"
            expected+=("${lines[@]}")
        fi
    done
}

send_steps "${buttons[@]}"
# XTest presses physical buttons, which the server maps: on a left-handed pointer xev sees the
# same buttons with the same held masks, and a snapshot the primary button held.
probe_expect mapped pointer-map 3 2 1
send_steps "${buttons[@]}" "moveclick 120 110 1 0|ButtonPress 1 at 120,110 state 0x0"
probe_expect "pointer 120 110 button 1 shift 0 control 0 option 0 command 0 keys" snapshot
send_steps "click 0 0|ButtonRelease 1 at 120,110 state 0x100"
# A mapping changed back counts from the next call.
probe_expect mapped pointer-map 1 2 3
send_steps "click 1 0|ButtonPress 1 at 120,110 state 0x0" \
    "click 0 1|ButtonRelease 1 at 120,110 state 0x100;ButtonPress 3 at 120,110 state 0x0" \
    "click 0 0|ButtonRelease 3 at 120,110 state 0x400" "move 200 150|-"
send_steps "${keys[@]}"
e2e_wait_pointer_at 200,150

# The last stroke ends what xev has to see.
for ((tries = 0; tries < E2E_TRIES; tries++)); do
    witnessed | grep -qx 'KeyRelease z state 0x0' && break
    sleep "$E2E_POLL"
done
seen=$(witnessed)
want=$(printf '%s\n' "${expected[@]}")
[[ $seen == "$want" ]] || e2e_fail "xev saw"$'\n'"$seen"$'\n'"instead of"$'\n'"$want"

# A point off the 1280x800 screen, however far, takes the pointer to the nearest point of the
# screen, for a move and for a press; the protocol's 16-bit coordinates wrap none of them.
points=(
    "65636 65636|1279 799"
    "100000 100|1279 100"
    "32768 400|1279 400"
    "-32769 50|0 50"
    "-100000 -100000|0 0"
    "2147483647 -2147483648|1279 0"
    "-2147483648 2147483647|0 799"
    "1280 800|1279 799"
    "-1 -1|0 0"
    "640 400|640 400"
    "1279 799|1279 799"
    "0 0|0 0"
)
for row in "${points[@]}"; do
    IFS='| ' read -r x y landing <<<"$row"
    # A move to somewhere else first, so that each row shows its own landing.
    probe_expect sent move 300 200
    probe_expect sent move "$x" "$y"
    probe_expect "pointer $landing button 0 shift 0 control 0 option 0 command 0 keys" snapshot
    probe_expect sent move 300 200
    probe_expect sent moveclick "$x" "$y" 1 0
    probe_expect "pointer $landing button 1 shift 0 control 0 option 0 command 0 keys" snapshot
    probe_expect sent click 0 0
done

# Coordinates go to the server as they are; it keeps the pointer on the screen.
probe_expect sent move 1000 700
e2e_wait_pointer_at 1000,700
probe_expect sent moveclick 5000 -20 0 0
e2e_wait_pointer_at 1279,0

# A request the server refuses is counted and logged, and the probe goes on.
probe_expect "errors 1" bad-request
grep -q 'X error' "$E2E_TMP/probe.err" || e2e_fail "the refused request was not logged"
probe_expect "pointer 1279 0 button 0 shift 0 control 0 option 0 command 0 keys" snapshot
echo "PASS"
