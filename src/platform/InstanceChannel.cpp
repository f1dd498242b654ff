#include "InstanceChannel.h"

#include "Events.h"
#include "Timer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// A message is the path's length in bytes, four bytes big-endian, then the path in UTF-8. The
// running instance answers a path it takes with one byte and drops anything else unanswered.

namespace {

constexpr qsizetype headerBytes = 4;
constexpr char taken = 'y';
constexpr int retryPauseMs = 10;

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

bool fromThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// The path a message carries, or empty text when it carries none: an absolute path of valid
// UTF-8 without NUL.
QString pathIn(const QByteArray& bytes)
{
    const QString path = QString::fromUtf8(bytes);
    if (!path.startsWith(u'/') || path.contains(QChar(0)) || path.toUtf8() != bytes) {
        return {};
    }
    return path;
}

} // namespace

InstanceChannel::InstanceChannel(const QString& name, QObject* parent)
    : QObject(parent), folder_(channelFolder(name))
{
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes first, so that a lock found free never stands beside a live socket.
    if (server_) {
        server_->close();
    }
    releaseLock();
}

QString InstanceChannel::socketPath() const
{
    return QDir(folder_).filePath(QStringLiteral("socket"));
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

InstanceChannel::Claim InstanceChannel::claim()
{
    if (server_) {
        return Claim::Listening;
    }
    if (!makePrivateFolder()) {
        return Claim::Unavailable;
    }
    const QByteArray lock = encoded(QDir(folder_).filePath(QStringLiteral("lock")));
    lockFd_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        return Claim::Unavailable;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        releaseLock();
        return held ? Claim::AnotherRuns : Claim::Unavailable;
    }
    // Whatever socket is there was left by an instance that no longer holds the lock.
    ::unlink(encoded(socketPath()).constData());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        delete server_;
        server_ = nullptr;
        releaseLock();
        return Claim::Unavailable;
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return Claim::Listening;
}

void InstanceChannel::releaseLock()
{
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        // More than one message's worth is never buffered.
        socket->setReadBufferSize(headerBytes + maxPathBytes + 1);
        auto* timeout = new Timer(socket);
        timeout->setPeriod(connectionTimeoutMs_);
        timeout->setAction([socket] { socket->abort(); });
        timeout->setMode(Timer::Mode::Single);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void InstanceChannel::readMessage(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesAvailable() < headerBytes) {
        return;
    }
    const QByteArray header = socket->peek(headerBytes);
    const auto length = qFromBigEndian<quint32>(header.constData());
    if (length == 0 || length > quint32(maxPathBytes)) {
        socket->abort();
        return;
    }
    const qsizetype whole = headerBytes + qsizetype(length);
    if (socket->bytesAvailable() < whole) {
        return;
    }
    const QByteArray message = socket->read(whole);
    const QString path = pathIn(message.mid(headerBytes));
    if (path.isEmpty() || socket->bytesAvailable() > 0) {
        socket->abort();
        return;
    }
    socket->write(&taken, 1);
    socket->disconnectFromServer();
    if (handler_) {
        Events::post(this, [this, path] { handler_(path); });
    }
}

bool InstanceChannel::handOver(const QString& path, int timeoutMs) const
{
    const QByteArray bytes = QFileInfo(path).absoluteFilePath().toUtf8();
    if (bytes.size() > maxPathBytes) {
        return false;
    }
    QByteArray message(headerBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(bytes.size()), message.data());
    message += bytes;

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may be between taking its lock and listening.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(retryPauseMs);
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == taken;
}
