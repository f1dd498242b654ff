#pragma once

#include <QSocketNotifier>
#include <functional>

// Calls back when a file descriptor becomes readable; what the callback throws is delivered as
// an unhandled exception.
class FdNotifier : public QSocketNotifier {
    Q_OBJECT

public:
    FdNotifier(int fd, std::function<void()> onReadable, QObject* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> onReadable_;
};
