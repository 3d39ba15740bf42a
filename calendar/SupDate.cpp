#include "calendar/SupDate.h"

#include "calendar/DateText.h"
#include "platform/DateTime.h"

int SupDate::MaxDaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        // Every fourth year is a leap year, with no century rule: that agrees
        // with the calendar for 1904 to 2040, the only years the program offers.
        return year % 4 == 0 ? 29 : 28;
    }
}

bool SupDate::ValidDate(int day, int month, int year)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    // A real date survives normalisation unchanged; 31 April becomes 1 May.
    // Built from these parts alone, so the current date plays no part.
    const DateTime d = DateTime::FromParts(year, month, day);
    return d.Day() == day && d.Month() == month && d.Year() == year;
}

void SupDate::Get12Hour(const DateTime &d, int &hour, bool &am)
{
    hour = d.Hour();
    am = true;
    if (hour == 0) {
        hour = 12; // midnight is 12 AM
    } else if (hour >= 12) {
        if (hour > 12)
            hour -= 12;
        am = false; // noon is 12 PM
    }
}

int SupDate::To24Hour(int hour, bool am)
{
    if (am)
        return hour == 12 ? 0 : hour;
    return hour == 12 ? 12 : hour + 12;
}

SupDate::SpecificCheck SupDate::CheckSpecific(int day, int month, int year, int hour, int minute)
{
    if (hour < 1 || hour > 12 || minute < 0 || minute > 59)
        return SpecificCheck::BadTime;
    // Any year the date-time can hold from 1904 on is accepted, although the
    // year arrows and random dates keep to 1970 to 2040.
    if (year < 1904 || year > Globals::MaxYear() || day < 1 || day > MaxDaysInMonth(month, year))
        return SpecificCheck::BadDate;
    if (!ValidDate(day, month, year))
        return SpecificCheck::NotADate;
    return SpecificCheck::Valid;
}

bool SupDate::NextMonth(int &month, int &year, int lastYear)
{
    if (month < 12) {
        ++month;
        return true;
    }
    if (year >= lastYear)
        return false;
    month = 1;
    ++year;
    return true;
}

bool SupDate::PreviousMonth(int &month, int &year, int firstYear)
{
    if (month > 1) {
        --month;
        return true;
    }
    if (year <= firstYear)
        return false;
    month = 12;
    --year;
    return true;
}
