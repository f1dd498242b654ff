/*
 * Exercises the channel through which a later launch of a program hands its documents to the
 * instance already running. A channel is claimed first and given its callback next; another
 * channel of the same name then finds it taken and hands over. On the wire the sender gives a
 * length and NUL-ended paths, the instance answers "y", and the paths reach the callback only
 * after the sender confirms with "c". Hand-overs block, so they mostly run on another thread while
 * the test's thread serves the events. Tests that need files or sockets of another user run only
 * as root.
 */
#include "platform/InstanceChannel.h"

#include "support/Unprivileged.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using Paths = QList<QByteArray>;

// Two instances of one program in one process: the first listens, the second hands over.
class InstanceChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to succeed before anything else: when an ASSERT fails in SetUp, the body of the test
        // is not run.
        ASSERT_EQ(running.claim(), InstanceChannel::Claim::Listening);
        running.onDocument([this](const QByteArray& path) { received.append(path); });
    }

    // Runs the blocking hand-over on a thread of its own while this one serves the channel.
    qsizetype handOver(const InstanceChannel& channel, const Paths& paths, int timeoutMs = 5000)
    {
        // Counted from here, because a test may hand over several times into the same list.
        const qsizetype before = received.size();
        const qsizetype taken = runBlocking([&] { return channel.handOver(paths, timeoutMs); });
        // The sender may return before the confirmed paths have reached the callback, so wait for
        // them. With nothing taken the wait is over at once, and a test that expects silence has
        // to serve the events itself.
        EXPECT_TRUE(waitUntil([&] { return received.size() >= before + taken; }));
        return taken;
    }

    // Declared before the channel, so it is destroyed after it and the channel's callback never
    // finds the list gone.
    Paths received;
    InstanceChannel running{QStringLiteral("Mimorix"), {}};
};

// Where the channel of the program called name lives in this run.
QString runtimeFolder(const QString& name)
{
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name);
}

// The length is given apart from the body so that a test can send one that does not match it.
QByteArray withLength(quint32 length, const QByteArray& body)
{
    // Needs no filling, as the big-endian length overwrites all four bytes: 5 becomes 00 00 00 05.
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, header.data());
    return header + body;
}

// What a later launch sends: the length of the paths, then each path ended by NUL.
QByteArray message(const Paths& paths)
{
    QByteArray body;
    for (const QByteArray& path : paths) {
        body += path + '\0';
    }
    // The NULs count too: for "/a" and "/bc" the body is 3 + 4 = 7 bytes.
    return withLength(quint32(body.size()), body);
}

TEST_F(InstanceChannelTest, SecondInstanceHandsItsDocumentsToTheRunningOne)
{
    InstanceChannel second(QStringLiteral("Mimorix"), {});
    // A claim that finds the channel taken must leave the running instance listening, which the
    // hand-overs below rely on.
    EXPECT_EQ(second.claim(), InstanceChannel::Claim::AnotherRuns);
    const Paths paths = {
        "/home/me/Record.mimxd",
        "/tmp/with space/caf\xc3\xa9 \xe2\x82\xac.mimxd",
        "/tmp/line\nbreak.mimxd",
        // A name is the bytes it is, UTF-8 or not.
        "/tmp/\xff\xfename.mimxd",
        "/" + QByteArray(InstanceChannel::maxPathBytes - 1, 'x'),
    };
    // One path per hand-over, so each makes the full round on its own. The label is cut to 80
    // bytes because the last path is as long as the limit allows.
    for (const QByteArray& path : paths) {
        EXPECT_EQ(handOver(second, {path}), 1) << path.left(80).toStdString();
    }
    // A second launch in another folder names its documents from there, all in one go.
    EXPECT_EQ(handOver(second, {"relative/doc.mimxd", "/abs.mimxd", "\xffother.mimxd"}), 3);
    Paths expected = paths;
    // A relative name is completed on the sender's side. The one starting with the byte ff is
    // joined as bytes, since it is not valid UTF-8 and would not survive a trip through QString.
    expected << QFile::encodeName(QDir::current().absoluteFilePath("relative/doc.mimxd"))
             << "/abs.mimxd" << QFile::encodeName(QDir::currentPath()) + "/\xffother.mimxd";
    EXPECT_EQ(received, expected);
}

TEST_F(InstanceChannelTest, LaunchWithMoreThanOneMessageHoldsSendsThemInTurn)
{
    InstanceChannel second(QStringLiteral("Mimorix"), {});
    const QByteArray longest = "/" + QByteArray(InstanceChannel::maxPathBytes - 1, 'x');
    Paths paths;
    // With paths of L bytes and messages of at most M, this makes 3M / L paths, rounded down. They
    // hold more than 3M - L bytes, so two messages cannot carry them all.
    for (qsizetype i = 0; i < 3 * InstanceChannel::maxMessageBytes / longest.size(); ++i) {
        paths << longest;
    }
    // A short path at the very end shows that the last, partly filled message is sent as well.
    paths << "/last.mimxd";
    EXPECT_EQ(handOver(second, paths), paths.size());
    // Compared as a whole: the paths are too long to print.
    EXPECT_TRUE(received == paths) << "in order";
}

TEST_F(InstanceChannelTest, PathThatCannotBeSentIsLeftWithTheRestAfterIt)
{
    InstanceChannel second(QStringLiteral("Mimorix"), {});
    // One byte more than allowed: the slash and maxPathBytes further bytes.
    const QByteArray tooLong = "/" + QByteArray(InstanceChannel::maxPathBytes, 'x');
    struct Case {
        const char* name;
        Paths paths;
        // How many paths from the front are handed over. The first one that cannot be sent ends
        // the count, even when a good one follows it.
        qsizetype taken;
    };
    const Case cases[] = {
        {"too long alone", {tooLong}, 0},
        {"too long after one", {"/first.mimxd", tooLong, "/after.mimxd"}, 1},
        {"empty", {"", "/after.mimxd"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_EQ(handOver(second, c.paths), c.taken);
        // Where nothing is taken, handOver() does not wait, so this gives a path sent by mistake
        // the chance to arrive.
        QCoreApplication::processEvents();
        EXPECT_EQ(received, c.paths.mid(0, c.taken));
    }
}

TEST_F(InstanceChannelTest, OnlyTheUserCanReachTheSocket)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(running.folder()).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the folder is open to its
    // owner alone, and the socket below may be read and written by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    ASSERT_EQ(::stat(QFile::encodeName(running.socketPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(running.socketPath().startsWith(running.folder() + u'/'));
    EXPECT_EQ(running.folder(), runtimeFolder(QStringLiteral("Mimorix")));
}

TEST_F(InstanceChannelTest, ClosedInstanceLeavesTheChannelToTheNext)
{
    // Held by pointer so that the test can end this instance while it goes on itself.
    auto first = std::make_unique<InstanceChannel>(QStringLiteral("Other"), QByteArray());
    ASSERT_EQ(first->claim(), InstanceChannel::Claim::Listening);
    // Kept because the channel can no longer be asked once it is gone.
    const QString socket = first->socketPath();
    EXPECT_TRUE(QFileInfo::exists(socket));
    first.reset();
    // Destroying the channel removes its socket file, not just the descriptor, so the path itself
    // has to vanish.
    EXPECT_FALSE(QFileInfo::exists(socket));
    InstanceChannel next(QStringLiteral("Other"), {});
    EXPECT_EQ(next.claim(), InstanceChannel::Claim::Listening);
}

// The address of the Unix socket at path.
sockaddr_un unixAddress(const QString& path)
{
    // The zero fill supplies the NUL that ends sun_path, since only the bytes of the name are
    // copied into it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy(name.begin(), name.end(), address.sun_path);
    return address;
}

// A socket bound at path with nobody accepting on it; it listens as whoever the process acts as
// when it is made, and is closed when the result goes.
struct Listener {
    // Binds without listening, so the caller can choose as which user listen() runs. With stale
    // set it listens and closes at once, which leaves the file at path with no process behind it,
    // as a crash does.
    explicit Listener(const QString& path, bool stale = false)
    {
        // Non-blocking, so the accept() in firstSent() returns at once when nobody is in the
        // queue.
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_un address = unixAddress(path);
        bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (stale) {
            bound = bound && ::listen(fd, 1) == 0;
            ::close(fd);
            // Tells the destructor that the descriptor has been closed already; its number may
            // belong to another file by then.
            fd = -1;
        }
    }
    ~Listener()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Linux records the user that a connecting peer will see at the moment of this call, not at
    // bind(). That is why tests call it while an Unprivileged is in force.
    bool listen() const { return ::listen(fd, 8) == 0; }
    // What the first connection in the queue sent before it closed; none when nobody came.
    std::optional<QByteArray> firstSent() const
    {
        const int peer = ::accept(fd, nullptr, nullptr);
        if (peer < 0) {
            // No connection at all is kept apart from one that sent nothing, which gives an empty
            // array. The tests rely on the difference.
            return std::nullopt;
        }
        QByteArray sent;
        char chunk[256];
        ssize_t count = 0;
        // An accepted socket does not take over the listener's non-blocking mode on Linux, so each
        // read asks for it. The loop ends when the peer has closed or nothing more is waiting.
        while ((count = ::recv(peer, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
            sent.append(chunk, count);
        }
        ::close(peer);
        return sent;
    }
    int fd = -1;
    bool bound = false;
};

TEST_F(InstanceChannelTest, SocketLeftByACrashDoesNotStopTheNextLaunch)
{
    const QString folder = runtimeFolder(QStringLiteral("Crashed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The temporary closes the file at the end of the statement, so the lock file exists but
    // nobody holds a lock on it.
    QFile(QDir(folder).filePath(QStringLiteral("lock"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Listener(QDir(folder).filePath(QStringLiteral("socket")), true).bound);
    QLocalSocket probe;
    probe.connectToServer(QDir(folder).filePath(QStringLiteral("socket")));
    // Makes sure of the starting point: the socket file is there, but a connection to it is
    // refused.
    ASSERT_FALSE(probe.waitForConnected(1000)) << "the stale socket still answers";

    InstanceChannel next(QStringLiteral("Crashed"), {});
    // The claim has to see that the leftovers belong to nobody and put its own socket in their
    // place.
    ASSERT_EQ(next.claim(), InstanceChannel::Claim::Listening);
    Paths got;
    next.onDocument([&](const QByteArray& path) { got.append(path); });
    InstanceChannel second(QStringLiteral("Crashed"), {});
    ASSERT_EQ(second.claim(), InstanceChannel::Claim::AnotherRuns);
    // The fixture's handOver() waits on the list of its own instance, so this test runs the
    // hand-over and the wait by itself.
    EXPECT_EQ(runBlocking([&] { return second.handOver({"/a.mimxd"}); }), 1);
    EXPECT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, Paths{"/a.mimxd"});
}

struct FolderCase {
    const char* name;
    // Prepares the channel's folder before the claim.
    std::function<void(const QString& folder)> prepare;
    InstanceChannel::Claim expected;
    // Set where the folder is given to another user, which an ordinary user may not do.
    bool needsRoot;
};

TEST_F(InstanceChannelTest, ChannelIsClaimedOnlyInAPrivateFolder)
{
    const QString elsewhere = runtimeFolder(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // Only a real folder of the user's own will do. One with looser permissions is accepted and
    // tightened, while a link, a plain file and a folder owned by someone else make the channel
    // unavailable.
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
             // A failed ASSERT leaves only this lambda, so the claim below would still be made and
             // checked.
             ASSERT_EQ(::chown(qPrintable(f), 65534, 65534), 0);
         },
         InstanceChannel::Claim::Unavailable, true},
    };
    int index = 0;
    for (const FolderCase& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        // Each case gets a name of its own, and with it a folder that the cases before have not
        // touched.
        const QString name = QStringLiteral("Case%1").arg(index++);
        InstanceChannel channel(name, {});
        // The channel is made first because folder() gives the place to prepare. The claim follows
        // only when the obstacle is there.
        c.prepare(channel.folder());
        EXPECT_EQ(channel.claim(), c.expected) << c.name;
        if (c.expected == InstanceChannel::Claim::Listening) {
            struct stat info {};
            ::stat(QFile::encodeName(channel.folder()).constData(), &info);
            // The folder was prepared with 0755, so 0700 here is the work of the claim.
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
        }
    }
}

TEST(InstanceChannelFolderTest, WithoutARuntimeFolderTheChannelIsTheUsersOwnInTmp)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // /tmp is shared with other runs, so the process number keeps their folders apart.
    const QString name = QStringLiteral("MimorixTest%1").arg(::getpid());
    InstanceChannel channel(name, {});
    // Restored right after the constructor, and folder() below still gives the place in /tmp: the
    // choice is made once, when the channel is built.
    qputenv("XDG_RUNTIME_DIR", saved);
    // For process 42 and user 1000 this is /tmp/MimorixTest42-1000. The user's number keeps the
    // channels of two users apart in the shared folder.
    EXPECT_EQ(channel.folder(), QStringLiteral("/tmp/%1-%2").arg(name).arg(::geteuid()));
    EXPECT_EQ(channel.claim(), InstanceChannel::Claim::Listening);
    QDir(channel.folder()).removeRecursively();
}

TEST(InstanceChannelDisplayTest, EachDisplayHasAChannelOfItsOwn)
{
    struct Case {
        QByteArray display;
        const char* socket;
    };
    // Different spellings of one display must give one socket. The screen number is dropped, so
    // :0.1 gives :0; 00 becomes 0; a unix or tcp prefix goes, and the host is put in lower case. A
    // slash is written as %2F, so that a display named by a path still gives a single file name.
    const Case cases[] = {
        {"", "socket"},
        {":0", "socket-:0"},
        {":0.0", "socket-:0"},
        {":0.1", "socket-:0"},
        {":00", "socket-:0"},
        {"unix:0", "socket-:0"},
        {"unix/:0.0", "socket-:0"},
        {":161", "socket-:161"},
        {"localhost:10.0", "socket-localhost:10"},
        {"tcp/LocalHost:10", "socket-localhost:10"},
        {"[::1]:3", "socket-[::1]:3"},
        {"host::2", "socket-host::2"},
        {"/tmp/launch-x/org.x:0", "socket-%2Ftmp%2Flaunch-x%2Forg.x:0"},
    };
    for (const Case& c : cases) {
        // Never claimed: the socket's path is known from the name and the display alone.
        const InstanceChannel channel(QStringLiteral("Mimorix"), c.display);
        EXPECT_EQ(channel.socketPath(), QDir(channel.folder()).filePath(QLatin1String(c.socket)))
            << c.display.toStdString();
    }

    InstanceChannel first(QStringLiteral("Displays"), ":1");
    InstanceChannel second(QStringLiteral("Displays"), ":2");
    ASSERT_EQ(first.claim(), InstanceChannel::Claim::Listening);
    // Both claims succeed in the same folder under the same program name, so neither the lock nor
    // the socket may be shared between displays.
    ASSERT_EQ(second.claim(), InstanceChannel::Claim::Listening);
    Paths onFirst;
    Paths onSecond;
    first.onDocument([&](const QByteArray& path) { onFirst.append(path); });
    second.onDocument([&](const QByteArray& path) { onSecond.append(path); });
    // Written with a screen number, it still has to find the instance on :1.
    InstanceChannel later(QStringLiteral("Displays"), ":1.0");
    ASSERT_EQ(later.claim(), InstanceChannel::Claim::AnotherRuns);
    EXPECT_EQ(runBlocking([&] { return later.handOver({"/a.mimxd"}); }), 1);
    EXPECT_TRUE(waitUntil([&] { return !onFirst.isEmpty(); }));
    // Gives the second instance the chance to receive the path by mistake before its list is found
    // empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(onFirst, Paths{"/a.mimxd"});
    EXPECT_TRUE(onSecond.isEmpty());
}

TEST(InstanceChannelFolderTest, WhatAnotherUserPlantedInTheFolderIsRemovedNotTrusted)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant files of another user";
    }
    const QString name = QStringLiteral("Planted");
    // Made before the folder exists, to learn where the claim will look.
    InstanceChannel channel(name, {});
    const QString folder = channel.folder();
    const auto inFolder = [&](const char* entry) {
        return QFile::encodeName(QDir(folder).filePath(QLatin1String(entry)));
    };
    // The user's own folder, left open to all; another user's instance holds a lock there and
    // listens on a socket of its own.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // Kept open until the end of the test, since closing the descriptor would give up the lock
    // taken on it below.
    const int planted = ::open(inFolder("lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(::fchown(planted, 65534, 65534), 0);
    // The lock belongs to this open file, not to its name. The claim can only succeed by putting a
    // new file in its place, as this one stays locked.
    ASSERT_EQ(::flock(planted, LOCK_EX | LOCK_NB), 0);
    Listener theirs(channel.socketPath());
    ASSERT_TRUE(theirs.bound);
    ASSERT_EQ(::chown(inFolder("socket").constData(), 65534, 65534), 0);
    {
        // In force for this block only, so that the socket listens as the other user while the
        // claim afterwards runs as root again.
        const Unprivileged nobody;
        ASSERT_TRUE(nobody.active());
        ASSERT_TRUE(theirs.listen());
    }
    // An entry that the channel has no use for, to show that the whole folder is cleared of what
    // others own.
    ASSERT_EQ(::mkdir(inFolder("theirs").constData(), 0700), 0);
    ASSERT_EQ(::chown(inFolder("theirs").constData(), 65534, 65534), 0);

    ASSERT_EQ(channel.claim(), InstanceChannel::Claim::Listening);
    Paths got;
    channel.onDocument([&](const QByteArray& path) { got.append(path); });
    for (const char* entry : {"lock", "socket"}) {
        struct stat info {};
        // Looks at the entry itself and does not follow a link, so a link to a file of the user's
        // own would not pass.
        ASSERT_EQ(::lstat(inFolder(entry).constData(), &info), 0) << entry;
        EXPECT_EQ(info.st_uid, ::geteuid()) << entry;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(inFolder("theirs"))));
    // Hands over without a claim of its own; the name and the display are enough to find the
    // running instance.
    const InstanceChannel later(name, {});
    EXPECT_EQ(runBlocking([&] { return later.handOver({"/secret.mimxd"}); }), 1);
    EXPECT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, Paths{"/secret.mimxd"});
    // No value means that nobody connected. An empty array would mean that the sender had at least
    // come to the wrong socket.
    EXPECT_EQ(theirs.firstSent(), std::nullopt) << "the other user's socket was reached";
    ::close(planted);
    QDir(folder).removeRecursively();
}

TEST_F(InstanceChannelTest, NothingIsSentToASocketOfAnotherUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can listen as another user";
    }
    // Whoever could put a socket where the running instance's stands.
    ASSERT_EQ(::unlink(QFile::encodeName(running.socketPath()).constData()), 0);
    // The name had to be unlinked first, because bind() fails where a file already stands.
    Listener theirs(running.socketPath());
    ASSERT_TRUE(theirs.bound);
    {
        const Unprivileged nobody;
        ASSERT_TRUE(nobody.active());
        ASSERT_TRUE(theirs.listen());
    }
    const InstanceChannel later(QStringLiteral("Mimorix"), {});
    // Called on this thread, as the fixture's instance plays no part and no events need serving.
    EXPECT_EQ(later.handOver({"/secret.mimxd"}, 1000), 0);
    // Here the sender does connect, since only then can it learn who listens, but it leaves
    // without sending a byte.
    EXPECT_EQ(theirs.firstSent(), QByteArray()) << "the path went to another user";
}

// A client of the test's own on the running instance's socket.
class Client {
public:
    explicit Client(const QString& socketPath)
    {
        socket_.connectToServer(socketPath);
        EXPECT_TRUE(socket_.waitForConnected(5000));
    }
    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        // Pushes the bytes out now, so they go even when the test does not serve the event loop
        // next.
        socket_.flush();
    }
    // Waits, serving the event loop, for the instance's answer: true when it takes the message,
    // false when it ends the connection without one.
    bool answered()
    {
        const bool ended = waitUntil([&] {
            return socket_.bytesAvailable() > 0 || socket_.state() != QLocalSocket::ConnectedState;
        });
        EXPECT_TRUE(ended) << "the running instance neither answered nor ended the connection";
        // At the end of a connection without an answer there is nothing to read, and the empty
        // result counts as no.
        return socket_.read(1) == "y";
    }
    bool endedByTheInstance()
    {
        return waitUntil([&] { return socket_.state() == QLocalSocket::UnconnectedState; });
    }
    QLocalSocket& socket() { return socket_; }

private:
    QLocalSocket socket_;
};

struct MessageCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(InstanceChannelTest, MessageThatIsNoListOfPathsIsRefusedAndTheChannelGoesOn)
{
    QByteArray binary;
    for (int i = 0; i < 256; ++i) {
        // The first byte is 0, so as a list of paths this body begins with an empty one.
        binary += char(i);
    }
    // Each row breaks one rule: there is at least one path, each is absolute, not empty, within
    // the limit and ended by NUL, the stated length is within its own limit, and nothing follows
    // the message before the answer. One bad path refuses the whole message, even after a good
    // one. In the row for a path that is not ended, the length 5 fits "/a.mi" exactly, and only
    // the NUL is missing.
    const std::vector<MessageCase> cases = {
        {"nothing", withLength(0, {})},
        {"empty path", message({""})},
        {"empty path after a good one", message({"/a.mimxd", ""})},
        {"path beyond the limit", message({"/" + QByteArray(InstanceChannel::maxPathBytes, 'x')})},
        {"length beyond the limit", withLength(InstanceChannel::maxMessageBytes + 1, "/x")},
        {"length far beyond what is sent", QByteArray("\xff\xff\xff\xff/x", 6)},
        {"path not ended", withLength(5, "/a.mi")},
        {"relative path", message({"doc.mimxd"})},
        {"relative after a good one", message({"/a.mimxd", "doc.mimxd"})},
        {"bytes after the message, before the answer", message({"/tmp/a.mimxd"}) + "c"},
        {"binary", withLength(quint32(binary.size()), binary)},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(running.socketPath());
        client.send(c.bytes);
        EXPECT_FALSE(client.answered());
        EXPECT_TRUE(client.endedByTheInstance());
    }
    // A path accepted by mistake might still be on its way, so the queue is served before the list
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
    Client good(running.socketPath());
    good.send(message({"/tmp/good.mimxd"}));
    EXPECT_TRUE(good.answered());
    // The confirmation. Without it the instance would drop the path in spite of its answer.
    good.send("c");
    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, Paths{"/tmp/good.mimxd"});
}

TEST_F(InstanceChannelTest, PathsOfASenderThatGaveUpAreNeverActedOn)
{
    struct Case {
        const char* name;
        // What the sender does once the instance has answered.
        std::function<void(Client&)> afterTheAnswer;
    };
    const Case cases[] = {
        {"closes", [](Client& client) { client.socket().abort(); }},
        {"sends something else", [](Client& client) { client.send("n"); }},
        {"says nothing until the instance ends it", [](Client&) {}},
    };
    // Short, because the sender that says nothing is only ended when this time has passed.
    running.setConnectionTimeout(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(running.socketPath());
        client.send(message({"/tmp/abandoned.mimxd"}));
        // Past this point the instance holds a good message, and only the missing "c" keeps it
        // from passing the path on.
        ASSERT_TRUE(client.answered());
        c.afterTheAnswer(client);
        EXPECT_TRUE(client.endedByTheInstance());
        QCoreApplication::processEvents();
        EXPECT_TRUE(received.isEmpty());
    }
}

TEST_F(InstanceChannelTest, InstanceTooBusyToAnswerInTimeTakesNothingOfThatLaunch)
{
    InstanceChannel second(QStringLiteral("Mimorix"), {});
    // The instance serves no event while the launch waits, as if stopped, and then wakes.
    auto result = std::async(std::launch::async, [&] {
        return second.handOver({"/tmp/one.mimxd", "/tmp/two.mimxd"}, 300);
    });
    // Waits without serving the event loop, which is what makes the instance look stopped;
    // runBlocking would serve it. The ten seconds only bound a hand-over that ignores its own 300
    // ms.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    // The kernel takes the connection for the sleeping instance, so it may find the old message
    // when it wakes. Several turns let it accept, read and notice the end.
    for (int turn = 0; turn < 3; ++turn) {
        runQueuedEvents();
    }
    EXPECT_TRUE(received.isEmpty()) << "a launch that gave up had its documents played";
    // The abandoned launch must not have left the channel blocked for the next one.
    EXPECT_EQ(handOver(second, {"/tmp/later.mimxd"}), 1);
    EXPECT_EQ(received, Paths{"/tmp/later.mimxd"});
}

TEST_F(InstanceChannelTest, OneWaitCoversAllTheDocumentsOfALaunch)
{
    // An instance that takes no connection, as a stopped one.
    ASSERT_EQ(::unlink(QFile::encodeName(running.socketPath()).constData()), 0);
    // Takes the place of the fixture's socket. The kernel completes connections to it, but nobody
    // answers them.
    Listener stopped(running.socketPath());
    ASSERT_TRUE(stopped.bound && stopped.listen());
    const Paths paths = {"/a.mimxd", "/b.mimxd", "/c.mimxd", "/d.mimxd"};
    const InstanceChannel later(QStringLiteral("Mimorix"), {});
    EXPECT_EQ(later.handOver(paths, 300), 0);
    // All four paths travel in one message, so the sender has a single answer to wait for.
    EXPECT_EQ(stopped.firstSent(), message(paths));
    // A second connection in the queue would mean that the sender had tried again after its time
    // was up.
    EXPECT_EQ(stopped.firstSent(), std::nullopt) << "the launch waited more than once";
}

TEST_F(InstanceChannelTest, ConfirmationIsNeverLostWhenTheConnectionEnds)
{
    struct Case {
        const char* name;
        // Ends the confirmed connection before the instance has read on.
        std::function<void(std::vector<std::unique_ptr<Client>>& others)> end;
    };
    const Case cases[] = {
        {"its time runs out",
         [](auto&) {
             // Longer than the 200 ms set below and slept through without serving events, so the
             // instance finds the confirmation and the expired time together.
             const QDeadlineTimer passed(300);
             while (!passed.hasExpired()) {
                 QThread::msleep(10);
             }
         }},
        {"it is the oldest of too many",
         [this](auto& others) {
             // Together with the confirmed one this is one connection more than allowed, and the
             // confirmed one is the oldest, so it is the one to go.
             for (int i = 0; i < InstanceChannel::maxConnections; ++i) {
                 others.push_back(std::make_unique<Client>(running.socketPath()));
             }
         }},
    };
    running.setConnectionTimeout(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        Client client(running.socketPath());
        client.send(message({"/tmp/confirmed.mimxd"}));
        ASSERT_TRUE(client.answered());
        client.send("c");
        // Owned out here, so the extra connections stay open after the case's function has
        // returned.
        std::vector<std::unique_ptr<Client>> others;
        c.end(others);
        EXPECT_TRUE(client.endedByTheInstance());
        EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
        // Serves what is left, so a path delivered twice would show in the comparison.
        QCoreApplication::processEvents();
        EXPECT_EQ(received, Paths{"/tmp/confirmed.mimxd"});
    }
}

TEST_F(InstanceChannelTest, ConnectionsThatStallAreEndedOldestFirstAndBlockNobody)
{
    // Far longer than the test takes, so a connection that ends here ends because of the number of
    // connections and not for its age.
    running.setConnectionTimeout(60000);
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 3 * InstanceChannel::maxConnections; ++i) {
        idle.push_back(std::make_unique<Client>(running.socketPath()));
        // Some say part of a message, some all of it and never confirm.
        if (i % 3 == 1) {
            // Ten bytes are the four of the length and "/tmp/n", so the instance goes on waiting
            // for the rest.
            idle.back()->send(message({"/tmp/never-finished.mimxd"}).left(10));
        } else if (i % 3 == 2) {
            idle.back()->send(message({"/tmp/never-confirmed.mimxd"}));
        }
        // Lets the instance take each connection before the next one comes, which fixes their
        // order by age.
        QCoreApplication::processEvents();
    }
    InstanceChannel second(QStringLiteral("Mimorix"), {});
    EXPECT_EQ(handOver(second, {"/tmp/meanwhile.mimxd"}), 1);
    // Those beyond the bound were ended, the oldest first.
    for (int i = 0; i < 2 * InstanceChannel::maxConnections; ++i) {
        // Of three times the bound at most the last third can still be open, so the first two
        // thirds must have ended. Nothing is said of the rest, as the hand-over needed a place
        // too.
        EXPECT_TRUE(idle[i]->endedByTheInstance()) << "connection " << i;
    }
    EXPECT_EQ(received, Paths{"/tmp/meanwhile.mimxd"});
}

TEST_F(InstanceChannelTest, ChannelGoesOnListeningWhenTheDescriptorsRunOut)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The system gives out the lowest free number, so this tells where the free descriptors begin.
    int highest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(highest, 0);
    ::close(highest);
    rlimit lowered = saved;
    // The limit is one above the highest number that may be given out. A low one is reached after
    // a few connections.
    lowered.rlim_cur = rlim_t(highest) + 4 * InstanceChannel::maxConnections;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Idle clients of the test's own until no descriptor is left, for them or the instance.
    const sockaddr_un address = unixAddress(running.socketPath());
    std::vector<int> idle;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            // The loop has to end because the process's own limit is reached, not for some other
            // error.
            EXPECT_EQ(errno, EMFILE);
            break;
        }
        idle.push_back(fd);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Lets the instance accept between two connections; a full queue would make the blocking
        // connect() wait for a thread that is busy here.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
    }
    // Once they have gone, with the descriptors still few, the channel takes a hand-over.
    for (const int fd : idle) {
        ::close(fd);
    }
    InstanceChannel second(QStringLiteral("Mimorix"), {});
    // The limit is put back before the result is checked, so that it does not stay lowered for the
    // tests that follow.
    const qsizetype taken = handOver(second, {"/tmp/meanwhile.mimxd"});
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(received, Paths{"/tmp/meanwhile.mimxd"});
    EXPECT_TRUE(QFileInfo::exists(running.socketPath()));
}

// Every descriptor the process may have but spare is taken, until it goes.
class Crowded {
public:
    explicit Crowded(int spare)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved_), 0);
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit lowered = saved_;
        // Little room above the first free number, so that few files have to be opened to fill it.
        lowered.rlim_cur = rlim_t(lowest) + 16;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        // Ends when open() fails, which means that every number below the limit is in use.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            taken_.push_back(fd);
        }
        for (int i = 0; i < spare; ++i) {
            ::close(taken_.back());
            // Each descriptor closed is forgotten too, so the destructor does not close a number
            // that someone else has been given since.
            taken_.pop_back();
        }
    }
    ~Crowded()
    {
        for (const int fd : taken_) {
            ::close(fd);
        }
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    // A copy would close the same descriptors and restore the limit a second time.
    Crowded(const Crowded&) = delete;
    Crowded& operator=(const Crowded&) = delete;

    // How many descriptors can be had now.
    static int spare()
    {
        std::vector<int> opened;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            opened.push_back(fd);
        }
        for (const int fd : opened) {
            ::close(fd);
        }
        // Each one opened was closed again, so counting leaves the number of free descriptors as
        // it was.
        return int(opened.size());
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST(InstanceChannelDescriptorsTest, ClaimWithoutRoomForItsTimersLeavesTheChannelFree)
{
    // A claim with room first, and the error a timer throws: the sanitizers check a type they
    // meet for the first time through a pipe of their own, which they could not have among the
    // crowd.
    {
        InstanceChannel roomy(QStringLiteral("Roomy"), {});
        ASSERT_EQ(roomy.claim(), InstanceChannel::Claim::Listening);
        const std::system_error error(EMFILE, std::generic_category(), "timerfd_create");
        EXPECT_EQ(error.code().value(), EMFILE);
    }
    // The lock and the socket fit; the first or the second timer does not.
    for (const int spare : {2, 3}) {
        SCOPED_TRACE(testing::Message() << spare << " descriptors to spare");
        const QString name = QStringLiteral("Crowded%1").arg(spare);
        // Made outside the crowd and kept beyond it, so that the claim alone has to do with few
        // descriptors and its failure can be looked at afterwards.
        InstanceChannel crowded(name, {});
        {
            const Crowded few(spare);
            // Starts with the value that is not expected, so a claim that throws also fails the
            // check of its result.
            InstanceChannel::Claim claim = InstanceChannel::Claim::Listening;
            EXPECT_NO_THROW(claim = crowded.claim());
            EXPECT_EQ(claim, InstanceChannel::Claim::Unavailable);
            // With 3 to spare, the lock, the socket and one timer are open when the second timer
            // fails, and all 3 must be free again.
            EXPECT_EQ(Crowded::spare(), spare) << "descriptors kept by the failed claim";
        }
        EXPECT_FALSE(QFileInfo::exists(crowded.socketPath()));
        InstanceChannel next(name, {});
        // The failed channel still exists here, so its lock must have been released by the claim
        // and not by its destructor.
        EXPECT_EQ(next.claim(), InstanceChannel::Claim::Listening);
    }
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
        // The folder's 0700 stops the other user before the socket's own permissions come into
        // play.
        EXPECT_FALSE(kept.waitForConnected(1000));
    }
    // Declared outside the block below, so the connection made as the other user lasts after the
    // process acts as root again.
    QLocalSocket client;
    // With the way to the socket and the socket itself opened to all, the peer's user still
    // tells. The runtime folder and the home around it are this run's own.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Reaching a socket needs search permission on each folder above it, so all three are opened.
    for (const QString& folder : {QFileInfo(runtime).path(), runtime, running.folder()}) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0) << qPrintable(folder);
    }
    ASSERT_EQ(::chmod(socket.constData(), 0777), 0);
    {
        // Linux records the connecting user at connect(), so what is written later as root still
        // counts as coming from the other user.
        const Unprivileged nobody;
        client.connectToServer(running.socketPath());
        // Succeeds because the kernel completes the connection before the instance has looked at
        // who is there. The refusal comes only when its events are served.
        ASSERT_TRUE(client.waitForConnected(1000));
    }
    client.write(message({"/tmp/intruder.mimxd"}));
    EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    // Not even the "y" may have been sent: the message is a good one, so the user must have been
    // the reason.
    EXPECT_TRUE(client.readAll().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
