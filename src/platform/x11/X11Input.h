#pragma once

// Puts the X11 input state and the XTest synthesiser in place on the X server Qt runs on, or
// the one DISPLAY names when Qt runs on none (the synthesiser only when it has XTest); without a
// server leaves nothing held and nothing synthesised, and says so.
void installX11Input();
