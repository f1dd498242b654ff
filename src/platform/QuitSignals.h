#pragma once

#include <QObject>

#include <functional>

class FdNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, through a self-pipe.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void()> onQuit_;
    FdNotifier* notifier_ = nullptr;
};
