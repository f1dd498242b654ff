#pragma once

#include "HttpReply.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class HostLookup;
class QHostAddress;
class QTcpSocket;
class QTimer;

// One GET over plain HTTP/1.1 with every bound in its own hands: one connection, to the first
// address of the host, without a proxy; one request, never sent again; no redirection followed;
// at most a given number of bytes of the whole reply read, status line and head included; and
// a limit on lack of progress that the connection opening and every byte arriving restart.
// The name is looked up on a thread that nothing waits for (HostLookup).
class HttpClient : public QObject {
    Q_OBJECT

public:
    struct Reply {
        // 0 when no whole head of an HTTP reply arrived.
        int status = 0;
        // As far as it arrived.
        QByteArray body;
    };
    using Handler = std::function<void(const Reply& reply)>;

    explicit HttpClient(QObject* parent = nullptr);

    void setRequestHeader(const QByteArray& name, const QByteArray& value);
    void setReplyLimit(qsizetype bytes) { replyLimit_ = bytes; }

    // Asks an http address; a client asks once. done is called once, at a later turn of the event
    // loop, when the reply is whole, the connection ends, the limit on the reply is reached,
    // timeoutMs pass without progress, or the request fails. Deleting the client drops the request
    // unanswered.
    void get(const QUrl& address, int timeoutMs, Handler done);

private:
    void connectTo(const std::optional<QHostAddress>& address);
    void readReply();
    void finish();

    QByteArray headers_;
    qsizetype replyLimit_ = 1 << 20;
    QByteArray request_;
    quint16 port_ = 80;
    Handler done_;
    QTimer* progress_ = nullptr;
    HostLookup* lookup_ = nullptr;
    QTcpSocket* socket_ = nullptr;
    qsizetype received_ = 0;
    HttpReply reply_;
};
