#include "Timer.h"

#include "FdNotifier.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int catchUpLimitMs = 100;
constexpr std::int64_t nanosPerMs = 1'000'000;
constexpr std::int64_t nanosPerSecond = 1'000'000'000;

timespec after(const timespec& start, std::int64_t nanos)
{
    timespec result = start;
    result.tv_sec += nanos / nanosPerSecond;
    result.tv_nsec += nanos % nanosPerSecond;
    if (result.tv_nsec >= nanosPerSecond) {
        result.tv_nsec -= nanosPerSecond;
        ++result.tv_sec;
    }
    return result;
}

timespec fromNanos(std::int64_t nanos)
{
    return timespec{static_cast<time_t>(nanos / nanosPerSecond),
                    static_cast<long>(nanos % nanosPerSecond)};
}

} // namespace

Timer::Timer(QObject* parent)
    : QObject(parent), fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (!fd_.isOpen()) {
        throw std::system_error(errno, std::generic_category(), "timerfd_create");
    }
    notifier_ = new FdNotifier(
        fd_.get(), [this] { expired(); }, this);
    // Watched only while the timer runs: an idle timer adds nothing to each turn of the loop.
    notifier_->setEnabled(false);
}

Timer* Timer::create(QObject* parent, const char* name, int period, std::function<void()> action)
{
    auto* timer = new Timer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setPeriod(period);
    timer->setAction(std::move(action));
    return timer;
}

Timer::~Timer()
{
    // The notifier lets go of the descriptor before it is closed.
    delete notifier_;
}

void Timer::setMode(Mode mode)
{
    mode_ = mode;
    arm();
}

void Timer::setPeriod(int milliseconds)
{
    period_ = milliseconds;
    if (mode_ != Mode::Off) {
        arm();
    }
}

void Timer::arm()
{
    ++generation_;
    notifier_->setEnabled(mode_ != Mode::Off);
    itimerspec schedule{};
    if (mode_ != Mode::Off) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // A period of 0 or less fires at the next turn of the event loop; a zero timespec
        // would disarm the timerfd instead.
        const std::int64_t first = period_ > 0 ? period_ * nanosPerMs : 1;
        schedule.it_value = after(now, first);
        if (mode_ == Mode::Multiple) {
            schedule.it_interval = fromNanos(std::max(period_, 1) * nanosPerMs);
        }
    }
    // Only a broken descriptor fails here; a timer that says it runs must then not keep quiet.
    if (timerfd_settime(fd_.get(), TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) {
        throw std::system_error(errno, std::generic_category(), "timerfd_settime");
    }
}

void Timer::expired()
{
    std::uint64_t ticks = 0;
    if (::read(fd_.get(), &ticks, sizeof ticks) != sizeof ticks || ticks == 0 ||
        mode_ == Mode::Off) {
        return;
    }
    if (mode_ == Mode::Single) {
        mode_ = Mode::Off;
        ++generation_;
        notifier_->setEnabled(false);
        if (action_) {
            action_();
        }
        return;
    }
    const auto limit = std::uint64_t(std::max(1, catchUpLimitMs / std::max(period_, 1)));
    const quint64 generation = generation_;
    for (std::uint64_t i = 0; i < std::min(ticks, limit); ++i) {
        if (!action_ || generation != generation_) {
            break;
        }
        action_();
    }
}
