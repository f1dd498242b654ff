#pragma once

#include "UniqueFd.h"

#include <QObject>
#include <functional>

class FdNotifier;

// A timer that keeps time. Repeating ticks follow an absolute timeline, so N ticks last N
// periods even at 1 ms; a tick that comes late is followed at once by the ones it missed
// (at most 100 ms of them). QTimer drops ticks at short periods, hence a timerfd.
class Timer : public QObject {
    Q_OBJECT

public:
    enum class Mode { Off, Single, Multiple };

    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    // A window's timer control: named, off, with its period and its action.
    static Timer* create(QObject* parent, const char* name, int period,
                         std::function<void()> action);

    Mode mode() const { return mode_; }
    // Any mode but Off (re)starts the countdown from now.
    void setMode(Mode mode);

    int period() const { return period_; }
    // Restarts a running timer with the new period.
    void setPeriod(int milliseconds);

    void setAction(std::function<void()> action) { action_ = std::move(action); }

private:
    void arm();
    void expired();

    Mode mode_ = Mode::Off;
    int period_ = 1000;
    std::function<void()> action_;
    UniqueFd fd_;
    FdNotifier* notifier_ = nullptr;
    // Bumped at every (re)arming, so a catch-up run stops when an action restarts the timer.
    quint64 generation_ = 0;
};
