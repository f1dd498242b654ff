#pragma once

#include <QEvent>
#include <QPointF>

class Canvas;
class QWidget;

// A left-button press or release at the point of the target, as the window system delivers it.
void sendLeftButton(QWidget* target, QEvent::Type type, QPointF at = QPointF(3, 4));

// A left-button press and release on the canvas, as the user's click delivers them.
void clickCanvas(Canvas* canvas);
