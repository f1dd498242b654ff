# Helpers for the tests that drive the X11 input layer through its probe (tests/x11), sourced
# after lib.sh. The build names the probe in MIMORIX_INPUT_PROBE.

if [[ ! -x ${MIMORIX_INPUT_PROBE:-} ]]; then
    echo "MIMORIX_INPUT_PROBE does not name the built input probe" >&2
    exit 2
fi
PROBE_PROCESS=

# Starts the probe on the current display, its errors in $E2E_TMP/probe.err.
probe_start() {
    coproc PROBE { exec "$MIMORIX_INPUT_PROBE" 2>"$E2E_TMP/probe.err"; }
    PROBE_PROCESS=$PROBE_PID
    E2E_PIDS+=("$PROBE_PROCESS")
}

# Runs a probe of its own for one command line and prints its answer: beside another coprocess,
# such as the witness, bash keeps one coprocess at a time.
probe_once() {
    printf '%s\n' "$*" | "$MIMORIX_INPUT_PROBE" 2>>"$E2E_TMP/probe.err"
}

# Sends one command line to the probe and prints its answer.
probe() {
    local answer
    printf '%s\n' "$*" >&"${PROBE[1]}" || e2e_fail "the probe is gone"
    IFS= read -r -t 20 answer <&"${PROBE[0]}" || e2e_fail "the probe did not answer '$*'"
    printf '%s\n' "$answer"
}

# Fails unless the probe answers the command (the other arguments) with EXPECTED.
probe_expect() {
    local expected=$1 answer
    shift
    answer=$(probe "$@") || exit 1
    [[ $answer == "$expected" ]] || e2e_fail "the probe answers '$*' with '$answer', not '$expected'"
}

# Asks again until the probe answers the command with EXPECTED: what other clients send reaches
# the server in its own time.
probe_until() {
    local expected=$1 answer tries
    shift
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        answer=$(probe "$@") || exit 1
        [[ $answer == "$expected" ]] && return 0
        sleep "$E2E_POLL"
    done
    e2e_fail "the probe answers '$*' with '$answer', not '$expected'"
}
