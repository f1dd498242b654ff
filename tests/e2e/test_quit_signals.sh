# SIGINT and SIGHUP, like SIGTERM, close the main window through the normal quit and end the
# program with exit code 0. The runs share one display.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

e2e_start_xvfb
e2e_run_and_quit Mimorix INT
e2e_run_and_quit Mimorix HUP

# A second quit signal arriving while the first is handled must not upset the quit.
e2e_start_app
win=$(e2e_wait_window Mimorix) || exit 1
kill -s TERM "$APP_PID"
e2e_stop_app HUP
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM then SIGHUP is $APP_STATUS, not 0"
e2e_wait_window_gone "$win"
e2e_assert_clean_log
echo "PASS"
