#pragma once

// Puts the X11 input state in place when DISPLAY names a server; otherwise leaves nothing held.
void installX11Input();
