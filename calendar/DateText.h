#pragma once

#include <QString>

class DateTime;

// Year bounds of random dates and the two stored text forms of the
// specific date ("DD-MM-YYYY") and time ("HH:MM").
namespace Globals {

int MinYear(); // 1970
int MaxYear(); // 2040

QString DateToDBDateStr(const DateTime &d);
QString TimeToDBTimeStr(const DateTime &d);
// The date-time of a stored date text and time text, with the current
// second; the origin (1 January 1904, 00:00:00) when either text has the
// wrong length.
DateTime DBDateTimeStrToDate(const QString &date, const QString &time);

} // namespace Globals
