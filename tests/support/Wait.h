#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <utility>

// Runs the event loop until the condition holds or the bound runs out; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int boundMs = 5000);

// Runs the action at the first turn of the event loop, then the loop until the application is
// told to exit, and returns the exit code; a loop that hangs ends after the bound with 99.
int runUntilExit(const std::function<void()>& action, int boundMs = 10000);

// Runs the event loop until what was queued before has been delivered, as a message box's event
// loop would.
void runQueuedEvents();

// Runs the blocking call on a thread of its own while this one serves the event loop, as the
// call may need, and returns what it returned; one that has not ended after boundMs fails the
// test and gives a value-initialized result once it ends.
template <typename Call> auto runBlocking(Call call, int boundMs = 10000)
{
    auto result = std::async(std::launch::async, std::move(call));
    const bool ended = waitUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        boundMs);
    EXPECT_TRUE(ended) << "the blocking call did not end";
    return ended ? result.get() : decltype(result.get()){};
}
