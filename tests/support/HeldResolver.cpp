#include "HeldResolver.h"

#include "Wait.h"
#include "platform/HostLookup.h"

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>

struct HeldResolver::State {
    mutable std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::optional<QHostAddress> answer;
    QByteArrayList asked;
};

HeldResolver::HeldResolver(std::optional<QHostAddress> answer) : state_(std::make_shared<State>())
{
    state_->answer = std::move(answer);
    // Each lookup's thread holds the state through its copy of the resolver until it ends.
    HostLookup::setResolverForTesting([state = state_](const QByteArray& name) {
        std::unique_lock lock(state->mutex);
        state->asked << name;
        state->released.wait(lock, [&] { return state->open; });
        return state->answer;
    });
}

HeldResolver::~HeldResolver()
{
    finish();
}

void HeldResolver::release()
{
    {
        const std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    state_->released.notify_all();
}

QByteArrayList HeldResolver::asked() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->asked;
}

bool HeldResolver::finish()
{
    HostLookup::setResolverForTesting({});
    release();
    // A thread lets go of the state only after it has posted its answer.
    const bool ended = waitUntil([this] { return state_.use_count() == 1; });
    QCoreApplication::sendPostedEvents();
    return ended;
}
