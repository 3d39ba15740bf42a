/*
 * Checks the date helpers of SupDate and the conversions between a DateTime and the program's
 * stored texts, DD-MM-YYYY and HH:MM. The rows set several rules side by side. MaxDaysInMonth
 * treats every year divisible by four as leap and gives months outside 1 to 12 the February count,
 * while ValidDate keeps the century rule. CheckSpecific takes a 12-hour time, accepts dates from
 * 1904 to 2040, and reports a bad time before a bad date. Month stepping stops at the years it is
 * given. DBDateTimeStrToDate reads each piece's leading number, lets out-of-range values carry
 * into the next field or borrow from the one before, keeps the present second, and gives 1 January
 * 1904 00:00:00 when a text has the wrong length. ScopedClock fixes the present so the results do
 * not depend on when the test runs.
 */
#include "tests/common/ScopedSeams.h"
#include "platform/Clock.h"
#include "calendar/DateText.h"
#include "platform/DateTime.h"
#include "calendar/SupDate.h"

#include <QtTest>

class TstCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yearBounds();
    void maxDaysInMonth_data();
    void maxDaysInMonth();
    void validDate_data();
    void validDate();
    void get12Hour_data();
    void get12Hour();
    void checkSpecific_data();
    void checkSpecific();
    void stepMonth_data();
    void stepMonth();
    void textsOfADateTime_data();
    void textsOfADateTime();
    void textsToDateTime_data();
    void textsToDateTime();
    void wrongLengthsGiveTheOrigin_data();
    void wrongLengthsGiveTheOrigin();
};


void TstCalendar::yearBounds()
{
    QCOMPARE(Globals::MinYear(), 1970);
    QCOMPARE(Globals::MaxYear(), 2040);
}

void TstCalendar::maxDaysInMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("days");
    QTest::newRow("January") << 1 << 2010 << 31;
    QTest::newRow("April") << 4 << 2010 << 30;
    QTest::newRow("July") << 7 << 2010 << 31;
    QTest::newRow("August") << 8 << 2010 << 31;
    QTest::newRow("September") << 9 << 2010 << 30;
    QTest::newRow("November") << 11 << 2010 << 30;
    QTest::newRow("December") << 12 << 2010 << 31;
    // Every year divisible by four counts as leap here, 2000 included.
    QTest::newRow("February 2000") << 2 << 2000 << 29;
    QTest::newRow("February 2004") << 2 << 2004 << 29;
    QTest::newRow("February 2001") << 2 << 2001 << 28;
    // 1900 and 2100 get 29 days because only divisibility by four is looked at.
    QTest::newRow("February 1900, no century rule") << 2 << 1900 << 29;
    QTest::newRow("February 2100, no century rule") << 2 << 2100 << 29;
    // A month outside 1 to 12 gets its year's February count: 28 in 2001, 29 in 2004, 28 in 2003.
    QTest::newRow("month 13 of 2001") << 13 << 2001 << 28;
    QTest::newRow("month 0 of 2004") << 0 << 2004 << 29;
    QTest::newRow("month -1 of 2003") << -1 << 2003 << 28;
}

void TstCalendar::maxDaysInMonth()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, days);
    QCOMPARE(SupDate::MaxDaysInMonth(month, year), days);
}

void TstCalendar::validDate_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("valid");
    QTest::newRow("29 February 2004") << 29 << 2 << 2004 << true;
    QTest::newRow("29 February 2005") << 29 << 2 << 2005 << false;
    QTest::newRow("29 February 2000") << 29 << 2 << 2000 << true;
    // The real calendar, unlike MaxDaysInMonth, keeps the century rule.
    QTest::newRow("29 February 1900") << 29 << 2 << 1900 << false;
    QTest::newRow("31 April 2010") << 31 << 4 << 2010 << false;
    QTest::newRow("30 April 2010") << 30 << 4 << 2010 << true;
    QTest::newRow("day 0 of January 2010") << 0 << 1 << 2010 << false;
    QTest::newRow("day 32 of January 2010") << 32 << 1 << 2010 << false;
    QTest::newRow("negative day") << -1 << 3 << 2010 << false;
    QTest::newRow("31 January 2010") << 31 << 1 << 2010 << true;
    QTest::newRow("31 December 2040") << 31 << 12 << 2040 << true;
    QTest::newRow("month 0") << 1 << 0 << 2010 << false;
    QTest::newRow("month 13") << 1 << 13 << 2010 << false;
}

void TstCalendar::validDate()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, valid);
    // The answer must not depend on the present; stand on a short month's
    // last day and on a long month's.
    ScopedClock clock(DateTime::FromParts(2010, 2, 28, 12, 0, 0));
    QCOMPARE(SupDate::ValidDate(day, month, year), valid);
    clock.SetDate(DateTime::FromParts(2012, 2, 29, 12, 0, 0));
    QCOMPARE(SupDate::ValidDate(day, month, year), valid);
    clock.SetDate(DateTime::FromParts(2010, 7, 31, 12, 0, 0));
    QCOMPARE(SupDate::ValidDate(day, month, year), valid);
}

void TstCalendar::get12Hour_data()
{
    QTest::addColumn<int>("hour24");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("hour12");
    QTest::addColumn<bool>("am");
    // Hour 0 reads as 12 AM and hour 12 as 12 PM; hours 13 to 23 drop by 12, so 23:59 is 11 PM.
    QTest::newRow("00:30 is 12 AM") << 0 << 30 << 12 << true;
    QTest::newRow("01:00") << 1 << 0 << 1 << true;
    QTest::newRow("11:59") << 11 << 59 << 11 << true;
    QTest::newRow("12:00 is 12 PM") << 12 << 0 << 12 << false;
    QTest::newRow("13:00") << 13 << 0 << 1 << false;
    QTest::newRow("23:59") << 23 << 59 << 11 << false;
}

void TstCalendar::get12Hour()
{
    QFETCH(int, hour24);
    QFETCH(int, minute);
    QFETCH(int, hour12);
    QFETCH(bool, am);
    // Start values that no row expects, so a call that left hour or isAm unset would fail the
    // comparison.
    int hour = -99;
    bool isAm = !am;
    // Only the hour and minute matter; the date is a fixed day.
    SupDate::Get12Hour(DateTime::FromParts(2010, 3, 5, hour24, minute), hour, isAm);
    QCOMPARE(hour, hour12);
    QCOMPARE(isAm, am);
    // And back: the 24-hour form is the inverse.
    QCOMPARE(SupDate::To24Hour(hour12, am), hour24);
}

// Registers the enum so it can be a QTest data column.
Q_DECLARE_METATYPE(SupDate::SpecificCheck)

void TstCalendar::checkSpecific_data()
{
    using C = SupDate::SpecificCheck;
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<C>("result");
    // Hours run from 1 to 12 and minutes from 0 to 59; the last four rows of this group sit just
    // outside those ranges.
    QTest::newRow("5 March 2010 2:15") << 5 << 3 << 2010 << 2 << 15 << C::Valid;
    QTest::newRow("hour 12, minute 0 and 59") << 1 << 1 << 2010 << 12 << 59 << C::Valid;
    QTest::newRow("hour 1, minute 0") << 1 << 1 << 2010 << 1 << 0 << C::Valid;
    QTest::newRow("hour 0") << 5 << 3 << 2010 << 0 << 15 << C::BadTime;
    QTest::newRow("hour 13") << 5 << 3 << 2010 << 13 << 15 << C::BadTime;
    QTest::newRow("minute 60") << 5 << 3 << 2010 << 2 << 60 << C::BadTime;
    QTest::newRow("negative minute") << 5 << 3 << 2010 << 2 << -1 << C::BadTime;
    // Day 0, year 1800 and hour 0 are all wrong, yet the result is BadTime, so the time is checked
    // first.
    QTest::newRow("a bad time wins over a bad date") << 0 << 3 << 1800 << 0 << 0 << C::BadTime;
    // Accepted dates run from 1 January 1904 to 31 December 2040; the 1903 and 2041 rows fall just
    // outside.
    QTest::newRow("first day the date-time holds") << 1 << 1 << 1904 << 12 << 0 << C::Valid;
    QTest::newRow("1903") << 31 << 12 << 1903 << 12 << 0 << C::BadDate;
    QTest::newRow("last day of the last year") << 31 << 12 << 2040 << 11 << 59 << C::Valid;
    QTest::newRow("2041") << 1 << 1 << 2041 << 12 << 0 << C::BadDate;
    QTest::newRow("day 0") << 0 << 3 << 2010 << 2 << 15 << C::BadDate;
    QTest::newRow("31 April") << 31 << 4 << 2010 << 2 << 15 << C::BadDate;
    QTest::newRow("30 April") << 30 << 4 << 2010 << 2 << 15 << C::Valid;
    // Leap years follow the real calendar here: 2008 and 2000 have a 29 February, 2009 does not.
    QTest::newRow("29 February 2009") << 29 << 2 << 2009 << 2 << 15 << C::BadDate;
    QTest::newRow("29 February 2008") << 29 << 2 << 2008 << 2 << 15 << C::Valid;
    QTest::newRow("29 February 2000") << 29 << 2 << 2000 << 2 << 15 << C::Valid;
}

void TstCalendar::checkSpecific()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(SupDate::SpecificCheck, result);
    QCOMPARE(SupDate::CheckSpecific(day, month, year, hour, minute), result);
}

void TstCalendar::stepMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("nextMonth");
    QTest::addColumn<int>("nextYear");
    QTest::addColumn<bool>("moved");
    // Stepping within the years 1904 to 2039.
    QTest::newRow("March to April") << 3 << 2010 << 4 << 2010 << true;
    QTest::newRow("November to December") << 11 << 2010 << 12 << 2010 << true;
    QTest::newRow("December into January") << 12 << 2010 << 1 << 2011 << true;
    QTest::newRow("the first month") << 1 << 1904 << 2 << 1904 << true;
    QTest::newRow("December of the year before the last") << 12 << 2038 << 1 << 2039 << true;
    // At December of the last year NextMonth returns false and leaves month and year as they were.
    QTest::newRow("the last month stays") << 12 << 2039 << 12 << 2039 << false;
}

void TstCalendar::stepMonth()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, nextMonth);
    QFETCH(int, nextYear);
    QFETCH(bool, moved);
    int m = month;
    int y = year;
    // Steps m and y in place and reports whether it moved, with 2039 as the last year;
    // PreviousMonth takes 1904 as the first.
    QCOMPARE(SupDate::NextMonth(m, y, 2039), moved);
    QCOMPARE(m, nextMonth);
    QCOMPARE(y, nextYear);
    if (!moved) {
        // At the far end, neither way beyond it; the step back still works.
        QVERIFY(SupDate::PreviousMonth(m, y, 1904));
        QCOMPARE(SupDate::NextMonth(m, y, 2039), true);
        QCOMPARE(m, month);
        QCOMPARE(y, year);
        return;
    }
    // The step back is the inverse.
    QVERIFY(SupDate::PreviousMonth(m, y, 1904));
    QCOMPARE(m, month);
    QCOMPARE(y, year);
    // And the first month does not step back.
    int first = 1;
    int firstYear = 1904;
    QVERIFY(!SupDate::PreviousMonth(first, firstYear, 1904));
    QCOMPARE(first, 1);
    QCOMPARE(firstYear, 1904);
}

void TstCalendar::textsOfADateTime_data()
{
    QTest::addColumn<DateTime>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("5 March 2010 14:15:59") << DateTime::FromParts(2010, 3, 5, 14, 15, 59)
                                           << "05-03-2010" << "14:15";
    // A default DateTime is the origin, midnight of 1 January 1904.
    QTest::newRow("origin") << DateTime() << "01-01-1904" << "00:00";
    QTest::newRow("31 December 2040 23:59") << DateTime::FromParts(2040, 12, 31, 23, 59, 0)
                                            << "31-12-2040" << "23:59";
    // Years are padded to four digits, so 999 becomes 0999. As the first row shows, seconds are
    // dropped from the time text.
    QTest::newRow("year below 1000") << DateTime::FromParts(999, 7, 9, 8, 7) << "09-07-0999" << "08:07";
}

void TstCalendar::textsOfADateTime()
{
    QFETCH(DateTime, value);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(Globals::DateToDBDateStr(value), date);
    QCOMPARE(Globals::TimeToDBTimeStr(value), time);
}

void TstCalendar::textsToDateTime_data()
{
    QTest::addColumn<DateTime>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<DateTime>("expected");
    // A real date and time stored in the program's own form converts back to the same texts.
    QTest::addColumn<bool>("roundTrip");

    // Second 37 of this present ends up in every converted result, since the texts hold no
    // seconds.
    const DateTime feb = DateTime::FromParts(2010, 2, 15, 10, 20, 37);
    QTest::newRow("31 January while the present is in February")
        << feb << "31-01-2010" << "23:59" << DateTime::FromParts(2010, 1, 31, 23, 59, 37) << true;
    // Even on the last day of a short month, a 31st of an earlier month is read as it stands, not
    // clipped to the present month's length.
    QTest::newRow("31 January on 28 February")
        << DateTime::FromParts(2010, 2, 28, 0, 0, 5) << "31-01-2010" << "00:00"
        << DateTime::FromParts(2010, 1, 31, 0, 0, 5) << true;
    QTest::newRow("29 February of a leap year while the present is in April")
        << DateTime::FromParts(2010, 4, 30, 1, 2, 3) << "29-02-2004" << "06:07"
        << DateTime::FromParts(2004, 2, 29, 6, 7, 3) << true;
    QTest::newRow("5 March 2010 14:15") << feb << "05-03-2010" << "14:15"
                                        << DateTime::FromParts(2010, 3, 5, 14, 15, 37) << true;
    QTest::newRow("separators are not looked at") << feb << "05/03.2010" << "14h15"
                                                  << DateTime::FromParts(2010, 3, 5, 14, 15, 37) << false;
    // Days past a month's end carry into the next month: 29 February 2005 becomes 1 March, and 31
    // April becomes 1 May.
    QTest::newRow("29 February of a common year carries into March")
        << feb << "29-02-2005" << "12:00" << DateTime::FromParts(2005, 3, 1, 12, 0, 37) << false;
    QTest::newRow("31 April carries into May") << feb << "31-04-2010" << "12:00"
                                               << DateTime::FromParts(2010, 5, 1, 12, 0, 37) << false;
    // Pieces that are not numbers read as 0. Month 0 of 2010 is December 2009, and day 0 of that
    // is 30 November 2009.
    QTest::newRow("day and month not numbers: last of November the year before")
        << feb << "ab-cd-2010" << "12:00" << DateTime::FromParts(2009, 11, 30, 12, 0, 37) << false;
    // Day 0 of January 2010 is 31 December 2009. Hour 24 moves that to midnight of 1 January, and
    // minute 60 adds one more hour, giving 01:00.
    QTest::newRow("day 0, hour 24, minute 60 carry and borrow")
        << feb << "00-01-2010" << "24:60" << DateTime::FromParts(2010, 1, 1, 1, 0, 37) << false;
    QTest::newRow("month 13 is January of the next year")
        << feb << "15-13-2010" << "08:00" << DateTime::FromParts(2011, 1, 15, 8, 0, 37) << false;
    // Only leading digits count: "5x" is 5, "0y" is 0, and "7:09z" gives 7 and 9. The expected
    // value is built with month 0 as well, so both sides must treat month 0 alike.
    QTest::newRow("a piece reads its leading number") << feb << "5x-0y-2010" << "7:09z"
                                                      << DateTime::FromParts(2010, 0, 5, 7, 9, 37) << false;
    // Day -1 is two days before 1 March, which is 27 February 2010.
    QTest::newRow("a negative day borrows") << feb << "-1-03-2010" << "00:00"
                                            << DateTime::FromParts(2010, 2, 27, 0, 0, 37) << false;
    // A non-digit hour and minute read as 0, so the date keeps midnight.
    QTest::newRow("time not numbers reads midnight") << feb << "05-03-2010" << "--:--"
                                                     << DateTime::FromParts(2010, 3, 5, 0, 0, 37) << false;
}

void TstCalendar::textsToDateTime()
{
    QFETCH(DateTime, now);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(DateTime, expected);
    QFETCH(bool, roundTrip);
    const ScopedClock clock(now);
    const DateTime result = Globals::DBDateTimeStrToDate(date, time);
    // TotalSeconds compares the whole instant, seconds included. The separate Second check
    // confirms that the seconds came from the clock's present.
    QCOMPARE(result.TotalSeconds(), expected.TotalSeconds());
    QCOMPARE(result.Second(), now.Second());

    // Only rows with a real date in the exact stored form can turn back into the same texts;
    // carried, borrowed or misread rows cannot.
    if (roundTrip) {
        QCOMPARE(Globals::DateToDBDateStr(result), date);
        QCOMPARE(Globals::TimeToDBTimeStr(result), time);
    }
}

void TstCalendar::wrongLengthsGiveTheOrigin_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // A date text must be 10 characters and a time text 5. Any other length, even of a readable
    // value, gives the origin.
    QTest::newRow("short date") << "5-3-2010" << "14:15";
    QTest::newRow("both empty") << "" << "";
    QTest::newRow("empty time") << "05-03-2010" << "";
    QTest::newRow("short time") << "05-03-2010" << "1:15";
    QTest::newRow("time with seconds") << "05-03-2010" << "14:15:00";
    QTest::newRow("long date") << "05-03-20100" << "14:15";
}

void TstCalendar::wrongLengthsGiveTheOrigin()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    const ScopedClock clock(DateTime::FromParts(2010, 2, 15, 10, 20, 37));
    const DateTime result = Globals::DBDateTimeStrToDate(date, time);
    QCOMPARE(result.TotalSeconds(), 0); // 1 January 1904 00:00:00, not the present second
    QCOMPARE(result.Year(), 1904);
    QCOMPARE(result.Second(), 0);
}

// These checks need no GUI, only a core application.
QTEST_GUILESS_MAIN(TstCalendar)
#include "tst_calendar.moc"
