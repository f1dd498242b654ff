#include "platform/InstanceChannel.h"

#include "support/Unprivileged.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Two instances of one program in one process: the first listens, the second hands over.
class InstanceChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(running.claim(), InstanceChannel::Claim::Listening);
        running.onDocument([this](const QString& path) { received.append(path); });
    }

    // Runs the blocking hand-over on a thread of its own while this one serves the channel.
    bool handOver(const InstanceChannel& channel, const QString& path)
    {
        auto result = std::async(std::launch::async, [&] { return channel.handOver(path); });
        const qsizetype before = received.size();
        const bool answered = waitUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(answered) << "the hand-over did not end";
        const bool taken = result.get();
        if (taken) {
            EXPECT_TRUE(waitUntil([&] { return received.size() > before; }));
        }
        return taken;
    }

    QStringList received;
    InstanceChannel running{QStringLiteral("Mimorix")};
};

// Where the channel of the program called name lives in this run.
QString runtimeFolder(const QString& name)
{
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name);
}

QByteArray message(const QByteArray& path)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(path.size()), header.data());
    return header + path;
}

TEST_F(InstanceChannelTest, SecondInstanceHandsItsDocumentToTheRunningOne)
{
    InstanceChannel second(QStringLiteral("Mimorix"));
    EXPECT_EQ(second.claim(), InstanceChannel::Claim::AnotherRuns);
    const std::vector<QString> paths = {
        QStringLiteral("/home/me/Record.mimxd"),
        QStringLiteral("/tmp/with space/caf\u00e9 \u20ac.mimxd"),
        QStringLiteral("/tmp/line\nbreak.mimxd"),
        QStringLiteral("/") + QString(InstanceChannel::maxPathBytes - 1, u'x'),
    };
    for (const QString& path : paths) {
        EXPECT_TRUE(handOver(second, path)) << qPrintable(path.left(80));
    }
    // A second launch in another folder names its document from there.
    EXPECT_TRUE(handOver(second, QStringLiteral("relative/doc.mimxd")));
    QStringList expected(paths.begin(), paths.end());
    expected << QDir::current().absoluteFilePath(QStringLiteral("relative/doc.mimxd"));
    EXPECT_EQ(received, expected);
}

TEST_F(InstanceChannelTest, PathTooLongForAMessageIsNotSent)
{
    InstanceChannel second(QStringLiteral("Mimorix"));
    EXPECT_FALSE(
        second.handOver(QStringLiteral("/") + QString(InstanceChannel::maxPathBytes, u'x')));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(InstanceChannelTest, OnlyTheUserCanReachTheSocket)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(running.folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_TRUE(running.socketPath().startsWith(running.folder() + u'/'));
    EXPECT_EQ(running.folder(), runtimeFolder(QStringLiteral("Mimorix")));
}

TEST_F(InstanceChannelTest, ClosedInstanceLeavesTheChannelToTheNext)
{
    auto first = std::make_unique<InstanceChannel>(QStringLiteral("Other"));
    ASSERT_EQ(first->claim(), InstanceChannel::Claim::Listening);
    const QString socket = first->socketPath();
    EXPECT_TRUE(QFileInfo::exists(socket));
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(socket));
    InstanceChannel next(QStringLiteral("Other"));
    EXPECT_EQ(next.claim(), InstanceChannel::Claim::Listening);
}

// What a crashed instance leaves: its lock file, free, and a socket nobody listens on.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
}

TEST_F(InstanceChannelTest, SocketLeftByACrashDoesNotStopTheNextLaunch)
{
    const QString folder = runtimeFolder(QStringLiteral("Crashed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QFile(QDir(folder).filePath(QStringLiteral("lock"))).open(QIODevice::WriteOnly);
    leaveStaleSocket(QDir(folder).filePath(QStringLiteral("socket")));
    QLocalSocket probe;
    probe.connectToServer(QDir(folder).filePath(QStringLiteral("socket")));
    ASSERT_FALSE(probe.waitForConnected(1000)) << "the stale socket still answers";

    InstanceChannel next(QStringLiteral("Crashed"));
    ASSERT_EQ(next.claim(), InstanceChannel::Claim::Listening);
    QStringList got;
    next.onDocument([&](const QString& path) { got.append(path); });
    InstanceChannel second(QStringLiteral("Crashed"));
    ASSERT_EQ(second.claim(), InstanceChannel::Claim::AnotherRuns);
    auto result =
        std::async(std::launch::async, [&] { return second.handOver(QStringLiteral("/a.mimxd")); });
    EXPECT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_TRUE(result.get());
    EXPECT_EQ(got, QStringList{QStringLiteral("/a.mimxd")});
}

struct FolderCase {
    const char* name;
    // Prepares the channel's folder before the claim.
    std::function<void(const QString& folder)> prepare;
    InstanceChannel::Claim expected;
    bool needsRoot;
};

TEST_F(InstanceChannelTest, ChannelIsClaimedOnlyInAPrivateFolder)
{
    const QString elsewhere = runtimeFolder(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    const std::vector<FolderCase> cases = {
        {"opened up by the user",
         [](const QString& f) {
             QDir().mkpath(f);
             ::chmod(qPrintable(f), 0755);
         },
         InstanceChannel::Claim::Listening, false},
        {"a link to another folder", [&](const QString& f) { QFile::link(elsewhere, f); },
         InstanceChannel::Claim::Unavailable, false},
        {"a file", [](const QString& f) { QFile(f).open(QIODevice::WriteOnly); },
         InstanceChannel::Claim::Unavailable, false},
        {"another user's",
         [](const QString& f) {
             QDir().mkpath(f);
             ::chmod(qPrintable(f), 0700);
             ASSERT_EQ(::chown(qPrintable(f), 65534, 65534), 0);
         },
         InstanceChannel::Claim::Unavailable, true},
    };
    int index = 0;
    for (const FolderCase& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        const QString name = QStringLiteral("Case%1").arg(index++);
        InstanceChannel channel(name);
        c.prepare(channel.folder());
        EXPECT_EQ(channel.claim(), c.expected) << c.name;
        if (c.expected == InstanceChannel::Claim::Listening) {
            struct stat info {};
            ::stat(QFile::encodeName(channel.folder()).constData(), &info);
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
        }
    }
}

TEST(InstanceChannelFolderTest, WithoutARuntimeFolderTheChannelIsTheUsersOwnInTmp)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = QStringLiteral("MimorixTest%1").arg(::getpid());
    InstanceChannel channel(name);
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_EQ(channel.folder(), QStringLiteral("/tmp/%1-%2").arg(name).arg(::geteuid()));
    EXPECT_EQ(channel.claim(), InstanceChannel::Claim::Listening);
    QDir(channel.folder()).removeRecursively();
}

struct MessageCase {
    const char* name;
    QByteArray bytes;
};

// Connects as a client of the running instance would, sends bytes and tells whether the running
// instance took them: it answers a path it takes and drops anything else.
bool sendRaw(const QString& socketPath, const QByteArray& bytes)
{
    QLocalSocket client;
    client.connectToServer(socketPath);
    EXPECT_TRUE(client.waitForConnected(5000));
    client.write(bytes);
    const bool ended = waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; });
    EXPECT_TRUE(ended) << "the running instance kept the connection";
    return client.readAll() == "y";
}

TEST_F(InstanceChannelTest, MessageThatIsNoPathIsRefusedAndTheChannelGoesOn)
{
    QByteArray binary;
    for (int i = 0; i < 256; ++i) {
        binary += char(i);
    }
    const std::vector<MessageCase> cases = {
        {"empty path", message("")},
        {"length beyond the limit", message(QByteArray(InstanceChannel::maxPathBytes + 1, '/'))},
        {"length far beyond what is sent", QByteArray("\xff\xff\xff\xff/x", 6)},
        {"not UTF-8", message("/tmp/\xff\xfe.mimxd")},
        {"overlong UTF-8", message("/tmp/\xc0\xaf.mimxd")},
        {"NUL inside", message(QByteArray("/tmp/a\0b", 8))},
        {"relative path", message("doc.mimxd")},
        {"bytes after the path", message("/tmp/a.mimxd") + "more"},
        {"binary", message(binary)},
    };
    for (const MessageCase& c : cases) {
        EXPECT_FALSE(sendRaw(running.socketPath(), c.bytes)) << c.name;
    }
    EXPECT_TRUE(sendRaw(running.socketPath(), message("/tmp/good.mimxd")));
    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("/tmp/good.mimxd")});
}

TEST_F(InstanceChannelTest, ConnectionThatStallsBlocksNobodyAndIsDropped)
{
    running.setConnectionTimeout(200);
    QLocalSocket stalled;
    stalled.connectToServer(running.socketPath());
    ASSERT_TRUE(stalled.waitForConnected(5000));
    stalled.write(message("/tmp/never-finished.mimxd").left(10));
    stalled.flush();

    InstanceChannel second(QStringLiteral("Mimorix"));
    EXPECT_TRUE(handOver(second, QStringLiteral("/tmp/meanwhile.mimxd")));
    EXPECT_TRUE(waitUntil([&] { return stalled.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received, QStringList{QStringLiteral("/tmp/meanwhile.mimxd")});
}

TEST_F(InstanceChannelTest, AnotherUserIsRefusedEvenWhereTheSocketIsOpenToAll)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can connect as another user";
    }
    const QByteArray socket = QFile::encodeName(running.socketPath());
    {
        // The private folder alone keeps nobody out.
        const Unprivileged nobody;
        if (!nobody.active()) {
            GTEST_SKIP() << "running as root without a way to act as nobody";
        }
        QLocalSocket kept;
        kept.connectToServer(running.socketPath());
        EXPECT_FALSE(kept.waitForConnected(1000));
    }
    QLocalSocket client;
    // With the way to the socket and the socket itself opened to all, the peer's user still
    // tells. The runtime folder and the home around it are this run's own.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString& folder : {QFileInfo(runtime).path(), runtime, running.folder()}) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0) << qPrintable(folder);
    }
    ASSERT_EQ(::chmod(socket.constData(), 0777), 0);
    {
        const Unprivileged nobody;
        client.connectToServer(running.socketPath());
        ASSERT_TRUE(client.waitForConnected(1000));
    }
    client.write(message("/tmp/intruder.mimxd"));
    EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(client.readAll().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
