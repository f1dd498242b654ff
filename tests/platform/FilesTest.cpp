/*
 * Runs a table of folder and name pairs through Files::child, which gives the joined path, or
 * nothing when the name is empty, holds a slash or a NUL, or makes the path too long. The length
 * rows build their folders from PATH_MAX, so they sit just below, on and past the limit.
 */
#include "platform/Files.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct ChildCase {
    const char* name;
    QString folder;
    QString child;
    std::optional<QString> expected;
};

// A folder whose child "n" makes a path of exactly the given length in bytes.
QString folderForPathOf(qsizetype bytes)
{
    // The three bytes taken off are the leading slash, the slash that joins and the "n". For 10
    // bytes, "/" and seven d's make 8, and "/n" brings them to 10.
    return QStringLiteral("/") + QString(bytes - 3, u'd');
}

TEST(FilesTest, ChildJoinsFolderAndName)
{
    // Each é takes two bytes in UTF-8, so with a PATH_MAX of 4096 these 2048 characters alone fill
    // 4096 bytes.
    const QString twoByteName(PATH_MAX / 2, u'é');
    const std::vector<ChildCase> cases = {
        {"plain folder", QStringLiteral("/home/u/docs"), QStringLiteral("a.mimxd"),
         QStringLiteral("/home/u/docs/a.mimxd")},
        {"folder with trailing slash", QStringLiteral("/home/u/docs/"), QStringLiteral("a.mimxd"),
         QStringLiteral("/home/u/docs/a.mimxd")},
        {"root folder", QStringLiteral("/"), QStringLiteral("a"), QStringLiteral("/a")},
        {"name with spaces and accents", QStringLiteral("/tmp"), QStringLiteral("my récord 1"),
         QStringLiteral("/tmp/my récord 1")},
        {"empty name", QStringLiteral("/tmp"), QString(), std::nullopt},
        {"name with a slash", QStringLiteral("/tmp"), QStringLiteral("a/b"), std::nullopt},
        {"name that is a slash", QStringLiteral("/tmp"), QStringLiteral("/"), std::nullopt},
        {"name with a NUL", QStringLiteral("/tmp"), QString::fromUtf16(u"a\0b", 3), std::nullopt},
        {"path one byte short of the limit", folderForPathOf(PATH_MAX - 1), QStringLiteral("n"),
         folderForPathOf(PATH_MAX - 1) + QStringLiteral("/n")},
        {"path at the limit", folderForPathOf(PATH_MAX), QStringLiteral("n"), std::nullopt},
        {"path past the limit", folderForPathOf(PATH_MAX + 100), QStringLiteral("n"), std::nullopt},
        // The limit counts bytes on disk, not characters.
        {"short in characters, long in bytes", QStringLiteral("/tmp"), twoByteName, std::nullopt},
    };
    for (const ChildCase& c : cases) {
        const std::optional<QString> path = Files::child(c.folder, c.child);
        // Leaves the test on a mismatch, so the expected value is read below only where there is
        // one.
        ASSERT_EQ(path.has_value(), c.expected.has_value()) << c.name;
        if (path) {
            EXPECT_EQ(*path, *c.expected) << c.name;
        }
    }
}

} // namespace
