# The Save and Load buttons through the real dialogs, answered as a user answers them: by typing
# a path and Return. Save writes the record as a document byte for byte; Load reads another one,
# which the next save writes back unchanged.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'WAITPLAY = 0\nBEEPPLAY = False\n' >"$XDG_CONFIG_HOME/Mimorix"
mkdir "$E2E_TMP/docs"
first=$E2E_TMP/docs/first.mimxd
for ((i = 0; i < 20; i++)); do
    printf '%d;%d;Up;Up;Up;Up;Up;-1\n' $((300 + i)) 200
done >"$first"
# Every field as the writer writes it: both flags, negative numbers, the extremes.
other=$E2E_TMP/docs/other.mimxd
printf '%s\n' '-5;7;Down;Up;Down;Up;Down;12' '2147483647;-2147483648;Up;Down;Up;Down;Up;-1' \
    '0;0;Up;Up;Up;Up;Up;0' >"$other"

# Prints the ids of the program's visible windows other than WID that the window manager would
# manage: its dialogs, not its menus and tooltips.
dialogs_besides() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        [[ $id == "$1" ]] && continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: no' && echo "$id"
    done
}

# Clicks the strip's button INDEX in window WID and answers the dialog it opens with PATH.
answer_dialog() {
    local win=$1 dialog= tries
    e2e_click_button "$win" "$2"
    # Away from the strip, so that no help tag shows over it.
    xdotool mousemove 5 5
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        dialog=$(dialogs_besides "$win")
        [[ -n $dialog ]] && break
        sleep "$E2E_POLL"
    done
    [[ -n $dialog && $(wc -l <<<"$dialog") -eq 1 ]] || e2e_fail "no dialog, or more than one: '$dialog'"
    e2e_answer_file_dialog "$dialog" "$3"
}

# Waits until FILE exists with the bytes of EXPECTED.
expect_document() {
    local tries
    for ((tries = 0; tries < E2E_TRIES; tries++)); do
        [[ -f $1 ]] && cmp -s "$1" "$2" && return 0
        sleep "$E2E_POLL"
    done
    [[ -f $1 ]] || e2e_fail "no document at $1"
    e2e_fail "$1 differs from $2:"$'\n'"$(diff "$2" "$1")"
}

e2e_start_xvfb
xdotool mousemove 5 5
e2e_start_app "$first"
win=$(e2e_wait_window Mimorix) || exit 1
# Played to its end: the pass is over once the pointer stands at the last sample.
e2e_wait_pointer_at 319,200

answer_dialog "$win" 1 "$E2E_TMP/saved.mimxd"
expect_document "$E2E_TMP/saved.mimxd" "$first"

answer_dialog "$win" 0 "$other"
answer_dialog "$win" 1 "$E2E_TMP/saved-again.mimxd"
expect_document "$E2E_TMP/saved-again.mimxd" "$other"

# A name typed without an extension gets the document's.
answer_dialog "$win" 1 "$E2E_TMP/no-extension"
expect_document "$E2E_TMP/no-extension.mimxd" "$other"
[[ ! -e $E2E_TMP/no-extension ]] || e2e_fail "saved without the document's extension"

e2e_quit_app
echo "PASS"
