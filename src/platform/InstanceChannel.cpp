#include "InstanceChannel.h"

#include "Events.h"
#include "FdNotifier.h"
#include "Timer.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// A hand-over is one connection. The later launch sends the length of what follows, four bytes
// big-endian, then the paths, each ended by NUL. The running instance answers a message it
// takes with one byte, and the later launch, while it still waits, confirms with one byte of its
// own: only then does the instance act on the paths. So a launch that gave up before it
// confirmed has handed nothing over, and one that confirmed can count on it: the instance ends
// no connection before it has stopped it from sending and read what it sent.

namespace {

constexpr qsizetype headerBytes = 4;
constexpr char ready = 'y';
constexpr char confirmed = 'c';
constexpr int retryPauseMs = 10;
constexpr int resumePauseMs = 100;
constexpr int backlog = 64;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString channelFolder(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        return QDir(runtime).filePath(name);
    }
    return QStringLiteral("/tmp/%1-%2").arg(name).arg(::geteuid());
}

// What tells the display apart in file names: its host and number, without the screen (":0"
// and ":0.0" are one display) and without the "unix" that stands for the local host.
QString displaySuffix(const QByteArray& display)
{
    if (display.isEmpty()) {
        return {};
    }
    QByteArray name = display;
    const qsizetype colon = display.lastIndexOf(':');
    if (colon >= 0) {
        QByteArray host = display.left(colon);
        for (const char* protocol : {"unix/", "tcp/"}) {
            if (host.startsWith(protocol)) {
                host.remove(0, qsizetype(qstrlen(protocol)));
            }
        }
        if (host == "unix") {
            host.clear();
        }
        if (!host.startsWith('/')) {
            host = host.toLower();
        }
        const QByteArray number = display.mid(colon + 1).split('.').first();
        bool isNumber = false;
        const ulong value = number.toULong(&isNumber);
        name = host + ':' + (isNumber ? QByteArray::number(value) : number);
    }
    return u'-' + QString::fromLatin1(name.toPercentEncoding(":[]"));
}

bool fromThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = encoded(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (size_t(bytes.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    return true;
}

// Waits until fd is ready for events or the deadline has passed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int count = ::poll(&entry, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (count > 0) {
            return true;
        }
        if (count == 0 || errno != EINTR) {
            return false;
        }
    }
}

// The path made absolute from the folder the launch runs in, byte for byte.
QByteArray absolute(const QByteArray& path)
{
    if (path.startsWith('/')) {
        return path;
    }
    char* folder = ::getcwd(nullptr, 0);
    if (!folder) {
        return {};
    }
    QByteArray result(folder);
    std::free(folder);
    return result + '/' + path;
}

// The paths a message's body carries, or none when it is no list of absolute paths.
QList<QByteArray> pathsIn(const QByteArray& body)
{
    if (!body.endsWith('\0')) {
        return {};
    }
    QList<QByteArray> paths = body.chopped(1).split('\0');
    for (const QByteArray& path : std::as_const(paths)) {
        if (!path.startsWith('/') || path.size() > InstanceChannel::maxPathBytes) {
            return {};
        }
    }
    return paths;
}

} // namespace

struct InstanceChannel::Connection {
    UniqueFd fd;
    FdNotifier* notifier = nullptr;
    QDeadlineTimer deadline;
    QByteArray received;
    // Set once the message is taken and answered.
    QList<QByteArray> paths;

    bool answered() const { return !paths.isEmpty(); }
};

InstanceChannel::InstanceChannel(const QString& name, const QByteArray& display, QObject* parent)
    : QObject(parent), folder_(channelFolder(name)), displaySuffix_(displaySuffix(display))
{
}

InstanceChannel::~InstanceChannel()
{
    while (!connections_.empty()) {
        close(connections_.front().get(), false);
    }
    // The socket goes first, so that a lock found free never stands beside a live socket.
    stopListening();
    releaseLock();
}

QString InstanceChannel::socketPath() const
{
    return QDir(folder_).filePath(QStringLiteral("socket") + displaySuffix_);
}

bool InstanceChannel::makePrivateFolder() const
{
    const QByteArray folder = encoded(folder_);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // The user's own folder, not a link to elsewhere, is made private again if it was opened
    // up; anybody else's is not used at all.
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return false;
    }
    return (info.st_mode & 077) == 0 || ::chmod(folder.constData(), 0700) == 0;
}

void InstanceChannel::removeForeignEntries() const
{
    // While the folder was open to others, anybody could have put a lock or a socket there.
    DIR* folder = ::opendir(encoded(folder_).constData());
    if (!folder) {
        return;
    }
    const int fd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        if (name == "." || name == ".." ||
            ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            info.st_uid == ::geteuid()) {
            continue;
        }
        ::unlinkat(fd, entry->d_name, S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0);
    }
    ::closedir(folder);
}

InstanceChannel::Claim InstanceChannel::claim()
{
    if (listenFd_.isOpen()) {
        return Claim::Listening;
    }
    if (!makePrivateFolder()) {
        return Claim::Unavailable;
    }
    removeForeignEntries();
    const QByteArray lock =
        encoded(QDir(folder_).filePath(QStringLiteral("lock") + displaySuffix_));
    lockFd_.reset(::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat info {};
    if (!lockFd_.isOpen() || ::fstat(lockFd_.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        releaseLock();
        return Claim::Unavailable;
    }
    if (::flock(lockFd_.get(), LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        releaseLock();
        return held ? Claim::AnotherRuns : Claim::Unavailable;
    }
    bool listening = false;
    try {
        listening = listen();
    } catch (const std::system_error&) {
        // No timer could be had: out of descriptors, the channel could not keep its bounds.
        stopListening();
    }
    if (!listening) {
        releaseLock();
        return Claim::Unavailable;
    }
    return Claim::Listening;
}

bool InstanceChannel::listen()
{
    sockaddr_un address{};
    if (!socketAddress(socketPath(), address)) {
        return false;
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.isOpen()) {
        return false;
    }
    // Whatever socket is there was left by an instance that no longer holds the lock.
    ::unlink(address.sun_path);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd.get(), backlog) != 0) {
        return false;
    }
    listenFd_ = std::move(fd);
    // Made now: once the descriptors have run out, no timer could be had.
    expiry_ = new Timer(this);
    expiry_->setAction([this] { expireConnections(); });
    resume_ = new Timer(this);
    resume_->setPeriod(resumePauseMs);
    resume_->setAction([this] {
        listenNotifier_->setEnabled(true);
        acceptConnections();
    });
    listenNotifier_ = new FdNotifier(
        listenFd_.get(), [this] { acceptConnections(); }, this);
    return true;
}

void InstanceChannel::stopListening()
{
    delete listenNotifier_;
    listenNotifier_ = nullptr;
    delete resume_;
    resume_ = nullptr;
    delete expiry_;
    expiry_ = nullptr;
    if (listenFd_.isOpen()) {
        ::unlink(encoded(socketPath()).constData());
        listenFd_.reset();
    }
}

void InstanceChannel::releaseLock()
{
    lockFd_.reset();
}

void InstanceChannel::acceptConnections()
{
    for (;;) {
        UniqueFd fd(::accept4(listenFd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.isOpen()) {
            switch (errno) {
            case EINTR:
            case ECONNABORTED:
                continue;
            case EAGAIN:
                // No connection waits.
                return;
            case EMFILE:
            case ENFILE:
            case ENOBUFS:
            case ENOMEM:
                // Room is made by ending the oldest connection but the last, or else by a pause;
                // the socket stays, and whoever connects meanwhile waits in its queue.
                if (connections_.size() > 1) {
                    finish(connections_.front().get());
                    continue;
                }
                break;
            default:
                // Whatever else it is may not pass by itself either: tried again at once, it
                // would keep the loop busy.
                break;
            }
            listenNotifier_->setEnabled(false);
            resume_->setMode(Timer::Mode::Single);
            return;
        }
        if (!fromThisUser(fd.get())) {
            continue;
        }
        auto connection = std::make_unique<Connection>();
        Connection* added = connection.get();
        added->fd = std::move(fd);
        added->deadline = QDeadlineTimer(connectionTimeoutMs_);
        added->notifier = new FdNotifier(
            added->fd.get(), [this, added] { readFrom(added); }, this);
        connections_.push_back(std::move(connection));
        if (connections_.size() > size_t(maxConnections)) {
            finish(connections_.front().get());
        }
        scheduleExpiry();
        // What it sent already is taken before the next comes, which might push it out.
        readFrom(added);
    }
}

void InstanceChannel::readFrom(Connection* connection)
{
    for (;;) {
        // Never more than the message still owes, so that nothing sent after it is read early.
        qsizetype wanted = 1;
        if (!connection->answered()) {
            const QByteArray& got = connection->received;
            wanted = got.size() < headerBytes
                         ? headerBytes - got.size()
                         : headerBytes + qFromBigEndian<quint32>(got.constData()) - got.size();
        }
        QByteArray chunk(wanted, Qt::Uninitialized);
        const ssize_t count = ::recv(connection->fd.get(), chunk.data(), size_t(wanted), 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (count <= 0 || connection->answered()) {
            // The end, an error, or the last byte: whether the sender confirmed.
            close(connection, count == 1 && chunk[0] == confirmed);
            return;
        }
        connection->received.append(chunk.constData(), count);
        if (!takeMessage(connection)) {
            close(connection, false);
            return;
        }
    }
}

bool InstanceChannel::takeMessage(Connection* connection)
{
    const QByteArray& got = connection->received;
    if (got.size() < headerBytes) {
        return true;
    }
    const auto length = qFromBigEndian<quint32>(got.constData());
    if (length == 0 || length > quint32(maxMessageBytes)) {
        return false;
    }
    if (got.size() < headerBytes + qsizetype(length)) {
        return true;
    }
    QList<QByteArray> paths = pathsIn(got.mid(headerBytes));
    char more = 0;
    // A sender that does not wait for the answer is no launch of this program.
    if (paths.isEmpty() || ::recv(connection->fd.get(), &more, 1, MSG_PEEK | MSG_DONTWAIT) >= 0 ||
        ::send(connection->fd.get(), &ready, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
        return false;
    }
    connection->paths = std::move(paths);
    connection->received.clear();
    return true;
}

void InstanceChannel::finish(Connection* connection)
{
    bool confirmedBeforeTheEnd = false;
    if (connection->answered()) {
        // Once reading is shut the sender cannot confirm any more; a confirmation it sent
        // before is read.
        ::shutdown(connection->fd.get(), SHUT_RD);
        char byte = 0;
        confirmedBeforeTheEnd =
            ::recv(connection->fd.get(), &byte, 1, MSG_DONTWAIT) == 1 && byte == confirmed;
    }
    close(connection, confirmedBeforeTheEnd);
}

void InstanceChannel::close(Connection* connection, bool confirmedByTheSender)
{
    if (confirmedByTheSender) {
        // A launch sends its next message once it has confirmed the one before, maybe on an
        // older connection that was not read yet: that one's paths come first.
        std::vector<Connection*> older;
        for (const auto& kept : connections_) {
            if (kept.get() == connection) {
                break;
            }
            if (kept->answered()) {
                older.push_back(kept.get());
            }
        }
        for (Connection* answered : older) {
            readFrom(answered);
        }
        if (handler_) {
            for (const QByteArray& path : std::as_const(connection->paths)) {
                Events::post(this, [this, path] { handler_(path); });
            }
        }
    }
    // Its notifier may be the one calling.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    const auto found =
        std::find_if(connections_.begin(), connections_.end(),
                     [connection](const auto& kept) { return kept.get() == connection; });
    connections_.erase(found);
    scheduleExpiry();
}

void InstanceChannel::expireConnections()
{
    while (!connections_.empty() && connections_.front()->deadline.hasExpired()) {
        finish(connections_.front().get());
    }
    scheduleExpiry();
}

void InstanceChannel::scheduleExpiry()
{
    if (!expiry_) {
        return;
    }
    if (connections_.empty()) {
        expiry_->setMode(Timer::Mode::Off);
        return;
    }
    // The oldest connection is the first to run out of time.
    expiry_->setPeriod(int(std::max<qint64>(0, connections_.front()->deadline.remainingTime())));
    expiry_->setMode(Timer::Mode::Single);
}

qsizetype InstanceChannel::handOver(const QList<QByteArray>& paths, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype taken = 0;
    while (taken < paths.size()) {
        QByteArray message(headerBytes, Qt::Uninitialized);
        qsizetype count = 0;
        for (qsizetype i = taken; i < paths.size(); ++i) {
            const QByteArray path = absolute(paths[i]);
            if (paths[i].isEmpty() || path.isEmpty() || path.size() > maxPathBytes ||
                path.contains('\0') ||
                message.size() - headerBytes + path.size() + 1 > maxMessageBytes) {
                break;
            }
            message += path + '\0';
            ++count;
        }
        qToBigEndian<quint32>(quint32(message.size() - headerBytes), message.data());
        if (count == 0 || !send(message, deadline)) {
            break;
        }
        taken += count;
    }
    return taken;
}

bool InstanceChannel::send(const QByteArray& message, const QDeadlineTimer& deadline) const
{
    sockaddr_un address{};
    if (!socketAddress(socketPath(), address)) {
        return false;
    }
    UniqueFd socket;
    // The running instance may be between taking its lock and listening, or too busy to take
    // connections from its queue.
    for (;;) {
        socket.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!socket.isOpen()) {
            return false;
        }
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0) {
            break;
        }
        if ((errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN) ||
            deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(retryPauseMs);
    }
    const int fd = socket.get();
    // Whoever listens there gets no path unless it is the same user.
    if (!fromThisUser(fd)) {
        return false;
    }
    for (qsizetype sent = 0; sent < message.size();) {
        if (!waitFor(fd, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t count =
            ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += std::max<ssize_t>(count, 0);
    }
    char answer = 0;
    for (;;) {
        const ssize_t count = ::recv(fd, &answer, 1, 0);
        if (count == 1) {
            break;
        }
        if (count == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(fd, POLLIN, deadline)) {
            return false;
        }
    }
    // Sent, the confirmation is in the instance's hands; refused, the instance has ended the
    // connection without acting on it.
    return answer == ready && !deadline.hasExpired() &&
           ::send(fd, &confirmed, 1, MSG_NOSIGNAL) == 1;
}
