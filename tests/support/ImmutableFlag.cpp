/*
 * Adds the immutable attribute to the flags a file already has and writes the earlier flags back
 * on destruction. The descriptor stays open in between, and a valid fd_ is also the sign that the
 * flag was set.
 */
#include "ImmutableFlag.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

ImmutableFlag::ImmutableFlag(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    // The ioctls take an int, whatever their declaration says.
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        reason_ = QStringLiteral("cannot read the attributes of %1 (%2)")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    } else if (int immutable = flags | FS_IMMUTABLE_FL;
               ::ioctl(fd, FS_IOC_SETFLAGS, &immutable) != 0) {
        reason_ = QStringLiteral("cannot make %1 immutable (%2): the test needs root")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        fd_ = fd;
        flags_ = flags;
        return;
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

// A file that was immutable beforehand stays so, as its whole earlier flag word is restored.
ImmutableFlag::~ImmutableFlag()
{
    if (fd_ >= 0) {
        ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
        ::close(fd_);
    }
}
