# Documents too large to load end in the unhandled-exception report while the program stays
# small: more samples than 24 hours of them, and a sparse file of 1 TiB without a line end. The
# program runs on and keeps its settings at the quit.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

limit_kb=$((400 * 1024))

settings=$'WAITRECORD = 4\nTIMES = 3\n'
printf '%s' "$settings" >"$XDG_CONFIG_HOME/Mimorix"

# 64 MiB of empty lines: each one a sample, nearly eight times as many as a document may hold.
head -c $((64 << 20)) /dev/zero | tr '\0' '\n' >"$E2E_TMP/empty-lines.mimxd"
truncate -s 1T "$E2E_TMP/no-line-end.mimxd"

# The resident memory of the program in kB; VmHWM is the highest it has been.
memory_of_app() {
    awk -v field="$1:" '$1 == field { print $2 }' "/proc/$APP_PID/status"
}

# Prints the id of the program's message box once it shows, the one visible window that is not
# the 146-pixel strip. Meanwhile a program that grows beyond the bound is killed, so that a
# reader without bounds fails the test instead of filling the machine's memory.
wait_report_watching_memory() {
    local tries id rss
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        rss=$(memory_of_app VmRSS) || e2e_fail "the program ended before its report"
        if ((rss > limit_kb)); then
            kill -KILL "$APP_PID"
            e2e_fail "the program grew to $rss kB while it loaded $1"
        fi
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            if ! xdotool getwindowgeometry "$id" | grep -q 'Geometry: 146x'; then
                echo "$id"
                return 0
            fi
        done
        sleep "$E2E_POLL"
    done
    e2e_fail "no report of $1"
}

e2e_start_xvfb

for document in empty-lines.mimxd no-line-end.mimxd; do
    e2e_start_app "$document"
    box=$(wait_report_watching_memory "$document") || exit 1
    peak=$(memory_of_app VmHWM)
    ((peak < limit_kb)) || e2e_fail "the program's memory peaked at $peak kB loading $document"
    e2e_wait_focus "$box"
    xdotool key Return
    e2e_wait_window_gone "$box"
    e2e_wait_window Mimorix >/dev/null || exit 1
    e2e_stop_app TERM
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
    grep -q '^WAITRECORD = 4$' "$XDG_CONFIG_HOME/Mimorix" &&
        grep -q '^TIMES = 3$' "$XDG_CONFIG_HOME/Mimorix" ||
        e2e_fail "the settings were lost: $(cat "$XDG_CONFIG_HOME/Mimorix")"
    echo "$document: peak $peak kB"
done
echo "PASS"
