/*
 * Resizes the font a control already has, leaving its other attributes alone.
 */
#include "SystemFont.h"

#include <QWidget>

void applySystemFont(QWidget* control, int points)
{
    QFont font = control->font();
    font.setPixelSize(points);
    control->setFont(font);
}
