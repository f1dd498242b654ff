#include "KeepPastParents.h"

#include <QEvent>
#include <QWidget>

namespace {

// Follows the window's parent: Qt announces a widget's destruction before it deletes the
// children, which leaves time to take the window out.
class ParentWatch : public QObject {
public:
    explicit ParentWatch(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        watchParent();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::ParentChange) {
            watchParent();
        }
        return false;
    }

private:
    void watchParent()
    {
        disconnect(parentGone_);
        if (QWidget* parent = window_->parentWidget()) {
            parentGone_ = connect(parent, &QObject::destroyed, this,
                                  [this] { window_->setParent(nullptr, window_->windowFlags()); });
        }
    }

    QWidget* window_;
    QMetaObject::Connection parentGone_;
};

} // namespace

void keepPastParents(QWidget* window)
{
    new ParentWatch(window);
}
