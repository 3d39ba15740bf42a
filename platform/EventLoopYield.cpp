#include "platform/EventLoopYield.h"

namespace {
std::function<void()> &hook()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void YieldToEventLoop()
{
    if (const auto &h = hook())
        h();
}

void SetYieldHook(std::function<void()> h) { hook() = std::move(h); }
