/*
 * Exercises how Events queues work around Hold objects: posted pieces wait until the last hold is
 * gone and then run in posting order, one at a time, while urgent ones may pass a message hold.
 * The pieces append to a log; the tests turn the event loop and compare that log with the expected
 * order.
 */
#include "platform/Events.h"

#include "support/Wait.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Reason = Events::Hold::Reason;

TEST(EventsTest, PostedWorkWaitsForEveryHoldAndFollowsInOrder)
{
    QObject context;
    QStringList log;
    struct Case {
        const char* name;
        Reason reason;
        bool postedFirst;
        // What comes through while the hold lives, and in the end.
        QStringList whileHeld;
        QStringList delivered;
    };
    // postAll posts a, urgent, b. A message hold lets the urgent piece through at once, so it
    // heads the log; an opening hold keeps it back too, so the posting order stands.
    const QStringList urgentFirst = {"urgent", "a", "b"};
    const QStringList inOrder = {"a", "urgent", "b"};
    const Case cases[] = {
        {"message box, posted while it is up", Reason::Message, false, {"urgent"}, urgentFirst},
        {"message box, posted before and not delivered yet",
         Reason::Message,
         true,
         {"urgent"},
         urgentFirst},
        {"opening, posted while it runs", Reason::Opening, false, {}, inOrder},
        {"opening, posted before and not delivered yet", Reason::Opening, true, {}, inOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const auto postAll = [&] {
            Events::post(&context, [&] { log << QStringLiteral("a"); });
            Events::postUrgent(&context, [&] { log << QStringLiteral("urgent"); });
            Events::post(&context, [&] { log << QStringLiteral("b"); });
        };
        std::optional<Events::Hold> hold;
        if (c.postedFirst) {
            postAll();
            hold.emplace(c.reason);
        } else {
            hold.emplace(c.reason);
            postAll();
        }
        runQueuedEvents();
        EXPECT_EQ(log, c.whileHeld);
        {
            // Taken before the first hold is dropped, so the queue is never free in between; it
            // ends with this block, which lets the wait below succeed.
            const Events::Hold another(c.reason);
            hold.reset();
            runQueuedEvents();
            EXPECT_EQ(log, c.whileHeld) << "delivered while a hold was left";
        }
        EXPECT_TRUE(waitUntil([&] { return log.size() == 3; }));
        EXPECT_EQ(log, c.delivered);
    }
}

TEST(EventsTest, WorkThatHoldsKeepsTheRestWaitingUntilItReturns)
{
    QObject context;
    QStringList log;
    int depth = 0;
    int deepest = 0;
    // Each piece shows a box: it holds and runs an event loop until it is dismissed.
    for (int i = 0; i < 3; ++i) {
        Events::post(&context, [&, i] {
            const Events::Hold hold(Reason::Message);
            deepest = std::max(deepest, ++depth);
            log << QString::number(i);
            // Gives the other pieces a chance to start inside this one. The hold must keep them
            // back, so depth goes back to 0 before the next piece raises it to 1, and deepest
            // stays 1.
            runQueuedEvents();
            runQueuedEvents();
            --depth;
        });
    }
    EXPECT_TRUE(waitUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (QStringList{"0", "1", "2"}));
    EXPECT_EQ(deepest, 1);
}

TEST(EventsTest, WorkWhoseContextIsGoneIsDroppedAndTheRestFollows)
{
    auto gone = std::make_unique<QObject>();
    QObject kept;
    QStringList log;
    {
        const Events::Hold hold(Reason::Message);
        Events::post(gone.get(), [&] { log << QStringLiteral("gone"); });
        Events::post(&kept, [&] { log << QStringLiteral("kept"); });
        // The context dies while its piece is still queued behind the hold.
        gone.reset();
    }
    EXPECT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    // One more turn after the first entry, so that a dropped piece running late would still show
    // in the log.
    runQueuedEvents();
    EXPECT_EQ(log, QStringList{"kept"});
}

} // namespace
