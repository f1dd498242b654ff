#include "CanvasClicks.h"

#include "platform/Canvas.h"

#include <QCoreApplication>
#include <QMouseEvent>

void clickCanvas(Canvas* canvas)
{
    const QPointF at(3, 4);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
}
