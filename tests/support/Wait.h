#pragma once

#include <functional>

// Runs the event loop until the condition holds or the bound runs out; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int boundMs = 5000);

// Runs the action at the first turn of the event loop, then the loop until the application is
// told to exit, and returns the exit code; a loop that hangs ends after the bound with 99.
int runUntilExit(const std::function<void()>& action, int boundMs = 10000);
