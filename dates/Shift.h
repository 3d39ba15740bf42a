#pragma once

#include <QString>

#include <ctime>
#include <optional>

// Moving an item's dates by an offset: "+2:00", "-1d 02:30:00", "+3d",
// "-0:00:00.5".
//
// A shift moves the instant by exactly the offset, never the wall clock: a day
// is 86,400 seconds. Across a change of summer time the local clock therefore
// moves by 23 or 25 hours for "+1d" (a photo taken at 12:00 the day before
// the clocks go forward shows 13:00 after "+1d"), and a time of day never lands
// in an hour the zone skips.
namespace Dates {

// The largest number of days an offset may hold, with any time of day after
// it: the offset in nanoseconds fits 64 bits (about 292 years).
constexpr qint64 LargestShiftDays = 106750;

// An offset typed by the user: the nanoseconds, or when `error` is not
// empty, why the text is no offset.
struct ShiftChoice {
    qint64 nanoseconds = 0;
    QString error;  // translated, one sentence
};

// Reads [+|-][Nd][ ][H:MM[:SS[.fraction]]]: a sign (none is +), whole days,
// then a time of day, hours 0-23, minutes and seconds 0-59, a fraction of up
// to nine digits. Either part may be left out, not both. Blanks around the
// text are ignored.
ShiftChoice ParseShift(const QString &text);

// The canonical text of an offset, which ParseShift reads back to the same
// value: "+02:00:00", "-1d 02:30:00", "+3d", "-00:00:00.5".
QString ShiftText(qint64 nanoseconds);

// The source text of a date made by a shift, as the preview and the command
// line show it: "shift -1d 02:30:00". Never translated.
QString ShiftSource(qint64 nanoseconds);

// `when` moved by `nanoseconds`; nothing when `when` has nanoseconds outside
// 0 to 999,999,999, or the result is outside the program's range
// (dates/DateRange.h) or past what a time_t holds.
std::optional<struct timespec> Shifted(const struct timespec &when, qint64 nanoseconds);

} // namespace Dates
