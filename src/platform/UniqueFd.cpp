/*
 * Gives up the old descriptor in fd_ before closing it, so a failed close is never retried.
 */
#include "UniqueFd.h"

#include <cerrno>
#include <unistd.h>

void UniqueFd::reset(int fd)
{
    const int old = std::exchange(fd_, fd);
    if (old >= 0) {
        const int saved = errno;
        ::close(old);
        errno = saved;
    }
}

bool UniqueFd::close()
{
    const int old = release();
    return old < 0 || ::close(old) == 0;
}
