# The layers hold: the platform reaches nothing above it, and X11 stays in its own folder.
# Usage: check_layers.sh <source root>
set -euo pipefail
cd "$1"
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

# The include path already stops "shell/App.h" in platform code; this also stops "../shell/App.h".
if hits=$(grep -rnE '^\s*#\s*include\s*"([^"]*/)?(\.\.|recorder|preferences|shell)/' src/platform); then
    fail "platform code includes a layer above it:"$'\n'"$hits"
fi

# Xlib's None, Bool, Status and KeyPress macros would collide with Qt anywhere else.
if hits=$(grep -rnE '^\s*#\s*include\s*<X11/' src tests/support | grep -v '^src/platform/x11/'); then
    fail "an X11 header outside src/platform/x11:"$'\n'"$hits"
fi

# Only the X11 backend links X11 and XTest, and privately.
if hits=$(grep -rn 'PkgConfig::X11' src --include=CMakeLists.txt | grep -v '^src/platform/x11/'); then
    fail "X11 linked outside src/platform/x11:"$'\n'"$hits"
fi

[[ $status -eq 0 ]] && echo "PASS"
exit "$status"
