/*
 * Checks DateTime, a date and time counted in seconds from 1904-01-01 00:00, against fixed values,
 * QDate and the C library's local time. Every setter normalises its result by carrying into or
 * borrowing from the larger fields; table rows drive this through a member-function pointer.
 * Conversion to Unix time through ToTimespec follows the local zone, which ScopedTimeZone sets for
 * the scope: a skipped wall time moves forward, and a repeated one takes its first occurrence.
 * ScopedClock and ScopedDraw replace Clock::Now and RandomSource::Draw only while they live.
 */
#include "tests/common/ScopedSeams.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/RandomSource.h"

#include <QtTest>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <ctime>

class TstDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void origin();
    void normalisesEveryAssignment_data();
    void normalisesEveryAssignment();
    void dayOfWeek();
    void daysFromCivil_data();
    void daysFromCivil();
    void timeZoneGapAndOverlap_data();
    void timeZoneGapAndOverlap();
    void roundTripThroughFileTime();
    void fileTimesAgreeWithTheCLibrary_data();
    void fileTimesAgreeWithTheCLibrary();
    void seamsReplaceClockAndDraws();
};

void TstDateTime::origin()
{
    DateTime d;
    QCOMPARE(d.TotalSeconds(), 0);
    QCOMPARE(d.Year(), 1904);
    QCOMPARE(d.Month(), 1);
    QCOMPARE(d.Day(), 1);
    QCOMPARE(d.Hour(), 0);
    // A full day after the origin is 86400 seconds, and the second just before the origin is -1,
    // so totals go negative before 1904.
    QCOMPARE(DateTime::FromParts(1904, 1, 2).TotalSeconds(), 86400);
    QCOMPARE(DateTime::FromParts(1903, 12, 31, 23, 59, 59).TotalSeconds(), -1);
}

using Setter = void (DateTime::*)(int);
// Lets a pointer to a DateTime setter be a QTest data column.
Q_DECLARE_METATYPE(Setter)

void TstDateTime::normalisesEveryAssignment_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    // Minute 75 is 1 h 15 min, so the hour carries from 14 to 15 and the seconds stay.
    QTest::newRow("minute 75 carries") << "2010-03-05 14:00:30" << &DateTime::SetMinute << 75 << "2010-03-05 15:15:30";
    QTest::newRow("hour 30 carries") << "2010-03-05 14:00:00" << &DateTime::SetHour << 30 << "2010-03-06 06:00:00";
    QTest::newRow("day 31 of April") << "2010-04-10 08:00:00" << &DateTime::SetDay << 31 << "2010-05-01 08:00:00";
    // Day 0 is the last day of the previous month, here 28 February 2010; in 2012 it is the 29th.
    QTest::newRow("day 0 borrows") << "2010-03-10 08:00:00" << &DateTime::SetDay << 0 << "2010-02-28 08:00:00";
    QTest::newRow("day 0 in a leap year") << "2012-03-10 08:00:00" << &DateTime::SetDay << 0 << "2012-02-29 08:00:00";
    QTest::newRow("month 13") << "2010-01-15 00:00:00" << &DateTime::SetMonth << 13 << "2011-01-15 00:00:00";
    QTest::newRow("month 0") << "2010-05-15 00:00:00" << &DateTime::SetMonth << 0 << "2009-12-15 00:00:00";
    QTest::newRow("day 30 in February") << "2011-02-01 00:00:00" << &DateTime::SetDay << 30 << "2011-03-02 00:00:00";
    // Year 2011 on 29 February gives a day past the end of February 2011, which rolls to 1 March.
    QTest::newRow("29 February meets a plain year") << "2012-02-29 10:00:00" << &DateTime::SetYear << 2011 << "2011-03-01 10:00:00";
    QTest::newRow("minute carry over new year") << "2010-12-31 23:50:00" << &DateTime::SetMinute << 70 << "2011-01-01 00:10:00";
    QTest::newRow("second 0 stays") << "2010-12-31 23:50:12" << &DateTime::SetSecond << 0 << "2010-12-31 23:50:00";
    QTest::newRow("negative second borrows") << "2010-01-01 00:00:00" << &DateTime::SetSecond << -1 << "2009-12-31 23:59:59";
}

// Fixed-width text in the same layout parse reads, so the comparisons also show how the fields
// were normalised.
static QString text(const DateTime &d)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second());
}

// Reads YYYY-MM-DD HH:MM:SS by fixed positions; the separators are not checked.
static DateTime parse(const QString &s)
{
    return DateTime::FromParts(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt(), s.mid(11, 2).toInt(),
                               s.mid(14, 2).toInt(), s.mid(17, 2).toInt());
}

void TstDateTime::normalisesEveryAssignment()
{
    QFETCH(QString, start);
    QFETCH(Setter, setter);
    QFETCH(int, value);
    QFETCH(QString, expected);
    DateTime d = parse(start);
    // The start must read back unchanged, so every row begins from a date that is already normal.
    QCOMPARE(text(d), start);
    (d.*setter)(value);
    QCOMPARE(text(d), expected);
}

void TstDateTime::dayOfWeek()
{
    // Weekdays are numbered from 1 for Sunday, so Friday is 6 and Monday is 2.
    QCOMPARE(DateTime::FromParts(1904, 1, 1).DayOfWeek(), 6);  // Friday
    QCOMPARE(DateTime::FromParts(2026, 12, 13).DayOfWeek(), 1); // Sunday
    // 1900 lies before the origin, so the weekday is also right for negative totals.
    QCOMPARE(DateTime::FromParts(1900, 1, 1).DayOfWeek(), 2);  // Monday
}

// The one count of days behind DateTime and the command line's zoned dates,
// against QDate's Julian days, across leap days, centuries and eras.
void TstDateTime::daysFromCivil_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    for (const auto &[y, m, d] : std::initializer_list<std::array<int, 3>> {
             {1970, 1, 1}, {1969, 12, 31}, {1904, 1, 1}, {1900, 2, 28}, {1900, 3, 1}, {2000, 2, 29}, {2000, 3, 1},
             {1600, 2, 29}, {2040, 12, 31}, {2100, 3, 1}, {1, 1, 1}, {9999, 12, 31}})
        QTest::addRow("%04d-%02d-%02d", y, m, d) << y << m << d;
}

void TstDateTime::daysFromCivil()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // A difference of Julian days from 1970-01-01, so 1970-01-01 maps to 0 and 1969-12-31 to -1.
    QCOMPARE(DaysFromCivil(year, month, day), QDate(year, month, day).toJulianDay() - QDate(1970, 1, 1).toJulianDay());
}

void TstDateTime::timeZoneGapAndOverlap_data()
{
    QTest::addColumn<QString>("wall");
    QTest::addColumn<qint64>("unix");
    // Europe/Berlin: 28 March 2010 02:00 CET jumps to 03:00 CEST; 31 October
    // 2010 03:00 CEST falls back to 02:00 CET.
    QTest::newRow("ordinary winter") << "2010-01-15 12:00:00" << qint64(1263553200);
    QTest::newRow("ordinary summer") << "2010-07-15 12:00:00" << qint64(1279188000);
    // 02:30 doesn't exist that day; the result is 01:30 UTC, the same moment as 03:30 CEST.
    QTest::newRow("skipped moves forward") << "2010-03-28 02:30:00" << qint64(1269739800); // = 03:30 CEST
    // The later reading, in CET, would be one hour more; the earlier one is expected.
    QTest::newRow("repeated takes the first") << "2010-10-31 02:30:00" << qint64(1288485000); // 00:30 UTC, CEST
}

void TstDateTime::timeZoneGapAndOverlap()
{
    QFETCH(QString, wall);
    QFETCH(qint64, unix);
    const ScopedTimeZone berlin("Europe/Berlin");
    // parse gives wall-clock fields, and ToTimespec resolves them in the zone set just above.
    const qint64 got = parse(wall).ToTimespec().tv_sec;
    QCOMPARE(got, unix);
}

void TstDateTime::roundTripThroughFileTime()
{
    const DateTime d = DateTime::FromParts(2009, 12, 24, 18, 30, 17);
    // The round trip holds in whatever zone the test runs in, both late and early in the range.
    QCOMPARE(DateTime::FromUnixSeconds(d.ToTimespec().tv_sec), d);
    const DateTime early = DateTime::FromParts(1904, 1, 1);
    QCOMPARE(DateTime::FromUnixSeconds(early.ToTimespec().tv_sec), early);
}

void TstDateTime::fileTimesAgreeWithTheCLibrary_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char *zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu",
                             "America/Sao_Paulo", "UTC"})
        QTest::newRow(zone) << QByteArray(zone);
}

// Over wall times from 1902 to 2099, every time that stands exactly once on
// the zone's clock converts to that one moment, also in zones whose rules
// changed often or whose summer time moves by half an hour. The answer is
// found independently: every offset in force within two days either side is
// tried, and the moments that read back as the same wall time are counted.
void TstDateTime::fileTimesAgreeWithTheCLibrary()
{
    QFETCH(QByteArray, zone);
    const ScopedTimeZone inZone(zone);
    // Seconds from the 1904 origin to 1970, used to turn totals into Unix seconds.
    const qint64 originToUnix = DateTime::FromParts(1970, 1, 1).TotalSeconds();
    int compared = 0;
    quint32 seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        // A linear congruential step with a fixed seed, so every run draws the same 3000 wall
        // times.
        seed = seed * 1664525u + 1013904223u;
        // Multiples of 1000 s below 6.25e9 s, added to 1902-01-01.
        const qint64 spread = qint64(seed % 6250000u) * 1000; // about 198 years in seconds
        const DateTime d = DateTime::FromTotalSeconds(DateTime::FromParts(1902, 1, 1).TotalSeconds() + spread);
        const qint64 wall = d.TotalSeconds() - originToUnix; // wall clock seconds as if UTC
        QSet<long> offsets;
        // Probes every 3 hours across four days, 17 in all, collect each UTC offset in force near
        // the wall time; the set keeps each offset once.
        for (qint64 probe = wall - 2 * 86400; probe <= wall + 2 * 86400; probe += 3 * 3600) {
            const time_t t = time_t(probe);
            struct tm tm {};
            localtime_r(&t, &tm);
            offsets.insert(tm.tm_gmtoff);
        }
        QList<qint64> moments;
        for (long off : offsets) {
            // A candidate moment reads back as the same wall time only if its offset is really in
            // force at that moment, and FromUnixSeconds checks this.
            const qint64 t = wall - off;
            if (DateTime::FromUnixSeconds(t) == d)
                moments.append(t);
        }
        // No moment means the wall time falls in a gap, two mean it repeats; both are left out.
        if (moments.size() != 1)
            continue;
        ++compared;
        if (d.ToTimespec().tv_sec != moments.first())
            QFAIL(qPrintable(QStringLiteral("%1: %2 gives %3, not %4")
                                 .arg(QString::fromLatin1(zone))
                                 .arg(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(),
                                                        d.Hour(), d.Minute(), d.Second()))
                                 .arg(qint64(d.ToTimespec().tv_sec))
                                 .arg(moments.first())));
    }
    // At most 100 of the 3000 draws may be skipped, so the test can't pass by comparing next to
    // nothing.
    QVERIFY(compared > 2900);
}

void TstDateTime::seamsReplaceClockAndDraws()
{
    {
        const ScopedClock clock([] { return DateTime::FromParts(2010, 12, 31, 12, 0, 5); });
        QCOMPARE(text(Clock::Now()), QStringLiteral("2010-12-31 12:00:05"));
    }
    // Once the ScopedClock is gone, Now reads the real clock again.
    QVERIFY(Clock::Now().Year() >= 2024);

    {
        // The replacement draw always returns the upper bound.
        const ScopedDraw draw([](int, int hi) { return hi; });
        QCOMPARE(RandomSource::Draw(1, 28), 28);
    }
    // With lo 5 above hi 3, the real draw gives lo.
    QCOMPARE(RandomSource::Draw(5, 3), 5);
    // Without the seam, 1000 draws all stay within 1 to 3 inclusive.
    for (int i = 0; i < 1000; ++i) {
        const int v = RandomSource::Draw(1, 3);
        QVERIFY(v >= 1 && v <= 3);
    }
}

QTEST_GUILESS_MAIN(TstDateTime)
#include "tst_datetime.moc"
