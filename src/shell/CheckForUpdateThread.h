#pragma once

#include "platform/HttpClient.h"

#include <QObject>
#include <QUrl>
#include <optional>

// One look for a newer version: a GET of the version file on the maker's web site, whose text
// names the application without naming the running version when a newer one is out. The request
// is asynchronous on the main thread's event loop, so nothing ever waits for it, the notice is
// shown on the main thread, and quitting simply drops it. Every failure ends it silently.
class CheckForUpdateThread : public QObject {
    Q_OBJECT

public:
    static constexpr int transferTimeoutMs = 10000;
    // The most of a reply that is read, its head included; a version file is a few bytes.
    static constexpr qsizetype replyLimit = 1 << 20;

    // The check gives up after timeoutMs without progress.
    explicit CheckForUpdateThread(QObject* parent, int timeoutMs = transferTimeoutMs);

    // Sends the request; the object deletes itself once the check is over, or at quit.
    void start();

    // The version file's address on the site at host, a host name with an optional port; none
    // when host is anything else.
    static std::optional<QUrl> versionAddress(const QString& host, const QString& name);
    // Whether the reply names the application and not the running version.
    static bool isNewerVersionNamed(const QString& reply, const QString& name,
                                    const QString& runningVersion);
    // The notice, its first placeholder replaced by the name.
    static QString notice(const QString& name);

private:
    void Event_Run();
    void replyFinished(const HttpClient::Reply& reply);

    static QString NewVersionAvailableMessage();

    int timeoutMs_;
};
