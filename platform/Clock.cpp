#include "platform/Clock.h"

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
    // A walk asks for the time twice per item; the local time is worked out
    // once per second (and again after DateTime::SetTimeZone).
    struct Cache {
        time_t second = -1;
        int zone = -1;
        DateTime now;
    };
    static thread_local Cache cache;
    const time_t t = std::time(nullptr);
    if (t != cache.second || cache.zone != DateTime::TimeZoneGeneration()) {
        cache.now = DateTime::FromUnixSeconds(qint64(t));
        cache.second = t;
        cache.zone = DateTime::TimeZoneGeneration();
    }
    return cache.now;
}

void Clock::SetNowFunction(std::function<DateTime()> now) { nowFunction() = std::move(now); }
std::function<DateTime()> Clock::NowFunction() { return nowFunction(); }
