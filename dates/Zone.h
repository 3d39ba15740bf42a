#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <ctime>
#include <optional>

// Time zones for dates that carry none (a name, a file's own local dates),
// and the turning of a wall-clock date and time into an instant.
//
// A wall-clock time the zone shows twice (the hour repeated when the clocks
// go back) is the earlier of the two instants. A wall-clock time the zone
// never shows (the hour skipped when the clocks go forward) is read with the
// offset in force before the change, so it lands as far past the change as
// it was past the last time shown before it: 02:30 on a night that jumps from
// 02:00 to 03:00 is the instant the clock shows 03:30.
namespace Dates {

// A zone chosen by the user (--zone, the window's zone field): the zone, or
// when `error` is not empty, why the text names none.
struct ZoneChoice {
    QTimeZone zone;
    QString error;  // translated, one sentence
};

// Reads "UTC", "Z", an offset ("+02:00", "-5:00", "+0530", "UTC+2", between
// -14:00 and +14:00) or an IANA name ("Europe/Berlin", found in the system's
// zone database; letter case need not match). An empty or blank text is the
// machine's zone.
ZoneChoice ParseZone(const QString &text);

// The instant `zone` shows as `date` and `time`, with the rule above. The
// fraction of the second is the time's milliseconds plus `nanoseconds`. No
// instant when the date or time is not valid, the fraction is not below one
// second, the zone is not valid, or the instant is outside the program's
// range (dates/DateRange.h).
std::optional<struct timespec> LocalToInstant(QDate date, QTime time, qint32 nanoseconds, const QTimeZone &zone);

// The instant of `date` and `time` at `offsetSeconds` east of UTC (a date
// written with its offset, "+02:00" as 7200). No instant on the same
// conditions as above.
std::optional<struct timespec> OffsetToInstant(QDate date, QTime time, qint32 nanoseconds, int offsetSeconds);

} // namespace Dates
