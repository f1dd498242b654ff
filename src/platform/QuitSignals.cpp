/*
 * Turns termination signals into a call of onQuit_ outside the signal handler. The handler only
 * writes a byte to a socket pair, and the notifier on the other end drains it and calls back.
 * After holdBack(), a signal that arrives early stays pending until the constructor has its
 * handlers in place.
 */
#include "QuitSignals.h"

#include "FdNotifier.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::array quitSignals{SIGTERM, SIGINT, SIGHUP};
// The end that the handler writes to, where a handler can reach it.
int signalledEnd = -1;

void onSignal(int)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalledEnd, &byte, 1);
    errno = saved;
}

sigset_t quitSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : quitSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void QuitSignals::holdBack()
{
    const sigset_t set = quitSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject* parent)
    : QObject(parent), onQuit_(std::move(onQuit))
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    writeEnd_.reset(ends[0]);
    readEnd_.reset(ends[1]);
    notifier_ = new FdNotifier(
        readEnd_.get(),
        [this] {
            char bytes[16];
            // Several signals may have left bytes; draining them together gives one call of
            // onQuit_.
            while (::read(readEnd_.get(), bytes, sizeof bytes) > 0) {
            }
            onQuit_();
        },
        this);
    // Set before the handlers go in, with unblocking last, so a pending signal finds an open
    // socket.
    signalledEnd = writeEnd_.get();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : quitSignals) {
        sigaction(signal, &action, nullptr);
    }
    const sigset_t set = quitSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

QuitSignals::~QuitSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal : quitSignals) {
        sigaction(signal, &action, nullptr);
    }
    delete notifier_;
    signalledEnd = -1;
}
