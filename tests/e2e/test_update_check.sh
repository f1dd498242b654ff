# With the update option on, a launch asks the bundle's web site for its version file: a file
# that names an older version brings up the notice, over the strip that opened without waiting;
# a site that never answers holds nothing up, and quitting while it is asked still ends cleanly,
# also while the site's name is being looked up and the resolver never answers.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prefs=$XDG_CONFIG_HOME/Mimorix
site=$E2E_TMP/site
mkdir -p "$site/mimorix"
printf 'Mimorix 0.9\n' >"$site/mimorix/version.txt"

# Starts COMMAND... in the background, as one of the processes the test stops, and prints the
# port it names on the first line of its output.
start_server() {
    local log=$E2E_TMP/server-$((${#E2E_PIDS[@]})).log tries line
    : >"$log"
    "$@" >"$log" 2>&1 </dev/null &
    E2E_PIDS+=("$!")
    SERVER_LOG=$log
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        if read -r line <"$log" && [[ $line =~ port\ ([0-9]+) ]]; then
            SERVER_PORT=${BASH_REMATCH[1]}
            return 0
        fi
        sleep "$E2E_POLL"
    done
    e2e_fail "server '$*' named no port"
}

# Points a copy of the bundle at the web site at HOST (127.0.0.1:PORT, or a name).
use_site() {
    rm -rf "$E2E_TMP/bundle"
    cp -r "$original" "$E2E_TMP/bundle"
    BUNDLE=$E2E_TMP/bundle
    sed -i "s/^WebSiteHost=.*/WebSiteHost=$1/" "$BUNDLE/Resources/Info.ini"
}

# Prints the id of the program's visible window whose first window type is TYPE (UTILITY for
# the strip, DIALOG for the notice), once it shows. The notice bears the strip's title.
wait_window_of_type() {
    local tries id
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "= _NET_WM_WINDOW_TYPE_$1\b"; then
                echo "$id"
                return 0
            fi
        done
        sleep "$E2E_POLL"
    done
    e2e_fail "no visible $1 window"
}

original=$BUNDLE
e2e_start_xvfb

# A site that names an older version: the notice, a dialog, comes up over the strip.
start_server python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site"
use_site "127.0.0.1:$SERVER_PORT"
printf 'MAINWINDOWLEFT = 20\nMAINWINDOWTOP = 20\nCHECKFORUPDATE = True\n' >"$prefs"
e2e_start_app
strip=$(wait_window_of_type UTILITY) || exit 1
notice=$(wait_window_of_type DIALOG) || exit 1
[[ $(xprop -id "$notice" WM_NAME) == 'WM_NAME(STRING) = "Mimorix"' ]] ||
    e2e_fail "the notice is not titled Mimorix: $(xprop -id "$notice" WM_NAME)"
grep -q '"GET /mimorix/version.txt HTTP/1.1" 200' "$SERVER_LOG" ||
    e2e_fail "the site was not asked for its version file:"$'\n'"$(cat "$SERVER_LOG")"
# Quitting while the notice is up closes it with the strip.
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM with the notice up is $APP_STATUS"
e2e_assert_clean_log
grep -qx 'CHECKFORUPDATE = True' "$prefs" || e2e_fail "option not saved:"$'\n'"$(cat "$prefs")"

# A site that takes the request and never answers: the strip works (its Preferences button
# shows the sheet) while the request waits, and SIGTERM still quits at once.
start_server python3 -c '
import signal, socket
server = socket.create_server(("127.0.0.1", 0))
print("port", server.getsockname()[1], flush=True)
signal.pause()'
use_site "127.0.0.1:$SERVER_PORT"
e2e_start_app
strip=$(wait_window_of_type UTILITY) || exit 1
e2e_click_button "$strip" 4
e2e_wait_window_of_size 440x370 >/dev/null || exit 1
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM with the request waiting is $APP_STATUS"
e2e_assert_clean_log

# A name server that takes every query and never answers, the only one the program sees: its
# own mount namespace has a resolv.conf of the test's own, set to wait as long as the resolver
# allows. Quitting while the site's name is looked up ends the program at once all the same.
if [[ $(id -u) -ne 0 ]] || ! unshare --mount true 2>/dev/null; then
    e2e_not_run "a resolver that never answers: its mount namespace needs root"
    e2e_pass
fi
start_server python3 -c '
import random, socket
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for _ in range(100):
    address = "127.%d.%d.%d" % (random.randrange(1, 255), random.randrange(256), random.randrange(1, 255))
    try:
        server.bind((address, 53))
        break
    except OSError:
        pass
else:
    raise SystemExit("no free address for the name server")
print("port 53 at", address, flush=True)
while True:
    server.recv(4096)
    print("query", flush=True)'
resolver=$(sed -n 's/^port 53 at //p' "$SERVER_LOG")
printf 'nameserver %s\noptions timeout:30 attempts:5\n' "$resolver" >"$E2E_TMP/resolv.conf"
use_site site.invalid
E2E_APP_PREFIX=(unshare --mount -- sh -c 'mount --bind "$0" /etc/resolv.conf && exec "$@"'
    "$E2E_TMP/resolv.conf")
e2e_start_app
E2E_APP_PREFIX=()
wait_window_of_type UTILITY >/dev/null || exit 1
e2e_until grep -q '^query' "$SERVER_LOG" || e2e_fail "the name of the site was never looked up"
e2e_stop_app TERM
[[ $APP_STATUS -eq 0 ]] || e2e_fail "exit code after SIGTERM with the name lookup waiting is $APP_STATUS"
e2e_assert_clean_log
e2e_pass
