/*
 * Keeps one memory file open for the object's life and rewrites it for each input, so its path
 * never changes.
 */
#include "InputFile.h"

#include "Check.h"

#include <sys/mman.h>
#include <unistd.h>

InputFile::InputFile()
{
    fd_ = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    check(fd_ >= 0, "an input file in memory can be made");
    path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

InputFile::~InputFile()
{
    ::close(fd_);
}

void InputFile::hold(std::initializer_list<std::string_view> parts)
{
    // Without this, a shorter input would keep the tail of a longer one.
    check(::ftruncate(fd_, 0) == 0, "the input file can be emptied");
    off_t at = 0;
    for (const std::string_view part : parts) {
        for (size_t done = 0; done < part.size();) {
            // A write may take only part of the bytes, so the loop goes on from there.
            const ssize_t n = ::pwrite(fd_, part.data() + done, part.size() - done, at);
            check(n > 0, "the input file can be written");
            done += size_t(n);
            at += n;
        }
    }
}
