/*
 * Serves the time of day from replaceable functions kept in function-local statics, falling back
 * to the system clock when they are empty. A DateTime function set for Now() also supplies
 * NowInstant() when no instant function is set, and the reverse. Without either, Now() caches the
 * local time per thread.
 */
#include "platform/Clock.h"

#include <ctime>

namespace {
std::function<DateTime()> &nowFunction()
{
    static std::function<DateTime()> f;
    return f;
}
std::function<struct timespec()> &instantFunction()
{
    static std::function<struct timespec()> f;
    return f;
}
} // namespace

struct timespec Clock::NowInstant()
{
    if (const auto &f = instantFunction())
        return f();
    if (const auto &f = nowFunction())
        return f().ToTimespec();
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

void Clock::SetInstantFunction(std::function<struct timespec()> instant) { instantFunction() = std::move(instant); }
std::function<struct timespec()> Clock::InstantFunction() { return instantFunction(); }

DateTime Clock::Now()
{
    if (const auto &f = nowFunction())
        return f();
    if (const auto &f = instantFunction())
        return DateTime::FromUnixSeconds(qint64(f().tv_sec));
    // A walk asks for the time twice per item; the local time is worked out
    // once per second (and again after DateTime::SetTimeZone).
    struct Cache {
        time_t second = -1;
        int zone = -1;
        DateTime now;
    };
    static thread_local Cache cache;
    const time_t t = std::time(nullptr);
    // The cache is rebuilt when the second changes or after SetTimeZone bumps the generation. Two
    // calls within the same second, t = 1000, convert the time only once.
    if (t != cache.second || cache.zone != DateTime::TimeZoneGeneration()) {
        cache.now = DateTime::FromUnixSeconds(qint64(t));
        cache.second = t;
        cache.zone = DateTime::TimeZoneGeneration();
    }
    return cache.now;
}

void Clock::SetNowFunction(std::function<DateTime()> now) { nowFunction() = std::move(now); }
std::function<DateTime()> Clock::NowFunction() { return nowFunction(); }
