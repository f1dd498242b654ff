/*
 * Paints the backdrop and passes left-button presses and releases to the handlers through
 * Events::deliver. The press handler's answer is kept in releaseClaimed_ and decides whether the
 * release is reported or ignored.
 */
#include "Canvas.h"

#include "Events.h"

#include <QMouseEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(Picture picture)
{
    backdrop_ = std::move(picture);
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (backdrop_) {
        QPainter(this).drawPixmap(0, 0, *backdrop_);
    }
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Cleared first, so a press whose handler is missing or throws claims nothing.
    releaseClaimed_ = false;
    if (mouseDown_) {
        Events::deliver([&] { releaseClaimed_ = mouseDown_(this, at.x(), at.y()); });
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !releaseClaimed_) {
        event->ignore();
        return;
    }
    // One claim covers one release.
    releaseClaimed_ = false;
    const QPoint at = event->position().toPoint();
    if (mouseUp_) {
        Events::deliver([&] { mouseUp_(this, at.x(), at.y()); });
    }
}
