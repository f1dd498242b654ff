# The layers hold: the platform reaches nothing above it, nor its X11 backend, and X11 stays in
# its own folder.
# Usage: check_layers.sh <source root>
set -euo pipefail
cd "$1"
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

# The include path already stops "shell/App.h" in the platform and its X11 backend; this also
# stops "../shell/App.h" and <../shell/App.h>, which reach up from a folder on that path.
if hits=$(grep -rnE '^\s*#\s*include\s*["<]([^">]*/)?(\.\.|recorder|preferences|shell)/' src/platform); then
    fail "platform code includes a layer above it:"$'\n'"$hits"
fi

# The X11 backend stands on the platform: the platform's folder holds it, so "x11/X11Input.h"
# would compile there.
if hits=$(grep -rnE '^\s*#\s*include\s*["<]([^">]*/)?x11/' src/platform --exclude-dir=x11); then
    fail "platform code includes the X11 backend that stands on it:"$'\n'"$hits"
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
