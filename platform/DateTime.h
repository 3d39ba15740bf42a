#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <compare>
#include <ctime>
#include <optional>

// A local wall-clock date and time, counted in whole seconds from
// 1 January 1904, 00:00:00 (the origin, TotalSeconds() == 0).
//
// Every assignment of a part is normalised at once: a part beyond its range
// carries into the larger parts and a part below it borrows from them
// (minute 75 is minute 15 of the next hour, day 0 the last day of the
// previous month). The value knows nothing of time zones; it meets the
// time zone only when it is turned into a file time (ToTimespec).
class DateTime
{
public:
    // The origin, 1 January 1904 00:00:00. Use Clock::Now() for the present.
    DateTime() = default;

    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime FromTotalSeconds(qint64 seconds);

    int Year() const;
    int Month() const;      // 1 to 12
    int Day() const;        // 1 to the month's length
    int Hour() const;       // 0 to 23
    int Minute() const;     // 0 to 59
    int Second() const;     // 0 to 59
    int DayOfWeek() const;  // 1 Sunday to 7 Saturday
    qint64 TotalSeconds() const { return m_seconds; }

    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(int second);
    void SetTotalSeconds(qint64 seconds) { m_seconds = seconds; }

    // The file time of this local wall-clock time in the process's time zone.
    // A time the zone skips (spring gap) moves forward by the gap; a time it
    // repeats (autumn overlap) takes its first occurrence.
    struct timespec ToTimespec() const;
    // The local wall-clock time of a file time, in the process's time zone.
    static DateTime FromUnixSeconds(qint64 unixSeconds);

    // Sets the process's time zone (TZ; an empty name restores the system's)
    // and forgets what was worked out for the old one. The zone is read once
    // and kept, as the C library keeps it: this is the only way to change it.
    static void SetTimeZone(const QByteArray &zone);
    // Counts the calls of SetTimeZone, so caches of local time know when to start over.
    static int TimeZoneGeneration();

    friend bool operator==(const DateTime &, const DateTime &) = default;
    friend auto operator<=>(const DateTime &, const DateTime &) = default;

private:
    struct Parts {
        qint64 year;
        int month, day, hour, minute, second;
    };
    Parts parts() const;
    void assign(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second);

    qint64 m_seconds = 0;
};

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (negative before it); month 1 to 12, day 1 to the month's length.
qint64 DaysFromCivil(qint64 year, qint64 month, qint64 day);
