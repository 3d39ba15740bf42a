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

} // namespace SupDate
