#pragma once

// Puts the X11 input state and the XTest synthesiser in place when DISPLAY names a server (the
// synthesiser only when it has XTest); otherwise leaves nothing held and nothing synthesised.
void installX11Input();
