#pragma once

#include "UniqueFd.h"

#include <QObject>
#include <functional>

class FdNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, through a self-pipe.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    // Holds the quit signals back until a QuitSignals watches them, so one that comes while the
    // application is still starting is not lost to the default action. Call first thing.
    static void holdBack();

    explicit QuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void()> onQuit_;
    // The handler writes a byte to one end of a socket pair; the main thread reads the other.
    UniqueFd writeEnd_;
    UniqueFd readEnd_;
    FdNotifier* notifier_ = nullptr;
};
