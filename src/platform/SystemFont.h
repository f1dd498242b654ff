#pragma once

class QWidget;

// Gives the control the system font at the given size in Mac points. A Mac point is a pixel
// (72 dpi), and the windows are laid out in pixels, so the text is sized in pixels to fit them.
void applySystemFont(QWidget* control, int points);
