#pragma once

#include "Picture.h"

#include <QWidget>
#include <functional>

// A control that shows a backdrop picture and reports presses and releases with the pointer's
// position in it. A press handler that returns true claims the release of that press.
class Canvas : public QWidget {
    Q_OBJECT

public:
    using MouseDownHandler = std::function<bool(Canvas*, int x, int y)>;
    using MouseUpHandler = std::function<void(Canvas*, int x, int y)>;

    explicit Canvas(QWidget* parent = nullptr);

    const Picture& backdrop() const { return backdrop_; }
    void setBackdrop(Picture picture);

    QString helpTag() const { return toolTip(); }
    void setHelpTag(const QString& text) { setToolTip(text); }

    void onMouseDown(MouseDownHandler handler) { mouseDown_ = std::move(handler); }
    void onMouseUp(MouseUpHandler handler) { mouseUp_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Picture backdrop_;
    MouseDownHandler mouseDown_;
    MouseUpHandler mouseUp_;
    bool releaseClaimed_ = false;
};
