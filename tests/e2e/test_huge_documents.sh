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

e2e_start_xvfb

for document in empty-lines.mimxd no-line-end.mimxd; do
    e2e_start_app "$document"
    box=$(e2e_wait_report "$document" "$limit_kb") || exit 1
    peak=$(e2e_memory_of_app VmHWM)
    ((peak < limit_kb)) || e2e_fail "the program's memory peaked at $peak kB loading $document"
    e2e_dismiss_box "$box"
    e2e_wait_window Mimorix >/dev/null || exit 1
    e2e_stop_app TERM
    [[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM is $APP_STATUS, not 0"
    grep -q '^WAITRECORD = 4$' "$XDG_CONFIG_HOME/Mimorix" &&
        grep -q '^TIMES = 3$' "$XDG_CONFIG_HOME/Mimorix" ||
        e2e_fail "the settings were lost: $(cat "$XDG_CONFIG_HOME/Mimorix")"
    echo "$document: peak $peak kB"
done
echo "PASS"
