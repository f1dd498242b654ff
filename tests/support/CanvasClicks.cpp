/*
 * Sends mouse events straight to a widget, so tests can click without a window system.
 */
#include "CanvasClicks.h"

#include "platform/Canvas.h"

#include <QCoreApplication>
#include <QMouseEvent>

void sendLeftButton(QWidget* target, QEvent::Type type, QPointF at)
{
    // The held buttons are those after the event, so a release reports none.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void clickCanvas(Canvas* canvas)
{
    sendLeftButton(canvas, QEvent::MouseButtonPress);
    sendLeftButton(canvas, QEvent::MouseButtonRelease);
}
