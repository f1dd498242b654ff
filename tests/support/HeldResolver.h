#pragma once

#include <QByteArrayList>
#include <QHostAddress>
#include <memory>
#include <optional>

// Stands in for the system's resolver while it lives: every lookup waits until release(), then
// answers with the address given (none: the name has none). Gone, it lets the lookups go and
// waits, bounded, for their threads to end.
class HeldResolver {
public:
    explicit HeldResolver(std::optional<QHostAddress> answer);
    ~HeldResolver();
    HeldResolver(const HeldResolver&) = delete;
    HeldResolver& operator=(const HeldResolver&) = delete;

    // Lets the lookups waiting, and those to come, answer.
    void release();
    // The names looked up so far.
    QByteArrayList asked() const;
    // Puts the system's resolver back, lets the lookups go and runs the event loop until their
    // threads have ended, so that what they answered has been delivered; false when one is left.
    bool finish();

private:
    struct State;
    std::shared_ptr<State> state_;
};
