#pragma once

class QWidget;

// A window that lives longer than the windows it is shown on: whenever its parent is deleted,
// the window is set free first (hidden, parentless, every value kept) instead of going with it.
void keepPastParents(QWidget* window);
