#pragma once

#include "UniqueFd.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class FdNotifier;
class Timer;

// How a second launch hands documents to the user's running instance on its display. The first
// instance claims the channel and listens; a later one finds it claimed and hands over its
// documents' paths. The socket sits in a folder that only the user can reach, and each side
// makes sure that the other is the same user. A lock held for the instance's life tells a running
// instance from the socket that a crashed one left behind, which the next claim clears.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Listening,   // this is the running instance now
        AnotherRuns, // hand documents over to it
        Unavailable, // no private folder or socket could be had; run on without the channel
    };
    // A path is carried as the bytes it is: file names need not be UTF-8.
    using DocumentHandler = std::function<void(const QByteArray& path)>;

    // The longest path a hand-over may carry, in bytes.
    static constexpr qsizetype maxPathBytes = 4096;
    // The most bytes of paths one connection carries; a launch with more sends them in turn.
    static constexpr qsizetype maxMessageBytes = 256 * 1024;
    // The most connections read at once: one more ends the oldest.
    static constexpr int maxConnections = 8;

    // The channel of the program called name on the X display named display, as DISPLAY or
    // -display give it (empty for none): a folder of that name in XDG_RUNTIME_DIR, or
    // /tmp/<name>-<uid> where there is none, holds a lock and a socket for each display.
    InstanceChannel(const QString& name, const QByteArray& display, QObject* parent = nullptr);
    ~InstanceChannel() override;

    Claim claim();
    // Called, at a later turn of the event loop, with each path handed over while listening.
    void onDocument(DocumentHandler handler) { handler_ = std::move(handler); }
    // How long a connection may take to deliver its message and confirm it.
    void setConnectionTimeout(int milliseconds) { connectionTimeoutMs_ = milliseconds; }

    // Hands the paths, each made absolute, to the running instance and waits at most timeoutMs
    // in all for it to take them. Returns how many of them, from the first, it took: each
    // exactly once, and the rest not at all. Blocks: it is meant for a second launch, before its
    // event loop runs.
    qsizetype handOver(const QList<QByteArray>& paths, int timeoutMs = 5000) const;

    QString folder() const { return folder_; }
    QString socketPath() const;

private:
    struct Connection;

    bool makePrivateFolder() const;
    void removeForeignEntries() const;
    bool listen();
    void stopListening();
    void acceptConnections();
    void readFrom(Connection* connection);
    bool takeMessage(Connection* connection);
    void finish(Connection* connection);
    void close(Connection* connection, bool confirmed);
    void expireConnections();
    void scheduleExpiry();
    bool send(const QByteArray& message, const QDeadlineTimer& deadline) const;
    void releaseLock();

    QString folder_;
    // Ends the names of the display's lock and socket.
    QString displaySuffix_;
    UniqueFd lockFd_;
    UniqueFd listenFd_;
    FdNotifier* listenNotifier_ = nullptr;
    // Ends the connections that took too long, the oldest first.
    Timer* expiry_ = nullptr;
    // Listens again a while after the process ran out of descriptors.
    Timer* resume_ = nullptr;
    std::deque<std::unique_ptr<Connection>> connections_;
    DocumentHandler handler_;
    int connectionTimeoutMs_ = 5000;
};
