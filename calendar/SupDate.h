#pragma once

class DateTime;

// Calendar arithmetic shared by the touch engine and the preferences dialog.
namespace SupDate {

// Days of a month: 31 or 30 by the month; any other month number (2, and
// numbers outside 1 to 12) has 29 days when the year divides by 4, else 28.
int MaxDaysInMonth(int month, int year);
// True exactly when the triple is a real calendar date.
bool ValidDate(int day, int month, int year);
// The 12-hour form of the date-time's hour: 0 is 12 AM, 12 is 12 PM.
void Get12Hour(const DateTime &d, int &hour, bool &am);
// The 24-hour hour of a 12-hour clock's hour and half, the inverse of
// Get12Hour: 12 AM is 0, 12 PM is 12, 1 PM is 13.
int To24Hour(int hour, bool am);

// What a specific date and time, as a person types it (a 12-hour hour), lacks.
enum class SpecificCheck {
    Valid,
    BadTime,  // the hour is not 1 to 12 or the minute not 0 to 59
    BadDate,  // the year is outside 1904 to MaxYear, or the day outside its month
    NotADate, // the triple passes the month's bounds but is no calendar date
};
// Checks the time first, then the date against the month's days, then the calendar.
SpecificCheck CheckSpecific(int day, int month, int year, int hour, int minute);

// Steps (month, year) one month on; at lastYear's December it stays and
// returns false. PreviousMonth is its inverse, stopping at firstYear's January.
bool NextMonth(int &month, int &year, int lastYear);
bool PreviousMonth(int &month, int &year, int firstYear);

} // namespace SupDate
