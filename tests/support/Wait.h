#pragma once

#include <functional>

// Runs the event loop until the condition holds or the bound runs out; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int boundMs = 5000);
