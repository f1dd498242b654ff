#pragma once

#include <QSocketNotifier>

#include <functional>

// Calls back when a file descriptor becomes readable. The callback runs from event(), not
// from a signal, so an exception it throws travels straight to QApplication::notify.
class FdNotifier : public QSocketNotifier {
    Q_OBJECT

public:
    FdNotifier(int fd, std::function<void()> onReadable, QObject* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> onReadable_;
};
