/*
 * Drives one request from get() through connectTo() and readReply() to finish(), by callbacks from
 * the event loop. Success, failure and timeout alike end in finish(). A non-empty done_ marks the
 * request as still open, and the later steps test it first because a callback may arrive after the
 * end.
 */
#include "HttpClient.h"

#include "HostLookup.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// What the socket holds for the reader at most, ahead of what was read.
constexpr qint64 socketBufferBytes = 64 * 1024;

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent), progress_(new QTimer(this))
{
    progress_->setSingleShot(true);
    progress_->setTimerType(Qt::PreciseTimer);
    connect(progress_, &QTimer::timeout, this, &HttpClient::finish);
}

void HttpClient::setRequestHeader(const QByteArray& name, const QByteArray& value)
{
    headers_ += name + ": " + value + "\r\n";
}

void HttpClient::get(const QUrl& address, int timeoutMs, Handler done)
{
    done_ = std::move(done);
    QByteArray target = address.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) {
        target = "/";
    }
    if (address.hasQuery()) {
        target += '?' + address.query(QUrl::FullyEncoded).toLatin1();
    }
    // The connection closes after the reply, and an encoded body would be no version text.
    request_ = "GET " + target +
               " HTTP/1.1\r\nHost: " + address.authority(QUrl::FullyEncoded).toLatin1() + "\r\n" +
               headers_ + "Accept-Encoding: identity\r\nConnection: close\r\n\r\n";
    port_ = quint16(address.port(80));
    // Started before the lookup, so time spent resolving the name counts as lack of progress.
    // Later start() calls reuse this interval.
    progress_->start(std::max(0, timeoutMs));
    const QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (QHostAddress literal; literal.setAddress(QString::fromLatin1(host))) {
        // Queued so that done cannot run before get() has returned, as with a looked-up name.
        QMetaObject::invokeMethod(
            this, [this, literal] { connectTo(literal); }, Qt::QueuedConnection);
    } else {
        lookup_ = new HostLookup(
            host, [this](const std::optional<QHostAddress>& found) { connectTo(found); }, this);
    }
}

void HttpClient::connectTo(const std::optional<QHostAddress>& address)
{
    // The timer may have ended the request while this call was still queued.
    if (!done_) {
        return;
    }
    if (!address) {
        finish();
        return;
    }
    socket_ = new QTcpSocket(this);
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->setReadBufferSize(socketBufferBytes);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        progress_->start();
        socket_->write(request_);
    });
    connect(socket_, &QTcpSocket::readyRead, this, &HttpClient::readReply);
    // The end of the connection, orderly or not, ends the reply with what it left to read.
    const auto ended = [this] {
        readReply();
        finish();
    };
    connect(socket_, &QTcpSocket::disconnected, this, ended);
    connect(socket_, &QTcpSocket::errorOccurred, this, ended);
    socket_->connectToHost(*address, port_);
}

void HttpClient::readReply()
{
    if (!done_) {
        return;
    }
    // Never reads past the limit: with 1048576 allowed, 1048000 received and 4096 waiting, 576
    // bytes are taken.
    const qint64 wanted = std::min<qint64>(socket_->bytesAvailable(), replyLimit_ - received_);
    if (wanted <= 0) {
        return;
    }
    const QByteArray bytes = socket_->read(wanted);
    progress_->start();
    received_ += bytes.size();
    reply_.feed(bytes);
    if (reply_.complete() || reply_.failed() || received_ >= replyLimit_) {
        finish();
    }
}

void HttpClient::finish()
{
    if (!done_) {
        return;
    }
    progress_->stop();
    if (lookup_) {
        // Not deleted at once: this may run inside its answer.
        lookup_->deleteLater();
        lookup_ = nullptr;
    }
    if (socket_) {
        // Disconnected first, because abort() can emit disconnected, which would enter finish()
        // again while done_ is still set.
        socket_->disconnect(this);
        socket_->abort();
    }
    // Emptied before the call, so done runs once even if another ending follows, as when
    // readReply() finishes inside the ended handler.
    const Handler done = std::exchange(done_, {});
    done(Reply{reply_.status(), reply_.body()});
}
