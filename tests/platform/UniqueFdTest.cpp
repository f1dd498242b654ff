#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Two fresh descriptors, both ends of a pipe.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    int ends[2] = {-1, -1};
};

TEST(UniqueFdTest, OwnerMovedFromClosesNothing)
{
    struct Case {
        const char* name;
        std::function<UniqueFd(UniqueFd&)> move;
    };
    const Case cases[] = {
        {"constructed from it", [](UniqueFd& from) { return UniqueFd(std::move(from)); }},
        {"assigned from it",
         [](UniqueFd& from) {
             UniqueFd to;
             to = std::move(from);
             return to;
         }},
    };
    for (const Case& c : cases) {
        const Pipe pipe;
        const int fd = pipe.ends[0];
        ::close(pipe.ends[1]);
        UniqueFd taker;
        {
            UniqueFd owner(fd);
            taker = c.move(owner);
            EXPECT_FALSE(owner.isOpen()) << c.name;
        }
        EXPECT_TRUE(isOpen(fd)) << c.name;
        EXPECT_EQ(taker.get(), fd) << c.name;
        taker = UniqueFd();
        EXPECT_FALSE(isOpen(fd)) << c.name;
    }
}

TEST(UniqueFdTest, OwnerGivenAnotherClosesTheOldOne)
{
    struct Case {
        const char* name;
        std::function<void(UniqueFd&, int)> replace;
    };
    const Case cases[] = {
        {"reset", [](UniqueFd& owner, int fd) { owner.reset(fd); }},
        {"assigned", [](UniqueFd& owner, int fd) { owner = UniqueFd(fd); }},
    };
    for (const Case& c : cases) {
        const Pipe pipe;
        const auto [old, given] = pipe.ends;
        {
            UniqueFd owner(old);
            c.replace(owner, given);
            EXPECT_FALSE(isOpen(old)) << c.name;
            EXPECT_TRUE(isOpen(given)) << c.name;
            EXPECT_EQ(owner.get(), given) << c.name;
        }
        EXPECT_FALSE(isOpen(given)) << c.name;
    }
}

// A close that fails: of a number past the process's limit, which nothing else can be given.
TEST(UniqueFdTest, OnlyCloseReportsAFailedClose)
{
    const int neverOpen = int(std::min<long>(::sysconf(_SC_OPEN_MAX), INT_MAX));
    ASSERT_FALSE(isOpen(neverOpen));

    UniqueFd reporting(neverOpen);
    errno = 0;
    EXPECT_FALSE(reporting.close());
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(reporting.isOpen());
    // Owning none, there is nothing to fail.
    EXPECT_TRUE(reporting.close());

    // On the way out of a failure, the failure's errno is what is left to report.
    UniqueFd dropping(neverOpen);
    errno = ENOSPC;
    dropping.reset();
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(dropping.isOpen());
}

} // namespace
