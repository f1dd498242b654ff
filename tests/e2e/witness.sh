# Helpers for the tests that watch the screen through the witness (tests/x11), sourced after
# lib.sh. The build names the witness in MIMORIX_INPUT_WITNESS.

if [[ ! -x ${MIMORIX_INPUT_WITNESS:-} ]]; then
    echo "MIMORIX_INPUT_WITNESS does not name the built input witness" >&2
    exit 2
fi
WITNESS_LOG=$E2E_TMP/witness.log
WITNESS_WINDOW=

# Maps the witness window at GEOMETRY (WIDTHxHEIGHT+LEFT+TOP); it takes the keyboard from then on.
# Further arguments are the witness's options ("keycodes").
witness_start() {
    local line geometry=$1
    shift
    coproc WITNESS { exec "$MIMORIX_INPUT_WITNESS" "$geometry" "$WITNESS_LOG" "$@" 2>"$E2E_TMP/witness.err"; }
    E2E_PIDS+=("$WITNESS_PID")
    IFS= read -r -t 30 line <&"${WITNESS[0]}" ||
        e2e_fail "the witness did not start: $(cat "$E2E_TMP/witness.err")"
    [[ $line == "ready "* ]] || e2e_fail "the witness says '$line'"
    WITNESS_WINDOW=${line#ready }
}

# Sends one command line to the witness and prints its answer.
witness() {
    local answer
    printf '%s\n' "$*" >&"${WITNESS[1]}" || e2e_fail "the witness is gone"
    IFS= read -r -t 30 answer <&"${WITNESS[0]}" || e2e_fail "the witness did not answer '$*'"
    printf '%s\n' "$answer"
}

# Waits until the recorder has taken at least COUNT samples (default 2) since the last input
# that a client synthesised: with two, one whole sample saw it.
witness_sampled() {
    local wanted=${1:-2} count tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        count=$(witness samples) || exit 1
        ((count >= wanted)) && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "the recorder took $count samples, not $wanted, since the last input"
}

# Prints how many events the witness has logged, once everything sent before is in.
witness_sync() {
    local answer
    answer=$(witness sync) || exit 1
    [[ $answer == "synced "* ]] || e2e_fail "the witness answers sync with '$answer'"
    echo "${answer#synced }"
}

# Prints the events logged after the first SKIP, one a line, without their times.
witnessed_after() {
    tail -n "+$(($1 + 1))" "$WITNESS_LOG" | cut -d ' ' -f 2-
}

# Waits until window WID's client has answered a ping from its event loop.
witness_ping() {
    local answer
    answer=$(witness ping "$1") || exit 1
    [[ $answer == pong ]] || e2e_fail "window $1 does not answer a ping: '$answer'"
}

# Prints a hash of what window WID shows, once two looks with a ping between agree.
witness_settled_image() {
    local before after tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        before=$(witness image "$1") || exit 1
        witness_ping "$1"
        after=$(witness image "$1") || exit 1
        [[ $before == "$after" && $before != "no image" ]] && {
            echo "$before"
            return 0
        }
        sleep "$E2E_POLL"
    done
    e2e_fail "window $1 does not settle on a picture"
}

# Waits until window WID shows (with "is") or no longer shows (with "is-not") the picture HASH.
witness_until_image() {
    local want=$1 hash=$2 wid=$3 now tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        now=$(witness image "$wid") || exit 1
        if [[ $want == is && $now == "$hash" ]] || [[ $want == is-not && $now != "$hash" && $now != "no image" ]]; then
            return 0
        fi
        sleep "$E2E_POLL"
    done
    e2e_fail "window $wid still shows $now (waiting until it $want $hash)"
}

# Waits until at least COUNT of the events logged after the first SKIP match the extended
# regular expression PATTERN.
witness_until_events() {
    local skip=$1 pattern=$2 wanted=$3 count tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        witness_sync >/dev/null || exit 1
        count=$(witnessed_after "$skip" | grep -cE "$pattern") || true
        ((count >= wanted)) && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "the witness saw $count events like '$pattern', not $wanted:"$'\n'"$(witnessed_after "$skip")"
}
