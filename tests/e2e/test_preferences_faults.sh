# What stands at the preferences path and is no preferences file neither stops the program nor
# is replaced: start-up goes on, a quit signal still quits, and the thing is left as it was. A
# save that fails at a quit by signal is reported on standard error without waiting for anyone,
# and the program ends with exit code 1.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

as_root=false
[[ $(id -u) -eq 0 ]] && as_root=true
home_of_run=

# A fresh set of home folders for one row; the config folder is the Preferences folder.
fresh_home() {
    home_of_run=$E2E_TMP/$1
    mkdir -m 0700 "$home_of_run"
    mkdir -m 0700 "$home_of_run"/{home,config,runtime,data,cache}
    export HOME=$home_of_run/home XDG_CONFIG_HOME=$home_of_run/config
    export XDG_RUNTIME_DIR=$home_of_run/runtime XDG_DATA_HOME=$home_of_run/data
    export XDG_CACHE_HOME=$home_of_run/cache
    prefs=$XDG_CONFIG_HOME/Mimorix
}

# Links the preferences path to memory device MINOR (3 null, 5 zero, 7 full). As root the link
# goes to a node of the test's own, so that a program that replaced the device would not replace
# the system's; otherwise to the system's, in a folder the test cannot write.
link_to_device() {
    local name=$1 minor=$2
    device=/dev/$name
    if $as_root; then
        device=$home_of_run/$name
        mknod -m 0666 "$device" c 1 "$minor"
    fi
    ln -s "$device" "$prefs"
    device_before=$(stat -c '%i %t:%T %F' "$device")
}

expect_device_untouched() {
    [[ -L $prefs && $(readlink "$prefs") == "$device" ]] || e2e_fail "the link to $device is gone"
    [[ $(stat -c '%i %t:%T %F' "$device") == "$device_before" ]] ||
        e2e_fail "$device was replaced: $(stat -c '%i %t:%T %F' "$device"), was $device_before"
    [[ $(find "$XDG_CONFIG_HOME" -mindepth 1 | wc -l) -eq 1 ]] ||
        e2e_fail "left in the Preferences folder: $(ls -A "$XDG_CONFIG_HOME")"
}

# One launch until the strip shows, quit by SIGTERM; sets APP_STATUS.
launch_and_terminate() {
    APP_WINDOW=$(e2e_wait_window Mimorix) || exit 1
    e2e_stop_app TERM
}

expect_exit() {
    [[ $APP_STATUS -eq $1 ]] || e2e_fail "$2: exit code $APP_STATUS, not $1"
}

e2e_start_xvfb

# A FIFO: opening it for reading must not wait for a writer. The load reports it once.
fresh_home fifo
mkfifo "$prefs"
e2e_start_app
e2e_dismiss_message
launch_and_terminate
expect_exit 0 fifo
[[ -p $prefs ]] || e2e_fail "the FIFO was replaced"
e2e_assert_clean_log

# A link to /dev/zero is a device, not endless settings: start-up reads nothing and stays small.
fresh_home zero
link_to_device zero 5
e2e_start_app
APP_WINDOW=$(e2e_wait_window Mimorix) || exit 1
rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status")
((rss < 1024 * 1024)) || e2e_fail "the program holds $rss kB after starting with /dev/zero"
e2e_stop_app TERM
expect_exit 0 /dev/zero
expect_device_untouched
e2e_assert_clean_log

# The usual way to keep no settings: nothing is reported, the device is written in place.
fresh_home null
link_to_device null 3
e2e_start_app
launch_and_terminate
expect_exit 0 /dev/null
expect_device_untouched
e2e_assert_clean_log

# A file of mode 000 is reported at launch and still there, whole, after the quit. Root reads
# it anyway, so as root the program runs as nobody.
fresh_home unreadable
printf 'WAITRECORD = 4\nMAINWINDOWLEFT = 30\n' >"$prefs"
chmod 000 "$prefs"
if $as_root; then
    chmod 0711 "$E2E_TMP" "$home_of_run"
    chown -R nobody: "$home_of_run"/{home,config,runtime,data,cache}
    E2E_APP_PREFIX=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
if $as_root && ! "${E2E_APP_PREFIX[@]}" test -x "$BUNDLE/bin/mimorix"; then
    e2e_not_run "mode 000: nobody cannot run the bundle at $BUNDLE"
else
    e2e_start_app
    e2e_dismiss_message
    launch_and_terminate
    expect_exit 0 "mode 000"
    [[ $(stat -c '%a %s' "$prefs") == '0 35' ]] || e2e_fail "mode 000 file is now $(stat -c '%a %s' "$prefs")"
    # Readable again, so that a test not run as root can look inside.
    chmod 0600 "$prefs"
    [[ $(cat "$prefs") == $'WAITRECORD = 4\nMAINWINDOWLEFT = 30' ]] || e2e_fail "mode 000 file changed"
    e2e_assert_clean_log
fi
E2E_APP_PREFIX=()

# A full device: the save fails, the report goes to standard error, the quit does not wait.
expect_failed_save_report() {
    grep -q '^Unhandled exception$' "$APP_LOG" && grep -q '^Type: IOException$' "$APP_LOG" &&
        grep -q "^Number: $ENOSPC\$" "$APP_LOG" || e2e_fail "no report of the failed save on stderr"
}
ENOSPC=28
fresh_home full
link_to_device full 7
e2e_start_app
launch_and_terminate
expect_exit 1 /dev/full
expect_failed_save_report
expect_device_untouched

# A full file system: the previous file stays byte for byte, with nothing left beside it.
if ! $as_root; then
    e2e_not_run "full file system: mounting a small tmpfs needs root"
else
    fresh_home tmpfs
    mount -t tmpfs -o size=4k,mode=0700 tmpfs "$XDG_CONFIG_HOME"
    E2E_MOUNTS+=("$XDG_CONFIG_HOME")
    printf 'WAITRECORD = 3\nTIMES = 2\n' >"$prefs"
    cp "$prefs" "$home_of_run/previous"
    e2e_start_app
    launch_and_terminate
    expect_exit 1 "full file system"
    expect_failed_save_report
    cmp -s "$prefs" "$home_of_run/previous" || e2e_fail "the previous file changed: $(cat "$prefs")"
    [[ $(ls -A "$XDG_CONFIG_HOME") == Mimorix ]] || e2e_fail "left beside it: $(ls -A "$XDG_CONFIG_HOME")"
fi
e2e_pass
