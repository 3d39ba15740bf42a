#include "Clock.h"

#include <ctime>

namespace {
std::function<DateTime()> &nowFunction()
{
    static std::function<DateTime()> f;
    return f;
}
} // namespace

DateTime Clock::Now()
{
    if (const auto &f = nowFunction())
        return f();
    return DateTime::FromUnixSeconds(qint64(std::time(nullptr)));
}

void Clock::SetNowFunction(std::function<DateTime()> now) { nowFunction() = std::move(now); }
