#include "platform/DateTime.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <vector>

namespace {

constexpr qint64 SecondsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

void civilFromDays(qint64 z, qint64 &y, int &m, int &d)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2)
        ++y;
}

const qint64 OriginDays = DaysFromCivil(1904, 1, 1);

// Wall-clock seconds since 1970 (as if the zone were UTC) of a file time.
qint64 wallOf(time_t t, long *gmtoff = nullptr)
{
    struct tm tm {};
    localtime_r(&t, &tm);
    if (gmtoff)
        *gmtoff = tm.tm_gmtoff;
    return DaysFromCivil(qint64(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday) * SecondsPerDay
           + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

std::atomic<int> zoneGeneration {0};

long offsetAtSlow(qint64 t)
{
    long off = 0;
    wallOf(time_t(t), &off);
    return off;
}

// The zone's UTC offsets from 1901 to 2100 as lists of changes, so that
// turning a local time into a file time (twice per item of a walk with random
// dates) costs a binary search instead of two calls into the C library. The
// range is worked out a year at a time, the first time a time in that year is
// asked for, once per TZ setting: a run with one date works out one year, not
// two hundred. Offsets are sampled every 6 hours and each change is pinned to
// the second by bisection; two changes within 6 hours of each other would be
// missed, which no zone's rules have in this range.
class ZoneOffsets
{
public:
    long At(qint64 t)
    {
        refreshIfZoneChanged();
        if (t < First || t >= Last)
            return offsetAtSlow(t);
        Span &span = m_spans[size_t((t - First) / SpanLength)];
        if (span.starts.empty())
            work(span, First + (t - First) / SpanLength * SpanLength);
        const auto it = std::upper_bound(span.starts.begin(), span.starts.end(), t);
        return span.offsets[size_t(it - span.starts.begin()) - 1];
    }

private:
    static constexpr qint64 First = -2147483648LL; // December 1901
    static constexpr qint64 Last = 4102444800LL;   // 1 January 2100
    static constexpr qint64 Step = 6 * 3600;
    static constexpr qint64 SpanLength = 1460 * Step; // 365 days

    // The offset in force at each second of [start, start + SpanLength): the
    // one at its start, then every change within it.
    struct Span {
        std::vector<qint64> starts;
        std::vector<long> offsets;
    };

    static void work(Span &span, qint64 start)
    {
        long off = offsetAtSlow(start);
        span.starts.push_back(start);
        span.offsets.push_back(off);
        const qint64 last = start + SpanLength - 1; // its last second
        qint64 before = start;                      // a second with the offset `off`
        for (qint64 t = start + Step;; t += Step) {
            const qint64 probe = std::min(t, last);
            const long next = offsetAtSlow(probe);
            if (next != off) {
                qint64 lo = before; // still the old offset
                qint64 hi = probe;  // already the new one
                while (hi - lo > 1) {
                    const qint64 mid = lo + (hi - lo) / 2;
                    (offsetAtSlow(mid) == off ? lo : hi) = mid;
                }
                span.starts.push_back(hi);
                span.offsets.push_back(next);
                off = next;
            }
            before = probe;
            if (probe == last)
                return;
        }
    }

    void refreshIfZoneChanged()
    {
        const int generation = zoneGeneration.load(std::memory_order_relaxed);
        if (m_built && generation == m_generation)
            return;
        m_generation = generation;
        m_built = true;
        m_spans.assign(size_t((Last - First + SpanLength - 1) / SpanLength), Span {});
    }

    bool m_built = false;
    int m_generation = 0;
    std::vector<Span> m_spans;
};

long offsetAt(qint64 t)
{
    static thread_local ZoneOffsets offsets;
    return offsets.At(t);
}

} // namespace

// H. Hinnant's days_from_civil: March-based years of 400-year eras.
qint64 DaysFromCivil(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    DateTime d;
    d.assign(year, month, day, hour, minute, second);
    return d;
}

DateTime DateTime::FromTotalSeconds(qint64 seconds)
{
    DateTime d;
    d.m_seconds = seconds;
    return d;
}

DateTime::Parts DateTime::parts() const
{
    Parts p {};
    const qint64 days = floorDiv(m_seconds, SecondsPerDay);
    const qint64 rest = m_seconds - days * SecondsPerDay;
    civilFromDays(days + OriginDays, p.year, p.month, p.day);
    p.hour = int(rest / 3600);
    p.minute = int(rest / 60 % 60);
    p.second = int(rest % 60);
    return p;
}

void DateTime::assign(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second)
{
    // Months carry into years first; the day then counts from the first of
    // that month, so day 0 is the last day of the month before and day 31 of
    // a 30-day month the first of the next. Time parts carry linearly.
    year += floorDiv(month - 1, 12);
    month = floorMod(month - 1, 12) + 1;
    const qint64 days = DaysFromCivil(year, month, 1) + (day - 1) - OriginDays;
    m_seconds = days * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

int DateTime::Year() const { return int(parts().year); }
int DateTime::Month() const { return parts().month; }
int DateTime::Day() const { return parts().day; }
int DateTime::Hour() const { return parts().hour; }
int DateTime::Minute() const { return parts().minute; }
int DateTime::Second() const { return parts().second; }

int DateTime::DayOfWeek() const
{
    // 1 January 1904 was a Friday (6 with Sunday as 1).
    return int(floorMod(floorDiv(m_seconds, SecondsPerDay) + 5, 7)) + 1;
}

void DateTime::SetYear(int year)
{
    const Parts p = parts();
    assign(year, p.month, p.day, p.hour, p.minute, p.second);
}

void DateTime::SetMonth(int month)
{
    const Parts p = parts();
    assign(p.year, month, p.day, p.hour, p.minute, p.second);
}

void DateTime::SetDay(int day)
{
    const Parts p = parts();
    assign(p.year, p.month, day, p.hour, p.minute, p.second);
}

void DateTime::SetHour(int hour)
{
    const Parts p = parts();
    assign(p.year, p.month, p.day, hour, p.minute, p.second);
}

void DateTime::SetMinute(int minute)
{
    const Parts p = parts();
    assign(p.year, p.month, p.day, p.hour, minute, p.second);
}

void DateTime::SetSecond(int second)
{
    const Parts p = parts();
    assign(p.year, p.month, p.day, p.hour, p.minute, second);
}

struct timespec DateTime::ToTimespec() const
{
    // Wall-clock seconds since 1970 as if the zone were UTC.
    const qint64 wall = m_seconds + OriginDays * SecondsPerDay;
    // The offsets a day before and a day after bracket any transition near
    // this time. A candidate is right when it reads back as the same wall
    // time; of two right ones (an overlap) the earlier is the first occurrence.
    const long before = offsetAt(wall - SecondsPerDay);
    const long after = offsetAt(wall + SecondsPerDay);
    struct timespec ts {};
    if (before == after) {
        // One offset all around (nearly every time): whether or not the time
        // reads back, the answer below would be wall - before.
        ts.tv_sec = time_t(wall - before);
        return ts;
    }
    std::optional<qint64> best;
    for (long off : {before, after}) {
        const qint64 t = wall - off;
        if (wallOf(time_t(t)) == wall && (!best || t < *best))
            best = t;
    }
    // No candidate: the zone skips this time. Reading it with the offset in
    // force before the gap lands the same distance past the gap's end.
    ts.tv_sec = time_t(best ? *best : wall - before);
    ts.tv_nsec = 0;
    return ts;
}

DateTime DateTime::FromUnixSeconds(qint64 unixSeconds)
{
    return FromTotalSeconds(wallOf(time_t(unixSeconds)) - OriginDays * SecondsPerDay);
}

void DateTime::SetTimeZone(const QByteArray &zone)
{
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

int DateTime::TimeZoneGeneration() { return zoneGeneration.load(std::memory_order_relaxed); }
