/*
 * Mounts a tmpfs over a folder and, if that worked, detaches it on destruction.
 */
#include "ScratchMount.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

ScratchMount::ScratchMount(const QString& folder, const char* size)
    : folder_(QFile::encodeName(folder))
{
    // A size of "64k" gives "mode=0755,size=64k"; the mode lets other users into the folder.
    const QByteArray options = QByteArray("mode=0755,size=") + size;
    active_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                      options.constData()) == 0;
    if (!active_) {
        reason_ = QStringLiteral("cannot mount a tmpfs (%1): the test needs root")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

ScratchMount::~ScratchMount()
{
    // MNT_DETACH takes the mount out of the tree even while something in it is still open.
    if (active_) {
        ::umount2(folder_.constData(), MNT_DETACH);
    }
}

bool ScratchMount::makeReadOnly()
{
    // A remount sets the flags anew, so the first three are repeated to keep them.
    return active_ &&
           ::mount(nullptr, folder_.constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
}
