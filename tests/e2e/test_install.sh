# cmake --install puts the program, its resources, the desktop entry and the MIME type of record
# documents where desktops look for them, and a desktop then opens a record document with the
# installed program. The build folder is the bundle's parent.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

build=$(dirname "$BUNDLE")
[[ -f $build/CMakeCache.txt ]] || e2e_fail "no build folder around the bundle $BUNDLE"
prefix=$E2E_TMP/prefix
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "cmake --install failed:"$'\n'"$(cat "$E2E_TMP/install.log")"

entry=$prefix/share/applications/mimorix.desktop
mime=$prefix/share/mime/packages/mimorix-mime.xml
[[ -f $entry ]] || e2e_fail "no desktop entry in share/applications"
[[ -f $mime ]] || e2e_fail "no MIME type in share/mime/packages"
desktop-file-validate "$entry" || e2e_fail "the desktop entry does not validate"

# The entry starts the installed program, by its full path under this prefix, with the file.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=$(sed -n 's/^"\(.*\)" %f$/\1/p' <<<"$exec_line")
[[ -n $program ]] || e2e_fail "unexpected Exec line: $exec_line"
[[ $program == "$prefix"/* && -x $program ]] || e2e_fail "Exec names no installed program: $program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $icon ]] || e2e_fail "the icon $icon is not installed"
installed_bundle=$(dirname "$(dirname "$program")")
[[ -f $installed_bundle/Resources/Info.ini ]] || e2e_fail "no Resources beside the installed program"

# The type the entry opens is the one the MIME package declares for *.mimxd.
type=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$entry")
grep -q "<mime-type type=\"$type\">" "$mime" || e2e_fail "the MIME package does not declare $type"
# Desktops find the prefix's types and entries through XDG_DATA_DIRS.
export XDG_DATA_DIRS=$prefix/share:/usr/share
update-mime-database "$prefix/share/mime" || e2e_fail "update-mime-database refused the package"
grep -qx "[0-9]*:$type:\*\.mimxd" "$prefix/share/mime/globs2" ||
    e2e_fail "*.mimxd is not $type:"$'\n'"$(cat "$prefix/share/mime/globs2")"
update-desktop-database "$prefix/share/applications" || e2e_fail "update-desktop-database failed"

document=$E2E_TMP/Record.mimxd
printf '10;20;Up;Up;Up;Up;Up;-1\n' >"$document"
content_type=$(gio info -a standard::content-type "$document" | sed -n 's/^ *standard::content-type: //p')
[[ $content_type == "$type" ]] || e2e_fail "a record document is seen as '$content_type', not $type"
handlers=$(gio mime "$type")
grep -q "^Default application for .*: mimorix.desktop$" <<<"$handlers" ||
    e2e_fail "mimorix.desktop is not the default for $type:"$'\n'"$handlers"

# The installed program starts by its name from the prefix's bin/, through a link to the bundle's
# program, and from the bundle's resources: the preferences file it writes at quit bears the name
# Info.ini gives, not the executable's.
[[ -L $prefix/bin/mimorix ]] || e2e_fail "no link to the program in bin/"
[[ $(readlink -f "$prefix/bin/mimorix") == "$(readlink -f "$program")" ]] ||
    e2e_fail "bin/mimorix leads to $(readlink -f "$prefix/bin/mimorix"), not $program"
export PATH=$prefix/bin:$PATH
E2E_APP_PROGRAM=mimorix
e2e_start_xvfb
e2e_run_and_quit Mimorix TERM
[[ -f $XDG_CONFIG_HOME/Mimorix ]] ||
    e2e_fail "the program started by name did not find its resources:"$'\n'"$(ls "$XDG_CONFIG_HOME")"

# Opening the document as a file manager does starts the installed program. gio starts it on its
# own, so it is found by its window and stopped by its pid.
APP_LOG=$E2E_TMP/gio-open.log
gio open "$document" >"$APP_LOG" 2>&1 || e2e_fail "gio open failed"
APP_PID=
window=$(e2e_wait_window Mimorix) || exit 1
APP_PID=$(xdotool getwindowpid "$window") || e2e_fail "window $window names no process"
E2E_PIDS+=("$APP_PID")
[[ $(readlink -f "/proc/$APP_PID/exe") == "$(readlink -f "$program")" ]] ||
    e2e_fail "the document opened $(readlink -f "/proc/$APP_PID/exe"), not $program"
tr '\0' '\n' <"/proc/$APP_PID/cmdline" | grep -qx "$document" ||
    e2e_fail "the program was not given the document"
kill -TERM "$APP_PID"
e2e_wait_ended "$APP_PID" "the program did not end after TERM"
e2e_forget_pid "$APP_PID"
e2e_wait_window_gone "$window"
echo "PASS"
