#include "HostLookup.h"

#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace {

HostLookup::Resolver& resolverInUse()
{
    static HostLookup::Resolver resolver = HostLookup::systemResolver;
    return resolver;
}

} // namespace

// What the lookup and its thread share; the thread holds it past the lookup's end.
struct HostLookup::Pending {
    std::mutex mutex;
    HostLookup* receiver = nullptr;
};

HostLookup::HostLookup(const QByteArray& name, Handler done, QObject* parent)
    : QObject(parent), pending_(std::make_shared<Pending>()), done_(std::move(done))
{
    pending_->receiver = this;
    const auto answer = [pending = pending_](const std::optional<QHostAddress>& address) {
        // Posted while the receiver lives: deleting it removes the answer with its other events.
        const std::lock_guard lock(pending->mutex);
        if (HostLookup* receiver = pending->receiver) {
            QMetaObject::invokeMethod(
                receiver, [receiver, address] { receiver->done_(address); }, Qt::QueuedConnection);
        }
    };
    try {
        std::thread([answer, resolve = resolverInUse(), name] { answer(resolve(name)); }).detach();
    } catch (const std::system_error&) {
        answer(std::nullopt);
    }
}

HostLookup::~HostLookup()
{
    const std::lock_guard lock(pending_->mutex);
    pending_->receiver = nullptr;
}

std::optional<QHostAddress> HostLookup::systemResolver(const QByteArray& name)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only families this machine has an address of, as Qt's own lookup asks.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found) {
        return std::nullopt;
    }
    const QHostAddress address(found->ai_addr);
    ::freeaddrinfo(found);
    return address;
}

void HostLookup::setResolverForTesting(Resolver resolver)
{
    resolverInUse() = resolver ? std::move(resolver) : Resolver(systemResolver);
}
