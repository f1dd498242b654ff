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
int pipeEnds[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(pipeEnds[0], &byte, 1);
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
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    notifier_ = new FdNotifier(
        pipeEnds[1],
        [this] {
            char bytes[16];
            while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
            }
            onQuit_();
        },
        this);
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
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
