#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

// How a second launch hands a document to the user's running instance. The first instance
// claims the channel and listens; a later one finds it claimed and hands over its document's
// path. The socket sits in a folder that only the user can reach, and the running instance also
// refuses peers of any other user. A lock held for the instance's life tells a running instance
// from the socket that a crashed one left behind, which the next claim clears.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Listening,   // this is the running instance now
        AnotherRuns, // hand documents over to it
        Unavailable, // no private folder or socket could be had; run on without the channel
    };
    using DocumentHandler = std::function<void(const QString& path)>;

    // The longest path a message may carry, in bytes.
    static constexpr qsizetype maxPathBytes = 4096;

    // The channel of the program called name: a folder of that name in XDG_RUNTIME_DIR, or
    // /tmp/<name>-<uid> where there is none.
    explicit InstanceChannel(const QString& name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    Claim claim();
    // Called, at a later turn of the event loop, with each path handed over while listening.
    void onDocument(DocumentHandler handler) { handler_ = std::move(handler); }
    // How long a connection may take to deliver its message before it is dropped.
    void setConnectionTimeout(int milliseconds) { connectionTimeoutMs_ = milliseconds; }

    // Hands path, made absolute, to the running instance and waits at most timeoutMs for it to
    // take it. Blocks: it is meant for a second launch, before its event loop runs.
    bool handOver(const QString& path, int timeoutMs = 5000) const;

    QString folder() const { return folder_; }
    QString socketPath() const;

private:
    bool makePrivateFolder() const;
    void acceptConnections();
    void readMessage(QLocalSocket* socket);
    void releaseLock();

    QString folder_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    DocumentHandler handler_;
    int connectionTimeoutMs_ = 5000;
};
