/*
 * Holds the one yield hook and counts the hook calls that may have let other code run.
 */
#include "platform/EventLoopYield.h"

namespace {
std::function<void()> &hook()
{
    static std::function<void()> h;
    return h;
}

unsigned long yields = 0;
bool letSomethingRun = false;
} // namespace

void YieldToEventLoop()
{
    if (const auto &h = hook()) {
        // Set before each call, so a hook that calls YieldLetNothingRun leaves the count
        // unchanged.
        letSomethingRun = true;
        h();
        if (letSomethingRun)
            ++yields;
    }
}

unsigned long YieldCount() { return yields; }

void YieldLetNothingRun() { letSomethingRun = false; }

void SetYieldHook(std::function<void()> h) { hook() = std::move(h); }
