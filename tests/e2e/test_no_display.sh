# Without an X display to connect to, the program says so in one line naming the display and
# ends with exit code 1, instead of aborting inside Qt.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# A display number with no server behind it, on the file system or in the abstract namespace.
free=900
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]] ||
    grep -q "@/tmp/.X11-unix/X$free\$" /proc/net/unix; do
    free=$((free + 1))
done

# DISPLAY (unset when empty), the line expected on standard error.
cases=(
    "|mimorix: cannot connect to an X display: DISPLAY is not set"
    ":$free|mimorix: cannot connect to the X display \":$free\""
    "no display here|mimorix: cannot connect to the X display \"no display here\""
)
for row in "${cases[@]}"; do
    display=${row%%|*} expected=${row#*|}
    out=$E2E_TMP/out status=0
    if [[ -z $display ]]; then
        env -u DISPLAY timeout 20 "$BUNDLE/bin/mimorix" </dev/null >"$out" 2>&1 || status=$?
    else
        DISPLAY=$display timeout 20 "$BUNDLE/bin/mimorix" </dev/null >"$out" 2>&1 || status=$?
    fi
    [[ $status -eq 1 ]] || e2e_fail "DISPLAY '$display': exit code $status, not 1:"$'\n'"$(cat "$out")"
    [[ $(cat "$out") == "$expected" ]] ||
        e2e_fail "DISPLAY '$display': output is not the one line expected:"$'\n'"$(cat "$out")"
done
echo "PASS"
