#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// Looks a host name up on a thread of its own that nothing waits for, so that a resolver that
// never answers holds up neither the event loop nor the end of the program. The answer comes
// back through the event loop while the lookup lives; once it is deleted, a late answer is
// dropped and the thread ends by itself whenever the resolver returns.
class HostLookup : public QObject {
    Q_OBJECT

public:
    // The address to connect to for a name, none when it has none; runs on the lookup's thread.
    using Resolver = std::function<std::optional<QHostAddress>(const QByteArray& name)>;
    using Handler = std::function<void(const std::optional<QHostAddress>& address)>;

    // Starts looking name up (in ASCII, as DNS has it); done is called once, at a later turn of
    // the event loop, unless the lookup is deleted first.
    HostLookup(const QByteArray& name, Handler done, QObject* parent = nullptr);
    ~HostLookup() override;

    // The first address the system's resolver gives, as a connection would try it first.
    static std::optional<QHostAddress> systemResolver(const QByteArray& name);
    // Takes over the lookups started from now on; none puts the system's resolver back.
    static void setResolverForTesting(Resolver resolver);

private:
    struct Pending;

    std::shared_ptr<Pending> pending_;
    Handler done_;
};
