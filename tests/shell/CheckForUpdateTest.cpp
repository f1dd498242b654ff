/*
 * Runs the update check against an HTTP server living in the same process and compares the
 * messages on the recording desktop with the expected notice. For each test the fixture writes an
 * Info.ini that holds the name, version 1.2 and the server's address, and the check takes its
 * facts from there. A check deletes itself when it ends, which the tests notice by a QPointer
 * turning null. Server and check share one event loop, so a test has to wait by turning that loop;
 * blocking it would stop both sides.
 */
#include "platform/Bundle.h"
#include "preferences/PreferencesModule.h"
#include "shell/App.h"
#include "shell/CheckForUpdateModule.h"
#include "shell/CheckForUpdateThread.h"
#include "support/HeldResolver.h"
#include "support/RecordingDesktop.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

// An HTTP server of the test's own on a free local port. It writes down each request and gives
// every one the same answer.
class TestServer : public QObject {
public:
    enum class Answer {
        // The status line, the body and the end of the connection.
        Reply,
        // The end of the connection, without a word.
        Close,
        // Nothing at all, the connection left open.
        Stall,
        // The head and the body's start, then nothing more, the connection left open.
        StallMidway,
        // The head and the body's start, then filler for as long as the client reads.
        Stream,
        // The connection reset, without a word.
        Reset,
        // The status line, the head and the body, one byte every dripMs.
        Drip,
    };

    // What the tests compare of a request. A header the client did not send leaves its field
    // empty.
    struct Request {
        QByteArray path;
        QByteArray userAgent;
        QByteArray host;
    };

    TestServer()
    {
        // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    void stopListening() { server_.close(); }

    // These settings are read when a request has arrived in full, so a test can change them
    // between two checks on the same server.
    Answer answer = Answer::Reply;
    int status = 200;
    QByteArray body;
    // When set, what Reply, Stream and Drip send in place of the status line, the head and the
    // body.
    QByteArray raw;
    int dripMs = 0;

    // Filled in while the loop turns and never reset here: a test that runs several checks on one
    // server clears requests itself. clientLeft becomes true at the end of a connection, whichever
    // side ended it.
    QList<Request> requests;
    int connections = 0;
    bool clientLeft = false;
    // Counted for Stream alone. The tests use it to show that the client stopped an endless reply.
    qint64 streamed = 0;

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections;
            // Moves the socket from server_ to this object. It is then deleted by the base
            // destructor, after the connections to this object are cut, so no lambda runs on
            // members already gone.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this] { clientLeft = true; });
        }
    }

    void read(QTcpSocket* socket)
    {
        // A request may come in pieces, so the bytes are gathered for each socket until the blank
        // line that ends the head. Until then nothing is recorded or answered.
        QByteArray& received = pending_[socket];
        received += socket->readAll();
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        const QList<QByteArray> lines = received.left(headEnd).split('\n');
        Request request;
        // Of "GET /mimorix/version.txt HTTP/1.1" this takes the second word. value() gives an
        // empty array where a line or word is missing, so an odd request does no harm.
        request.path = lines.value(0).split(' ').value(1);
        // Header names are compared in lower case, as their case has no meaning, but the value is
        // cut from the line as sent. 11 and 5 are the lengths of "user-agent:" and "host:", and
        // trimmed() also removes the "\r" that splitting at "\n" leaves behind.
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:")) {
                request.userAgent = line.mid(11).trimmed();
            } else if (line.toLower().startsWith("host:")) {
                request.host = line.mid(5).trimmed();
            }
        }
        requests << request;
        // A further request on the same connection must start with an empty buffer, or the old
        // head would be found again.
        received.clear();
        respond(socket);
    }

    void respond(QTcpSocket* socket)
    {
        const QByteArray statusLine = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
        const QByteArray reply = statusLine + "Content-Length: " + QByteArray::number(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
        switch (answer) {
        case Answer::Reply:
            // Tests for null, not for empty: a raw that was never set is null, while one set to ""
            // would send nothing at all.
            socket->write(raw.isNull() ? reply : raw);
            // Closes only after the written bytes have gone out, so the reply arrives whole.
            socket->disconnectFromHost();
            break;
        case Answer::Close:
            socket->close();
            break;
        case Answer::Stall:
            break;
        case Answer::StallMidway:
            // Promises 100000 bytes and sends just the body, which leaves the client waiting for
            // the rest.
            socket->write(statusLine + "Content-Length: 100000\r\n\r\n" + body);
            break;
        case Answer::Stream:
            // Without a Content-Length the body lasts until the connection ends, so the client
            // cannot tell from the head that it is endless.
            socket->write(raw.isNull() ? statusLine + "Connection: close\r\n\r\n" + body : raw);
            // Each time bytes have gone out, another 64 KiB is added if less than that is waiting.
            // The supply thus never runs dry, yet memory does not fill up, and it stops by itself
            // once the client has left.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64 written) {
                streamed += written;
                if (socket->bytesToWrite() < 65536) {
                    socket->write(QByteArray(65536, '-'));
                }
            });
            break;
        case Answer::Reset: {
            // Closing with a zero linger sends a reset instead of the orderly end.
            const linger abortive{1, 0};
            setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                       sizeof abortive);
            // The linger option has to be set before this, as the socket's descriptor is gone
            // afterwards.
            socket->abort();
            break;
        }
        case Answer::Drip:
            drip(socket, raw.isNull() ? reply : raw);
            break;
        }
    }

    // Sends one byte and calls itself with the rest after dripMs: "HTTP" goes out as "H" now and
    // "T", "T", "P" on later timers. An empty rest ends the connection. The socket is the timer's
    // context, so deleting it also ends the drip.
    void drip(QTcpSocket* socket, const QByteArray& left)
    {
        if (left.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(left.left(1));
        QTimer::singleShot(dripMs, socket, [this, socket, left] { drip(socket, left.mid(1)); });
    }

    QTcpServer server_;
    // Bytes of requests still incomplete. The sockets are only keys here and are not owned by the
    // map.
    QHash<QTcpSocket*, QByteArray> pending_;
};

const QString notice =
    QStringLiteral("Update notification\r\rA new version of Mimorix is available "
                   "online.\rYou can download it right now from our website.");

// Each test runs against a bundle of its own: version 1.2, its web site on the test's server.
class CheckForUpdateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept for TearDown, because the folder set by useBundle holds for the whole process.
        builtResources_ = Bundle::resourcesFolder().value_or(QString());
        useBundle(QStringLiteral("Mimorix"), server.host());
    }
    void TearDown() override
    {
        Bundle::setResourcesFolderForTesting(builtResources_);
        // One test turns the option on, and no later test should start a check because of it.
        PreferencesModule::checkforUpdate_ = false;
    }

    // A test may call this again to replace the bundle made by SetUp. It must do so before it
    // starts the check that is to use the new facts.
    void useBundle(const QString& name, const QString& host)
    {
        // A folder for each: QSettings takes a file rewritten at the same size within the
        // file system's clock tick for the one it has read.
        const QString folder = resources_.filePath(QString::number(++bundles_));
        ASSERT_TRUE(QDir().mkdir(folder));
        QFile info(QDir(folder).filePath(QStringLiteral("Info.ini")));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty host leaves "WebSiteHost=" with nothing behind it, which is how the case
        // without a host is made.
        info.write(QStringLiteral("[Application]\nName=%1\nMajorVersion=1\nMinorVersion=2\n"
                                  "CreatorCode=MIMX\nWebSiteHost=%2\n")
                       .arg(name, host)
                       .toUtf8());
        // Closing writes out what is still buffered, so the file is complete before the bundle is
        // pointed at it.
        info.close();
        Bundle::setResourcesFolderForTesting(folder);
    }

    // Runs one check to its end, waiting at most boundMs, and returns the messages it showed.
    static QStringList runCheck(int timeoutMs = CheckForUpdateThread::transferTimeoutMs,
                                int boundMs = 5000)
    {
        // Nothing here deletes the check, as it does that itself at its end. One that is still
        // there after boundMs fails the test.
        const QPointer<CheckForUpdateThread> check =
            new CheckForUpdateThread(App::instance(), timeoutMs);
        // From an event, as at launch.
        QMetaObject::invokeMethod(check, &CheckForUpdateThread::start, Qt::QueuedConnection);
        EXPECT_TRUE(waitUntil([&] { return check.isNull(); }, boundMs));
        // The notice comes at a later turn of the loop than the end of the check.
        QCoreApplication::sendPostedEvents();
        return testDesktop().messages();
    }

    // Listens from its construction on, so SetUp can already ask for its port.
    TestServer server;

private:
    QTemporaryDir resources_;
    // Goes up with each bundle, so a second useBundle in the same test gets a folder that does not
    // exist yet.
    int bundles_ = 0;
    QString builtResources_;
};

} // namespace

TEST_F(CheckForUpdateTest, ReplyNamingTheApplicationWithoutTheRunningVersionGivesTheNotice)
{
    struct Case {
        const char* body;
        int status;
        bool newer;
    };
    // The running version is searched for as plain text: "1.20" and "11.2" both contain "1.2" and
    // give no notice. Versions are not compared by size, so the older 1.1 brings the notice just
    // as 2.0 does. The application's name must be in the reply too, in upper or lower case.
    const Case cases[] = {
        {"Mimorix 1.1", 200, true},
        {"MIMORIX 1.1", 200, true},
        {"Mimorix\r\nversion 2.0\r\n", 200, true},
        {"Mimorix 1.2", 200, false},
        {"Mimorix 1.20", 200, false},
        {"Mimorix 11.2", 200, false},
        {"Version 1.2 of mimorix", 200, false},
        {"Something 1.1", 200, false},
        {"", 200, false},
        // An error page or a redirection is no version file, whatever it says.
        {"Mimorix 1.1", 404, false},
        {"Mimorix 1.1", 500, false},
        {"Mimorix 1.1", 301, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.body);
        testDesktop().calls.clear();
        server.requests.clear();
        server.status = c.status;
        server.body = c.body;
        EXPECT_EQ(runCheck(), c.newer ? QStringList{notice} : QStringList{});
        // Fatal, because the lines below read the first entry.
        ASSERT_EQ(server.requests.size(), 1) << "exactly one request";
        EXPECT_EQ(server.requests[0].path, "/mimorix/version.txt");
        EXPECT_EQ(server.requests[0].userAgent, "Mimorix");
    }
}

TEST_F(CheckForUpdateTest, NoticeIsShownThroughTheOneWayOfShowingMessages)
{
    server.body = "Mimorix 0.9";
    runCheck();
    // Compares the full list of calls, so the notice must come exactly once and by the same three
    // steps as App::displayMessage takes.
    EXPECT_EQ(testDesktop().calls, (QStringList{QStringLiteral("front"), QStringLiteral("beep"),
                                                QStringLiteral("message:") + notice}));
}

TEST_F(CheckForUpdateTest, NameKeepsItsBlanksInTheReplyAndLosesThemInThePath)
{
    useBundle(QStringLiteral("Mimo Rix"), server.host());
    // replace changes the string it is called on, so it works on a copy of the constant.
    const QString spaced = QString(notice).replace(QStringLiteral("Mimorix"), "Mimo Rix");
    struct Case {
        const char* body;
        QStringList messages;
    };
    // The reply must hold the name with its blank, so "MimoRix 1.1" gives nothing, although the
    // path is built from the name without it.
    const Case cases[] = {
        {"Mimo Rix 1.1", {spaced}},
        {"MimoRix 1.1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        testDesktop().calls.clear();
        server.requests.clear();
        server.body = c.body;
        EXPECT_EQ(runCheck(), c.messages);
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].path, "/mimorix/version.txt");
        EXPECT_EQ(server.requests[0].userAgent, "Mimo Rix");
    }
}

TEST_F(CheckForUpdateTest, OnlyTheOptionStartsTheCheckAndTheLaunchGoesOnAtOnce)
{
    server.body = "Mimorix 1.1";
    // Checks are created as children of App, so the ones still alive can be found through it.
    const auto checks = [] { return App::instance()->findChildren<CheckForUpdateThread*>(); };

    PreferencesModule::checkforUpdate_ = false;
    CheckForUpdateModule::checkForUpdate();
    EXPECT_TRUE(checks().isEmpty());
    // Gives a check that might have been queued the chance to connect before the connections are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections, 0);

    PreferencesModule::checkforUpdate_ = true;
    CheckForUpdateModule::checkForUpdate();
    ASSERT_EQ(checks().size(), 1);
    EXPECT_TRUE(server.requests.isEmpty()) << "the request goes out after the call returned";
    // The list would keep a dangling pointer once the check has deleted itself; the QPointer turns
    // null instead.
    const QPointer<CheckForUpdateThread> check = checks().first();
    EXPECT_TRUE(waitUntil([&] { return check.isNull(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(testDesktop().messages(), QStringList{notice});
}

TEST_F(CheckForUpdateTest, FailuresShowNothing)
{
    struct Case {
        const char* name;
        TestServer::Answer answer;
        bool listening;
        const char* host;
        bool requested;
        // In place of the server's reply.
        QByteArray raw = {};
    };
    const Case cases[] = {
        {"connection closed without a reply", TestServer::Answer::Close, true, nullptr, true},
        {"connection reset", TestServer::Answer::Reset, true, nullptr, true},
        {"reply that is not HTTP", TestServer::Answer::Reply, true, nullptr, true,
         "SSH-2.0-Server\r\n"},
        {"status line without a status", TestServer::Answer::Reply, true, nullptr, true,
         "HTTP/1.1 OK\r\n\r\nMimorix 1.1"},
        {"connection refused", TestServer::Answer::Reply, false, nullptr, false},
        {"server that stalls", TestServer::Answer::Stall, true, nullptr, true},
        {"host with a scheme", TestServer::Answer::Reply, true, "http://%1", false},
        {"host with a path", TestServer::Answer::Reply, true, "%1/site", false},
        {"host with a blank", TestServer::Answer::Reply, true, "%1 x", false},
        {"no host", TestServer::Answer::Reply, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer each;
        each.answer = c.answer;
        // This body would bring the notice if it were accepted, so silence shows that the failure
        // was noticed.
        each.body = "Mimorix 1.1";
        each.raw = c.raw;
        if (!c.listening) {
            each.stopListening();
        }
        // A null host already means the plain address, so the row without a host is known by its
        // name alone. Renaming that row would turn it into a check that succeeds.
        const bool noHost = QLatin1String(c.name) == u"no host";
        useBundle(QStringLiteral("Mimorix"),
                  noHost ? QString()
                         : (c.host ? QString::fromLatin1(c.host).arg(each.host()) : each.host()));
        testDesktop().calls.clear();
        // The limit of 300 ms keeps the row with the stalling server short.
        EXPECT_EQ(runCheck(300), QStringList{});
        // A host that is refused as an address ends the check before anything is sent, so the
        // server must not have seen a request.
        EXPECT_EQ(!each.requests.isEmpty(), c.requested);
        // Whatever went wrong, nothing is tried again.
        EXPECT_LE(each.connections, 1);
        EXPECT_LE(each.requests.size(), 1);
    }
}

TEST_F(CheckForUpdateTest, EventLoopRunsWhileTheServerStalls)
{
    server.answer = TestServer::Answer::Stall;
    const QPointer<CheckForUpdateThread> check = new CheckForUpdateThread(App::instance(), 300);
    bool ranWhilePending = false;
    // The timer can fire only when the loop turns, so it shows that start() gave control back
    // while the check was still under way.
    QTimer::singleShot(0, [&] { ranWhilePending = !check.isNull(); });
    check->start();
    EXPECT_TRUE(waitUntil([&] { return check.isNull(); }));
    EXPECT_TRUE(ranWhilePending);
    EXPECT_EQ(server.requests.size(), 1) << "the server, on the same loop, got the request";
    EXPECT_TRUE(testDesktop().messages().isEmpty());
}

TEST_F(CheckForUpdateTest, ReplyCutShortKeepsWhatArrived)
{
    struct Case {
        const char* name;
        TestServer::Answer answer;
        QByteArray body;
        bool newer;
    };
    // Exactly as long as the limit, so whatever follows it lies beyond what the check looks at.
    const QByteArray filler(CheckForUpdateThread::replyLimit, 'x');
    // A reply cut short is judged by what arrived within the limit. With "Mimorix 1.1 " in front,
    // the running version behind the filler goes unseen and the notice comes. With the filler in
    // front, the name itself lies beyond the limit and there is none.
    const Case cases[] = {
        {"stalled after the name", TestServer::Answer::StallMidway, "Mimorix 1.1", true},
        {"endless, named first", TestServer::Answer::Stream, "Mimorix 1.1 ", true},
        {"endless, running version after the first MiB", TestServer::Answer::Stream,
         "Mimorix 1.1 " + filler + "Mimorix 1.2", true},
        {"endless, named after the first MiB", TestServer::Answer::Stream, filler + "Mimorix 1.1",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer each;
        each.answer = c.answer;
        each.body = c.body;
        useBundle(QStringLiteral("Mimorix"), each.host());
        testDesktop().calls.clear();
        EXPECT_EQ(runCheck(300), c.newer ? QStringList{notice} : QStringList{});
        EXPECT_EQ(each.requests.size(), 1);
        // The client ends the request rather than read on.
        EXPECT_TRUE(waitUntil([&] { return each.clientLeft; }));
        // The bound is generous because socket buffers take in data ahead of the client, but it
        // still shows that the stream was cut off.
        EXPECT_LT(each.streamed, 64 * CheckForUpdateThread::replyLimit);
    }
}

TEST_F(CheckForUpdateTest, EndlessReplyEndsAtTheLimitWhereverItRunsOn)
{
    struct Case {
        const char* name;
        QByteArray start;
    };
    // Each start leaves another part of the reply open, and the server's filler then runs on in
    // it: a header's value, the status line, or a first line that is not HTTP. The last row names
    // the application without the running version and still gives no notice, as it never becomes a
    // valid reply.
    const Case cases[] = {
        {"endless head", "HTTP/1.1 200 Answer\r\nX-Filler: -\r\nX-Filler: "},
        {"endless status line", "HTTP/1.1 200 "},
        {"endless header line", "HTTP/1.1 200 Answer\r\nX-Filler: "},
        {"endless first line", "Mimorix 1.1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer each;
        each.answer = TestServer::Answer::Stream;
        each.raw = c.start;
        useBundle(QStringLiteral("Mimorix"), each.host());
        testDesktop().calls.clear();
        // The limit on lack of progress is never reached: the bytes keep coming.
        EXPECT_EQ(runCheck(60000), QStringList{});
        EXPECT_EQ(each.requests.size(), 1);
        EXPECT_TRUE(waitUntil([&] { return each.clientLeft; }));
        EXPECT_LT(each.streamed, 64 * CheckForUpdateThread::replyLimit);
    }
}

TEST_F(CheckForUpdateTest, EveryByteRestartsTheLimitOnLackOfProgress)
{
    // The whole reply takes over twice the limit, yet no byte waits more than a hundredth of it.
    // The server drips on this same loop: only a stall of the loop of nearly the whole limit
    // could let the limit fire before the next byte is read. The name comes last, so a reply
    // cut short by the limit gives no notice.
    const int limitMs = 2000;
    server.answer = TestServer::Answer::Drip;
    server.dripMs = 15;
    // These are 342 bytes (17 for the status line, 10 and 300 for the header, 4 for the line ends,
    // 11 for the body). At 15 ms each they take about 5130 ms, more than twice the limit of 2000.
    server.raw = "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(300, '-') + "\r\n\r\nMimorix 1.1";
    ASSERT_GT(server.raw.size() * server.dripMs, 2 * limitMs);
    // Needs a longer bound, since the dripped reply alone outlasts the usual 5000 ms.
    EXPECT_EQ(runCheck(limitMs, 60000), QStringList{notice});
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(CheckForUpdateTest, NoticeReplacesOnlyTheFirstPlaceholder)
{
    // A translation that names the application twice.
    class Twice : public QTranslator {
    public:
        // Answers for the check's own context alone. A null string for any other makes Qt fall
        // back to the next translator or the source text.
        QString translate(const char* context, const char*, const char*, int) const override
        {
            return QLatin1String(context) == u"CheckForUpdateThread"
                       ? QStringLiteral("%APPLICATIONNAME% is out: %APPLICATIONNAME%")
                       : QString();
        }
        // The base class calls itself empty while no file is loaded, but this translator has its
        // text without one.
        bool isEmpty() const override { return false; }
    } twice;
    QCoreApplication::installTranslator(&twice);
    server.body = "Mimorix 1.1";
    // The result is kept first, so the translator is already removed when the comparison is made.
    const QStringList shown = runCheck();
    QCoreApplication::removeTranslator(&twice);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Mimorix is out: %APPLICATIONNAME%")});
}

// Stands outside the fixture, whose bundle holds nothing but an Info.ini: the translations are in
// the built resources folder.
TEST(CheckForUpdateNoticeTest, IsTranslated)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral("mimorix_fr"),
                            QDir(*Bundle::resourcesFolder()).filePath("translations")));
    QCoreApplication::installTranslator(&french);
    const QString text = CheckForUpdateThread::notice(QStringLiteral("Mimorix"));
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(text, QStringLiteral("Notification de mise à jour\r\rUne nouvelle version de Mimorix "
                                   "est disponible en ligne.\rVous pouvez la télécharger dès "
                                   "maintenant sur notre site web."));
}

TEST_F(CheckForUpdateTest, QuittingWhileTheRequestWaitsEndsIt)
{
    server.answer = TestServer::Answer::Stall;
    // No short limit is passed here, since the quit and not the limit is meant to end the check.
    const QPointer<CheckForUpdateThread> check = new CheckForUpdateThread(App::instance());
    check->start();
    // The quit must meet a request under way, so the test first waits until the server has
    // received it.
    ASSERT_TRUE(waitUntil([&] { return !server.requests.isEmpty(); }));
    EXPECT_EQ(runUntilExit([] { QCoreApplication::exit(0); }), 0);
    EXPECT_TRUE(check.isNull());
    // The server learns of the end only at a later turn of the loop, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return server.clientLeft; }));
    EXPECT_TRUE(testDesktop().messages().isEmpty());
}

TEST_F(CheckForUpdateTest, HostNameIsLookedUpOnceAndNamedInTheRequest)
{
    HeldResolver resolver(QHostAddress(QHostAddress::LocalHost));
    // Released before the check starts, so the name is answered without delay. The next test
    // leaves this out to keep the look-up waiting.
    resolver.release();
    const QString port = server.host().section(u':', 1);
    useBundle(QStringLiteral("Mimorix"), QStringLiteral("site.test:") + port);
    server.body = "Mimorix 1.1";
    EXPECT_EQ(runCheck(), QStringList{notice});
    EXPECT_EQ(resolver.asked(), QByteArrayList{"site.test"});
    ASSERT_EQ(server.requests.size(), 1);
    // The Host header must carry the name from the bundle and not the address it was resolved to.
    EXPECT_EQ(server.requests[0].host, "site.test:" + port.toLatin1());
}

// A resolver that never answers ends the check like a server that never does, and holds up
// neither the event loop nor the quit; its late answer is dropped.
TEST_F(CheckForUpdateTest, LookupThatNeverAnswersHoldsNothingUp)
{
    HeldResolver resolver(QHostAddress(QHostAddress::LocalHost));
    useBundle(QStringLiteral("Mimorix"),
              QStringLiteral("site.test:") + server.host().section(u':', 1));
    EXPECT_EQ(runCheck(300), QStringList{});

    const QPointer<CheckForUpdateThread> check = new CheckForUpdateThread(App::instance());
    check->start();
    // The list still holds the look-up of the first check, so the second one brings it to two
    // entries.
    ASSERT_TRUE(waitUntil([&] { return resolver.asked().size() == 2; }));
    EXPECT_EQ(runUntilExit([] { QCoreApplication::exit(0); }), 0);
    EXPECT_TRUE(check.isNull());

    // Lets the late answer out when the check is already gone. No connection and no message
    // afterwards show that it had no effect.
    ASSERT_TRUE(resolver.finish());
    EXPECT_EQ(server.connections, 0);
    EXPECT_TRUE(testDesktop().messages().isEmpty());
}

TEST(CheckForUpdateAddressTest, HostIsAHostNameWithAnOptionalPort)
{
    // A null address means that the host must be refused.
    struct Case {
        const char* host;
        const char* name;
        const char* address;
    };
    // The path takes the name in lower case and without blanks, so " Mimo  Rix " becomes
    // "mimorix". "#" and "?" are percent-encoded, as they would otherwise begin a fragment or a
    // query. A host with a scheme, path, query, user name, blank or invalid port is refused and
    // not repaired, even if the blank is only at its start or end.
    const Case cases[] = {
        {"mimorix.example.org", "Mimorix", "http://mimorix.example.org/mimorix/version.txt"},
        {"127.0.0.1:8080", "Mimorix", "http://127.0.0.1:8080/mimorix/version.txt"},
        {"[::1]:8080", "Mimorix", "http://[::1]:8080/mimorix/version.txt"},
        {"example.org", " Mimo  Rix ", "http://example.org/mimorix/version.txt"},
        {"example.org", "Mimo#Rix?", "http://example.org/mimo%23rix%3F/version.txt"},
        {"http://example.org", "Mimorix", nullptr},
        {"example.org/path", "Mimorix", nullptr},
        {"example.org?x", "Mimorix", nullptr},
        {"exa mple.org", "Mimorix", nullptr},
        {" example.org", "Mimorix", nullptr},
        {"example.org ", "Mimorix", nullptr},
        {"example.org\t", "Mimorix", nullptr},
        {"user@example.org", "Mimorix", nullptr},
        {"example.org:99999", "Mimorix", nullptr},
        {"example.org:port", "Mimorix", nullptr},
        {"", "Mimorix", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.host << "', '" << c.name << "'");
        const auto address = CheckForUpdateThread::versionAddress(QString::fromUtf8(c.host),
                                                                  QString::fromUtf8(c.name));
        if (c.address) {
            ASSERT_TRUE(address.has_value());
            // FullyEncoded keeps forms such as "%23" in the text, so the comparison sees what
            // would be sent.
            EXPECT_EQ(address->toString(QUrl::FullyEncoded), QLatin1String(c.address));
        } else {
            EXPECT_FALSE(address.has_value()) << address->toString().toStdString();
        }
    }
}
