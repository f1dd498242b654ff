#pragma once

#include <utility>

// Owns a file descriptor and closes it when it goes, so that no path out of a function, a
// throw included, leaves it open. Moved from, it owns none.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    // -1 when it owns none.
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Hands the descriptor over without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes the one it owns, if any, and owns fd instead. What close says is dropped and errno
    // kept, so a close on the way out of a failure leaves the failure's errno to report.
    void reset(int fd = -1);
    // Closes the one it owns, for a caller that must know whether what was written got through:
    // false, with errno set, when close reports an error. Owns none afterwards either way.
    bool close();

private:
    int fd_ = -1;
};
