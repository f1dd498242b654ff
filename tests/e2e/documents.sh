# Helpers for the tests that hand documents to the program as a desktop does, sourced after
# lib.sh.

# Writes a document of COUNT samples whose pointer runs right one pixel a sample from X,Y and
# starts a row 10 pixels lower every 1000 samples.
write_path() {
    local file=$1 x=$2 y=$3 count=$4 i
    for ((i = 0; i < count; i++)); do
        printf '%d;%d;Up;Up;Up;Up;Up;-1\n' $((x + i % 1000)) $((y + i / 1000 * 10))
    done >"$file"
}

# Writes two documents in FOLDER: short.mimxd, which ends at 319,200, and long.mimxd, 30 seconds
# along y 100, 110 and 120, far from the strip in the middle of the screen and from where the
# short one ends.
write_short_and_long() {
    write_path "$1/short.mimxd" 300 200 20
    write_path "$1/long.mimxd" 100 100 3000
}

# Launches the program once more from FOLDER with the DOCUMENTS and expects it to hand them over
# and end with exit code 0 on its own. What it says goes to $E2E_TMP/later.log.
hand_over() {
    local folder=$1 what pid
    shift
    what=$1
    if (($# > 1)); then
        what+=" and $(($# - 1)) more"
    fi
    (cd "$folder" && exec "$BUNDLE/bin/mimorix" "$@") </dev/null >>"$E2E_TMP/later.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    e2e_wait_exit "$pid" "the later launch with $what did not end"
    [[ $ENDED_STATUS -eq 0 ]] ||
        e2e_fail "the later launch with $what ended with $ENDED_STATUS, not 0:"$'\n'"$(cat "$E2E_TMP/later.log")"
}
