# Under a real window manager (openbox, on the test's own display and with its own settings): the
# strip stays above another application's window and keeps its size, its help tags show while the
# other application is active, the About window shows above the strip, and the Preferences
# sheet's close and minimise boxes, which openbox adds whatever the program asks, dismiss the sheet
# as OK does and leave the strip on the screen.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prefs=$XDG_CONFIG_HOME/Mimorix

# Openbox's own defaults where they matter here: a press focuses and raises a window, a drag on
# the title bar moves it. The title bar starts with the close box and the minimise box, whose
# places the Clearlooks theme fixes (below).
cat >"$E2E_TMP/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>CIL</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <mouse>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
    <context name="Iconify">
      <mousebind button="Left" action="Click"><action name="Iconify"/></mousebind>
    </context>
  </mouse>
</openbox_config>
XML

# Prints the window that holds WID on the root window: the window manager's frame around it.
frame_of() {
    local window=$1 tree
    while tree=$(xwininfo -tree -id "$window" 2>/dev/null) &&
        ! grep -q '^ *Parent window id: 0x[0-9a-f]* (the root window)' <<<"$tree"; do
        window=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
    done
    printf '%d\n' "$window"
}

# True when window A stands above window B on the screen (xwininfo lists the root's children
# from the top down).
stands_above() {
    local a b id
    a=$(frame_of "$1") b=$(frame_of "$2")
    for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        case $((id)) in
        "$a") return 0 ;;
        "$b") return 1 ;;
        esac
    done
    return 1
}

# Prints the frame extents of managed window WID as "LEFT RIGHT TOP BOTTOM".
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,
}

# Waits until the window manager has framed window WID.
wait_managed() {
    local managed=$1
    e2e_until eval '[[ -n $(frame_extents "$managed") ]]' || e2e_fail "openbox does not manage window $1"
}

# Clicks the title bar box at OFFSET from the frame's left edge of managed window WID: with the
# Clearlooks theme the close box is 5 to 16 pixels in and the minimise box 21 to 32, both 4 to
# 15 pixels down.
click_title_box() {
    local left right top bottom x y
    read -r left right top bottom <<<"$(frame_extents "$1")"
    IFS=, read -r x y <<<"$(e2e_window_position "$1")"
    xdotool mousemove $((x - left + $2)) $((y - top + 10)) click 1
}

# True when window WID is mapped and shows.
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Prints the actions the window manager allows on window WID, one a line.
allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/^[^=]*= //p' | tr -d ' ' | tr , '\n'
}

# True while one of the program's help tags shows.
tip_shows() {
    local id
    for id in $(e2e_open_menus); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
    done
    return 1
}

# Shows the Preferences sheet with the strip's button and waits until openbox has framed it and
# it holds the keyboard; leaves its id in sheet.
open_sheet() {
    e2e_click_button "$strip" 4
    sheet=$(e2e_wait_window_of_size 440x370) || exit 1
    wait_managed "$sheet"
    e2e_wait_focus "$sheet"
}

e2e_start_xvfb
e2e_start_window_manager openbox --sm-disable --config-file "$E2E_TMP/openbox.xml"
e2e_start_app
strip=$(e2e_wait_window Mimorix) || exit 1
wait_managed "$strip"
IFS=x read -r _ strip_height <<<"$(xdotool getwindowgeometry "$strip" | sed -n 's/^ *Geometry: //p')"

# The window manager keeps the strip above the normal windows and lets it be moved, minimised
# and closed, never resized or maximised.
xprop -id "$strip" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    e2e_fail "openbox does not keep the strip above: $(xprop -id "$strip" _NET_WM_STATE)"
actions=$(allowed_actions "$strip")
for action in MOVE MINIMIZE CLOSE; do
    grep -qx "_NET_WM_ACTION_$action" <<<"$actions" || e2e_fail "the strip cannot $action: $actions"
done
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT FULLSCREEN; do
    grep -qx "_NET_WM_ACTION_$action" <<<"$actions" && e2e_fail "the strip allows $action: $actions"
done

# Another application's window over the strip, active, then raised by a click of its own.
xmessage -geometry 700x300+300+250 -title Other 'another application' </dev/null >/dev/null 2>&1 &
E2E_PIDS+=("$!")
other=$(e2e_wait_window Other) || exit 1
wait_managed "$other"
xdotool windowactivate --sync "$other"
stands_above "$strip" "$other" || e2e_fail "the active window covers the strip"
# Openbox focuses and raises in one go: once the click has given the focus, it has raised.
xdotool windowactivate --sync "$strip"
xdotool mousemove 650 260 click 1
e2e_until eval '[[ $(xdotool getactivewindow) == "$other" ]]' || e2e_fail "a click did not activate the other window"
stands_above "$strip" "$other" || e2e_fail "a window raised by a click covers the strip"

# The help tag of the Record button shows on hover while the other application stays active.
record_button=$(e2e_button_centre "$strip" 2) || exit 1
read -r x y <<<"$record_button"
xdotool mousemove "$x" "$y"
e2e_until tip_shows || e2e_fail "no help tag over the strip while another application is active"
[[ $(xdotool getactivewindow) == "$other" ]] || e2e_fail "hovering the strip activated it"
xdotool mousemove 650 260
e2e_until eval '! tip_shows' || e2e_fail "the help tag stays after the pointer left"

# The sheet's close box hides it, as OK does; what was typed stays.
open_sheet
e2e_click_in "$sheet" 110 190
xdotool key ctrl+a type 7
click_title_box "$sheet" 10
e2e_until eval '! viewable "$sheet"' || e2e_fail "the close box did not hide the sheet"
viewable "$strip" || e2e_fail "the close box of the sheet hid the strip"

# Its minimise box, which openbox applies to the strip too, hides the sheet and leaves the strip.
open_sheet
click_title_box "$sheet" 26
e2e_until eval '! viewable "$sheet" && viewable "$strip"' ||
    e2e_fail "after the sheet's minimise box: sheet viewable $(viewable "$sheet" && echo yes || echo no)," \
        "strip viewable $(viewable "$strip" && echo yes || echo no)"
xprop -id "$strip" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && e2e_fail "the strip stays minimised"
# The next showing is a whole sheet, not a minimised one, and OK dismisses it.
open_sheet
e2e_click_in "$sheet" 405 350
e2e_until eval '! viewable "$sheet"' || e2e_fail "OK did not hide the sheet"

# At the first launch the About window and the strip are both centred, one over the other: the
# About window shows above.
e2e_choose_help_item "$strip" 5
about=$(e2e_wait_window_of_size 300x100) || exit 1
IFS=, read -r left top <<<"$(e2e_window_position "$strip")"
IFS=, read -r about_left about_top <<<"$(e2e_window_position "$about")"
((left < about_left + 300 && about_left < left + 146 && top < about_top + 100 &&
    about_top < top + strip_height)) || e2e_fail "the strip does not overlap the About window"
e2e_until stands_above "$about" "$strip" || e2e_fail "the strip covers the About window"

# A request to resize the strip changes nothing; a move after it shows it was handled.
xdotool windowsize "$strip" 300 120
xdotool windowmove "$strip" 40 40
e2e_until eval '[[ $(e2e_window_position "$strip") != "$left,$top" ]]' ||
    e2e_fail "the strip did not move"
e2e_assert_size "$strip" 146 "$strip_height"

e2e_quit_app
grep -qx 'TIMES = 7' "$prefs" || e2e_fail "what was typed in the sheet was lost:"$'\n'"$(cat "$prefs")"
echo "PASS"
