#pragma once

class Canvas;

// A left-button press and release on the canvas, as the user's click delivers them.
void clickCanvas(Canvas* canvas);
