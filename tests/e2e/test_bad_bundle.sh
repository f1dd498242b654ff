# A damaged bundle still starts: missing pictures, a missing Resources folder, or an unreadable
# info file leave a working strip, titled with the executable's name when no name can be read,
# and SIGTERM still quits cleanly.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

e2e_start_xvfb
original=$BUNDLE
BUNDLE=$E2E_TMP/bundle

fresh_copy() {
    rm -rf "$BUNDLE"
    cp -r "$original" "$BUNDLE"
}

# No pictures: the buttons have nothing to draw, but the name still comes from the info file.
fresh_copy
find "$BUNDLE/Resources" -name '*.png' -delete
[[ -z $(find "$BUNDLE/Resources" -name '*.png') ]] || e2e_fail "pictures left in the copy"
e2e_run_and_quit Mimorix TERM

# No Resources folder at all: no info file, so the executable's name is the title.
fresh_copy
rm -rf "$BUNDLE/Resources"
e2e_run_and_quit mimorix TERM

# An info file of random bytes: no Name key can be read from it.
fresh_copy
head -c 4096 /dev/urandom >"$BUNDLE/Resources/Info.ini"
if grep -aq '^Name=' "$BUNDLE/Resources/Info.ini"; then
    # Random bytes that happen to hold a Name line would make the title unpredictable.
    printf '\0\377\376garbage' >"$BUNDLE/Resources/Info.ini"
fi
e2e_run_and_quit mimorix TERM

# A readable info file whose Application group has no Name (the other keys are kept).
fresh_copy
sed -i '/^Name=/d' "$BUNDLE/Resources/Info.ini"
grep -q '^\[Application\]' "$BUNDLE/Resources/Info.ini" || e2e_fail "copied info file has no Application group"
e2e_run_and_quit mimorix TERM

# An empty Name counts as no name.
fresh_copy
sed -i 's/^Name=.*/Name=/' "$BUNDLE/Resources/Info.ini"
e2e_run_and_quit mimorix TERM
echo "PASS"
