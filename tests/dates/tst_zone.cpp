/*
 * Checks how zone texts become QTimeZone values and how wall-clock readings become instants.
 * Dates::ParseZone accepts UTC, Z, numeric offsets and zone database names, and maps empty text to
 * the machine's zone. Its errors quote the names it did not understand. Dates::LocalToInstant
 * reads a date, a time and extra nanoseconds in a zone. A skipped clock time is read with the
 * offset before the change, and a repeated one gives the earlier instant. Dates::OffsetToInstant
 * does the same at a fixed offset in seconds. Both return Unix seconds with a non-negative
 * fraction, and return nothing for invalid input or for instants outside FirstSecond..LastSecond.
 */
#include "dates/DateRange.h"
#include "dates/Zone.h"
#include "tests/common/ScopedSeams.h"

#include <QtTest>

#include <optional>

class TstZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoneTexts_data();
    void zoneTexts();
    void badZoneTexts_data();
    void badZoneTexts();
    void emptyIsTheMachinesZone();
    void localToInstant_data();
    void localToInstant();
    void offsetToInstant_data();
    void offsetToInstant();
};

namespace {

// An instant in July, where the named zones keep summer time.
const QDateTime July = QDateTime(QDate(2024, 7, 1), QTime(12, 0), QTimeZone::utc());

} // namespace

void TstZone::zoneTexts_data()
{
    QTest::addColumn<QString>("text");
    // An empty id skips the id check, and only the offset is compared.
    QTest::addColumn<QByteArray>("id");  // empty: any id, the offset tells
    QTest::addColumn<int>("offsetInJuly");

    QTest::newRow("UTC") << u"UTC"_qs << QByteArray("UTC") << 0;
    // UTC matches in any letter case, and Z means the same.
    QTest::newRow("utc") << u"utc"_qs << QByteArray("UTC") << 0;
    QTest::newRow("Z") << u"Z"_qs << QByteArray("UTC") << 0;
    QTest::newRow("+02:00") << u"+02:00"_qs << QByteArray() << 7200;
    QTest::newRow("-5:00") << u"-5:00"_qs << QByteArray() << -18000;
    // Offsets may be written ±H:MM, ±HHMM or UTC±H. +0530 is 5 * 3600 + 30 * 60 = 19800.
    QTest::newRow("+0530") << u"+0530"_qs << QByteArray() << 19800;
    QTest::newRow("UTC+2") << u"UTC+2"_qs << QByteArray() << 7200;
    // ±14:00 are the outermost offsets accepted; +15:00 is refused.
    QTest::newRow("+14:00") << u"+14:00"_qs << QByteArray() << 50400;
    QTest::newRow("-14:00") << u"-14:00"_qs << QByteArray() << -50400;
    QTest::newRow("Europe/Berlin") << u"Europe/Berlin"_qs << QByteArray("Europe/Berlin") << 7200;
    // New York keeps -04:00 in July. Buenos Aires has no summer offset here.
    QTest::newRow("blanks around") << u" America/New_York "_qs << QByteArray("America/New_York") << -14400;
    // Names match in any letter case, and the database's own id is returned.
    QTest::newRow("letter case") << u"europe/berlin"_qs << QByteArray("Europe/Berlin") << 7200;
    QTest::newRow("three parts") << u"America/Argentina/Buenos_Aires"_qs
                                 << QByteArray("America/Argentina/Buenos_Aires") << -10800;
    // The database's own sign: Etc/GMT+2 is two hours west.
    QTest::newRow("Etc/GMT+2") << u"Etc/GMT+2"_qs << QByteArray("Etc/GMT+2") << -7200;
}

void TstZone::zoneTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, id);
    QFETCH(int, offsetInJuly);

    const Dates::ZoneChoice choice = Dates::ParseZone(text);
    QVERIFY2(choice.error.isEmpty(), qPrintable(choice.error));
    QVERIFY(choice.zone.isValid());
    // Offsets are always checked, ids only when the row gives one.
    if (!id.isEmpty())
        QCOMPARE(choice.zone.id(), id);
    QCOMPARE(choice.zone.offsetFromUtc(July), offsetInJuly);
}

void TstZone::badZoneTexts_data()
{
    QTest::addColumn<QString>("text");

    // QTimeZone itself takes an unknown word as a zone of offset zero: a typo
    // must not quietly become UTC.
    QTest::newRow("typo") << u"Berln"_qs;
    QTest::newRow("unknown area") << u"Mars/Olympus_Mons"_qs;
    // POSIX TZ rule strings are not accepted.
    QTest::newRow("POSIX rule") << u"CET-1CEST,M3.5.0,M10.5.0/3"_qs;
    // Paths that leave the zone folder, even where they come back to a zone.
    QTest::newRow("climbs out") << u"../../../etc/passwd"_qs;
    // Any .. component is refused, even when the path resolves to a real zone.
    QTest::newRow("climbs out and back") << u"../zoneinfo/Europe/Berlin"_qs;
    QTest::newRow("climbs inside") << u"Europe/../Europe/Berlin"_qs;
    // Absolute paths are refused too.
    QTest::newRow("a path") << u"/usr/share/zoneinfo/Europe/Berlin"_qs;
    QTest::newRow("a file of the database, no zone") << u"leapseconds"_qs;
    QTest::newRow("offset past 14 hours") << u"+15:00"_qs;
    QTest::newRow("minute 60") << u"+02:60"_qs;
    QTest::newRow("one-digit minutes") << u"+2:5"_qs;
    QTest::newRow("sign alone") << u"-"_qs;
    // UTC followed by a bare sign is malformed.
    QTest::newRow("UTC and sign") << u"UTC+"_qs;
    QTest::newRow("words") << u"Berlin time"_qs;
}

void TstZone::badZoneTexts()
{
    QFETCH(QString, text);

    const Dates::ZoneChoice choice = Dates::ParseZone(text);
    // A refused text gives an invalid zone together with a non-empty error.
    QVERIFY(!choice.zone.isValid());
    QVERIFY(!choice.error.isEmpty());
    // Names are quoted back, so the user sees which word was not understood.
    if (!text.startsWith(u'+') && !text.startsWith(u'-'))
        QVERIFY2(choice.error.contains(text), qPrintable(choice.error));
}

void TstZone::emptyIsTheMachinesZone()
{
    // Kathmandu: +05:45, an offset no other test here uses.
    ScopedTimeZone machine("Asia/Kathmandu");
    // A null string and blank-only text both mean the machine's zone.
    for (const QString &text : {QString(), u"  "_qs}) {
        const Dates::ZoneChoice choice = Dates::ParseZone(text);
        QVERIFY(choice.error.isEmpty());
        // 20700 is 5 * 3600 + 45 * 60.
        QCOMPARE(choice.zone.offsetFromUtc(July), 20700);
    }
}

void TstZone::localToInstant_data()
{
    // The nanoseconds column is added to the milliseconds of the time. An empty zone id gives an
    // invalid QTimeZone.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("nanoseconds");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<long>("fraction");

    const QByteArray berlin = "Europe/Berlin", newYork = "America/New_York";
    // 12:34:56 at +02:00 is 10:34:56 UTC, which is 1561939200 + 38096.
    QTest::newRow("summer") << QDate(2019, 7, 1) << QTime(12, 34, 56) << 0 << berlin << true << qint64(1561977296)
                            << 0L;
    // 250 ms from the QTime plus 500 extra ns give 250000500 ns.
    QTest::newRow("milliseconds and nanoseconds") << QDate(2019, 7, 1) << QTime(12, 34, 56, 250) << 500 << berlin
                                                  << true << qint64(1561977296) << 250000500L;
    // Before 1970 the seconds are negative, the fraction is not.
    QTest::newRow("last second of 1969") << QDate(1969, 12, 31) << QTime(23, 59, 59) << 500000000 << QByteArray("UTC")
                                         << true << qint64(-1) << 500000000L;
    // 12:00 at +01:00 is 11:00 UTC, 1767 days before the epoch: -152668800 + 39600.
    QTest::newRow("1965 in Berlin") << QDate(1965, 3, 1) << QTime(12, 0) << 0 << berlin << true << qint64(-152629200)
                                    << 0L;

    // Skipped: read with the offset before the change (02:30 becomes 03:30).
    // Shown twice: the earlier instant.
    QTest::newRow("Berlin, skipped") << QDate(2024, 3, 31) << QTime(2, 30) << 0 << berlin << true
                                     << qint64(1711848600) << 0L;
    // Midnight UTC of this day is 1729987200. 02:30 first occurs at +02:00, 1800 seconds later.
    // The skipped row reads 31 March 02:30 at +01:00, which is 01:30 UTC.
    QTest::newRow("Berlin, twice") << QDate(2024, 10, 27) << QTime(2, 30) << 0 << berlin << true
                                   << qint64(1729989000) << 0L;
    // 03:00 occurs only once, at +01:00, which is 02:00 UTC.
    QTest::newRow("Berlin, just after twice") << QDate(2024, 10, 27) << QTime(3, 0) << 0 << berlin << true
                                              << qint64(1729994400) << 0L;
    // West of UTC: 2024-03-10 02:30 read at -05:00 is 07:30 UTC (03:30 EDT);
    // 2024-11-03 01:30 first at -04:00, 05:30 UTC.
    QTest::newRow("New York, skipped") << QDate(2024, 3, 10) << QTime(2, 30) << 0 << newYork << true
                                       << qint64(1710055800) << 0L;
    QTest::newRow("New York, twice") << QDate(2024, 11, 3) << QTime(1, 30) << 0 << newYork << true
                                     << qint64(1730611800) << 0L;

    // The program's range.
    QTest::newRow("first instant") << QDate(1, 1, 1) << QTime(0, 0) << 0 << QByteArray("UTC") << true
                                   << Dates::FirstSecond << 0L;
    // 00:30 at +01:00 on 1 January of year 1 is 23:30 UTC the day before, outside the range.
    QTest::newRow("before the first") << QDate(1, 1, 1) << QTime(0, 30) << 0 << QByteArray("UTC+01:00") << false
                                      << qint64(0) << 0L;
    // With no milliseconds in the time, the nanoseconds alone may reach 999999999.
    QTest::newRow("last instant") << QDate(9999, 12, 31) << QTime(23, 59, 59) << 999999999 << QByteArray("UTC")
                                  << true << Dates::LastSecond << 999999999L;
    // A date past 9999 is accepted when its instant is in range. 00:30 at +01:00 is 23:30 UTC on
    // 31 December 9999, which is 1799 seconds before LastSecond.
    QTest::newRow("year 10000 east of UTC") << QDate(10000, 1, 1) << QTime(0, 30) << 0 << QByteArray("UTC+01:00")
                                            << true << Dates::LastSecond - 1799 << 0L;
    // Midnight of year 10000 in UTC is one second past LastSecond.
    QTest::newRow("after the last") << QDate(10000, 1, 1) << QTime(0, 0) << 0 << QByteArray("UTC") << false
                                    << qint64(0) << 0L;

    // Not a date and time.
    QTest::newRow("30 February") << QDate(2019, 2, 30) << QTime(12, 0) << 0 << berlin << false << qint64(0) << 0L;
    // A null QTime is refused, not taken as midnight.
    QTest::newRow("no time") << QDate(2019, 2, 3) << QTime() << 0 << berlin << false << qint64(0) << 0L;
    QTest::newRow("negative nanoseconds") << QDate(2019, 2, 3) << QTime(1, 0) << -1 << berlin << false << qint64(0)
                                          << 0L;
    // 999 ms plus 1000000 ns make a full second, which is refused rather than carried into the
    // next second.
    QTest::newRow("a whole second of fraction") << QDate(2019, 2, 3) << QTime(1, 0, 0, 999) << 1000000 << berlin
                                                << false << qint64(0) << 0L;
    QTest::newRow("no zone") << QDate(2019, 2, 3) << QTime(1, 0) << 0 << QByteArray() << false << qint64(0) << 0L;
}

void TstZone::localToInstant()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, nanoseconds);
    QFETCH(QByteArray, zone);
    QFETCH(bool, valid);
    QFETCH(qint64, seconds);
    QFETCH(long, fraction);

    // The next check confirms that each named zone exists and that the empty id gives an invalid
    // zone, so the result depends only on LocalToInstant.
    const QTimeZone tz = zone.isEmpty() ? QTimeZone() : QTimeZone(zone);
    QCOMPARE(tz.isValid(), !zone.isEmpty());
    const std::optional<struct timespec> t = Dates::LocalToInstant(date, time, nanoseconds, tz);
    QCOMPARE(t.has_value(), valid);
    if (valid) {
        QCOMPARE(qint64(t->tv_sec), seconds);
        QCOMPARE(t->tv_nsec, fraction);
    }
}

// The offset column is in seconds east of UTC.
void TstZone::offsetToInstant_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("nanoseconds");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<long>("fraction");

    QTest::newRow("+02:00") << QDate(2019, 7, 1) << QTime(12, 34, 56) << 0 << 7200 << true << qint64(1561977296) << 0L;
    // 19:00 at -05:00 on 31 December 1969 is midnight UTC, Unix second 0.
    QTest::newRow("-05:00 at the epoch") << QDate(1969, 12, 31) << QTime(19, 0) << 0 << -18000 << true << qint64(0)
                                         << 0L;
    // 18:59:59.750 at -05:00 is -0.25 s, which is stored as -1 s plus 750000000 ns.
    QTest::newRow("-05:00 before it") << QDate(1969, 12, 31) << QTime(18, 59, 59, 750) << 0 << -18000 << true
                                      << qint64(-1) << 750000000L;
    // 05:45 at +05:45 is midnight UTC on 1 January 2000, Unix second 946684800.
    QTest::newRow("+05:45") << QDate(2000, 1, 1) << QTime(5, 45) << 0 << 20700 << true << qint64(946684800) << 0L;
    // Even a one-minute offset east moves 0001-01-01 00:00 before the first instant.
    QTest::newRow("before the first") << QDate(1, 1, 1) << QTime(0, 0) << 0 << 60 << false << qint64(0) << 0L;
    // An offset of a full day, 86400 seconds, is refused.
    QTest::newRow("a day is no offset") << QDate(2000, 1, 1) << QTime(0, 0) << 0 << 86400 << false << qint64(0)
                                        << 0L;
    // An invalid QDate is refused, even at offset zero.
    QTest::newRow("31 April") << QDate(2000, 4, 31) << QTime(0, 0) << 0 << 0 << false << qint64(0) << 0L;
}

void TstZone::offsetToInstant()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, nanoseconds);
    QFETCH(int, offset);
    QFETCH(bool, valid);
    QFETCH(qint64, seconds);
    QFETCH(long, fraction);

    const std::optional<struct timespec> t = Dates::OffsetToInstant(date, time, nanoseconds, offset);
    QCOMPARE(t.has_value(), valid);
    if (valid) {
        QCOMPARE(qint64(t->tv_sec), seconds);
        QCOMPARE(t->tv_nsec, fraction);
    }
}

QTEST_GUILESS_MAIN(TstZone)
#include "tst_zone.moc"
