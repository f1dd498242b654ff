/*
 * Forks a child that answers the kernel's permission events for one file and truncates the file
 * before a chosen read. The constructor sets up the watch and two pipes; after the fork the parent
 * keeps only the write end of the stop pipe and the read end of the count pipe. finish() closes
 * the first to stop the child and reads the number of reads from the second; the destructor calls
 * it too.
 */
#include "FileCutter.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

FileCutter::FileCutter(const QString& path, int atRead, off_t length)
    : path_(QFile::encodeName(path))
{
    // The watch is in place before this process reads anything: only the answers are left to
    // the other process.
    const int group = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (group < 0 ||
        ::fanotify_mark(group, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path_.constData()) != 0) {
        // errno is read here, before close() can change it.
        reason_ = QStringLiteral("cannot watch the reads of a file (%1): the test needs root")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (group >= 0) {
            ::close(group);
        }
        return;
    }
    int stop[2];
    int count[2];
    if (::pipe2(stop, O_CLOEXEC) != 0 || ::pipe2(count, O_CLOEXEC) != 0) {
        reason_ = QStringLiteral("no pipe");
        ::close(group);
        return;
    }
    stopReader_ = stop[0];
    stopWriter_ = stop[1];
    countReader_ = count[0];
    countWriter_ = count[1];
    child_ = ::fork();
    if (child_ == 0) {
        watch(group, atRead, length);
    }
    if (child_ < 0) {
        reason_ = QStringLiteral("cannot start the other process");
        ::close(std::exchange(stopWriter_, -1));
        ::close(std::exchange(countReader_, -1));
    }
    ::close(group);
    ::close(std::exchange(stopReader_, -1));
    ::close(std::exchange(countWriter_, -1));
}

// The other process: only system calls from here on, as after a fork of a process with threads.
void FileCutter::watch(int group, int atRead, off_t length)
{
    ::close(stopWriter_);
    ::close(countReader_);
    int reads = 0;
    for (;;) {
        pollfd watched[] = {{group, POLLIN, 0}, {stopReader_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            continue;
        }
        // Reads come before the stop signal, so events already queued are answered and counted
        // before the child ends.
        if (watched[0].revents & POLLIN) {
            alignas(fanotify_event_metadata) char events[4096];
            ssize_t size = ::read(group, events, sizeof events);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(events);
                 size > 0 && FAN_EVENT_OK(event, size); event = FAN_EVENT_NEXT(event, size)) {
                if (event->mask & FAN_ACCESS_PERM) {
                    // With atRead 2, the first read is just allowed; at the second the file is cut
                    // while the reader still waits for the answer below.
                    if (++reads == atRead) {
                        [[maybe_unused]] const int cut = ::truncate(path_.constData(), length);
                    }
                    const fanotify_response answer{event->fd, FAN_ALLOW};
                    [[maybe_unused]] const ssize_t sent = ::write(group, &answer, sizeof answer);
                }
                if (event->fd >= 0) {
                    ::close(event->fd);
                }
            }
            continue;
        }
        // No byte is ever sent: closing the last write end raises a hang-up, which poll reports
        // unasked. That is why the child closes its own copy of stopWriter_ first.
        if (watched[1].revents) {
            [[maybe_unused]] const ssize_t sent = ::write(countWriter_, &reads, sizeof reads);
            ::_exit(0);
        }
    }
}

int FileCutter::finish()
{
    // child_ becomes -1 below, so a second call just returns the stored count, which is -1 if no
    // count came.
    if (child_ > 0) {
        ::close(std::exchange(stopWriter_, -1));
        int reads = -1;
        if (::read(countReader_, &reads, sizeof reads) == sizeof reads) {
            reads_ = reads;
        }
        ::close(std::exchange(countReader_, -1));
        ::waitpid(std::exchange(child_, -1), nullptr, 0);
    }
    return reads_;
}

FileCutter::~FileCutter()
{
    finish();
}
