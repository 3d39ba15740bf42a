/*
 * Tests Dates::DateFromName, which turns a file name and a zone into an instant. Each data
 * function fills the columns its matching test reads with QFETCH. datesInNames checks the UTC
 * seconds, the nanoseconds and the source "name" for each pattern, including calendar edges and
 * clock changes. noDateInNames checks that counters, near misses, impossible dates and
 * out-of-range years give NoDate with the reason "no date in the name". theGivenZoneNotTheMachines
 * checks that the given zone is used and not the machine's, and what an invalid zone still allows.
 */
#include "dates/NameDates.h"
#include "tests/common/ScopedSeams.h"

#include <QtTest>

using Dates::Answer;

class TstNameDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void datesInNames_data();
    void datesInNames();
    void noDateInNames_data();
    void noDateInNames();
    void theGivenZoneNotTheMachines();
};

// The instant each name stands for, worked out by hand (UTC seconds from
// `date -u -d`), in the zone of the row.
void TstNameDates::datesInNames_data()
{
    // The zone is kept as an id string and turned into a QTimeZone in the test; nanoseconds is a
    // long so it compares directly with tv_nsec.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<long>("nanoseconds");

    const QByteArray berlin = "Europe/Berlin";
    // 2019-07-01 12:34:56 in Berlin (summer time, +02:00).
    const qint64 july = 1561977296;
    // 12:34:56 at +02:00 is 10:34:56 UTC, which is 1561975200 + 34 × 60 + 56 = 1561977296.
    QTest::newRow("IMG_") << u"IMG_20190701_123456.jpg"_qs << berlin << july << 0L;
    QTest::newRow("VID_") << u"VID_20190701_123456.mp4"_qs << berlin << july << 0L;
    QTest::newRow("PANO_") << u"PANO_20190701_123456.jpg"_qs << berlin << july << 0L;
    QTest::newRow("no prefix") << u"20190701_123456.jpg"_qs << berlin << july << 0L;
    QTest::newRow("hyphen") << u"20190701-123456.jpg"_qs << berlin << july << 0L;
    QTest::newRow("_HDR") << u"IMG_20190701_123456_HDR.jpg"_qs << berlin << july << 0L;
    QTest::newRow("(1)") << u"IMG_20190701_123456(1).jpg"_qs << berlin << july << 0L;
    QTest::newRow("space (1)") << u"IMG_20190701_123456 (1).jpg"_qs << berlin << july << 0L;
    QTest::newRow("_1") << u"IMG_20190701_123456_1.jpg"_qs << berlin << july << 0L;
    QTest::newRow("~2") << u"IMG_20190701_123456~2.jpg"_qs << berlin << july << 0L;
    QTest::newRow("letter case") << u"img_20190701_123456.JPG"_qs << berlin << july << 0L;
    QTest::newRow("no extension") << u"20190701_123456"_qs << berlin << july << 0L;
    QTest::newRow("of a path, the name") << u"/photos/2018/IMG_20190701_123456.jpg"_qs << berlin << july << 0L;
    // At +05:30, 12:34:56 is 07:04:56 UTC: 3.5 hours earlier than the Berlin row, so 1561977296 −
    // 12600 = 1561964696.
    QTest::newRow("fixed offset zone") << u"IMG_20190701_123456.jpg"_qs << QByteArray("UTC+05:30")
                                       << qint64(1561964696) << 0L;
    // 29 February 2024 exists, and Berlin is at +01:00 in winter, so 12:00 local is 11:00 UTC.
    QTest::newRow("leap day") << u"20240229_120000.jpg"_qs << berlin << qint64(1709204400) << 0L;

    // 2021-03-04 10:11:12 in Berlin (winter, +01:00).
    const qint64 march = 1614849072;
    QTest::newRow("Android screenshot") << u"Screenshot_2021-03-04-10-11-12.png"_qs << berlin << march << 0L;
    QTest::newRow("Android screenshot, compact") << u"Screenshot_20210304-101112.png"_qs << berlin << march << 0L;
    QTest::newRow("Android screenshot, app") << u"Screenshot_20210304-101112_Chrome.jpg"_qs << berlin << march << 0L;
    QTest::newRow("WhatsApp Image") << u"WhatsApp Image 2021-03-04 at 10.11.12.jpeg"_qs << berlin << march << 0L;
    QTest::newRow("WhatsApp Video, copy") << u"WhatsApp Video 2021-03-04 at 10.11.12 (1).mp4"_qs << berlin << march
                                          << 0L;
    QTest::newRow("Signal") << u"signal-2021-03-04-10-11-12.jpg"_qs << berlin << march << 0L;
    // The trailing 123 is milliseconds; it adds 123000000 ns and leaves the seconds as in the
    // other Signal rows.
    QTest::newRow("Signal, milliseconds") << u"signal-2021-03-04-10-11-12-123.jpg"_qs << berlin << march
                                          << 123000000L;
    QTest::newRow("Signal, compact time") << u"signal-2021-03-04-101112.jpg"_qs << berlin << march << 0L;

    // macOS: hour 1-12 with AM/PM (12 AM is midnight), 0-23 without.
    QTest::newRow("macOS PM") << u"Screenshot 2023-01-05 at 9.05.03 PM.png"_qs << berlin << qint64(1672949103) << 0L;
    // 12 AM is 00:11:12 local, 23:11:12 UTC on the day before.
    QTest::newRow("macOS 12 AM") << u"Screenshot 2023-01-05 at 12.11.12 AM.png"_qs << berlin << qint64(1672873872)
                                 << 0L;
    // U+202F sits between the time and PM. 12 PM is noon, exactly 43200 s after the 12 AM row.
    QTest::newRow("macOS 12 PM, narrow space") << u"Screenshot 2023-01-05 at 12.11.12\u202FPM.png"_qs << berlin
                                               << qint64(1672917072) << 0L;
    QTest::newRow("macOS 24-hour") << u"Screen Shot 2019-07-01 at 12.34.56.png"_qs << berlin << july << 0L;

    // WhatsApp's counted names carry a day: midnight, never WA1234 as 12:34.
    QTest::newRow("IMG-...-WA") << u"IMG-20190701-WA0001.jpg"_qs << berlin << qint64(1561932000) << 0L;
    // The day alone is read as local midnight, 22:00 UTC on 30 June (1561975200 − 12 × 3600). The
    // digits after WA never become a time.
    QTest::newRow("VID-...-WA1234") << u"VID-20190701-WA1234.mp4"_qs << berlin << qint64(1561932000) << 0L;

    // Pixel writes UTC, whatever the zone.
    QTest::newRow("Pixel") << u"PXL_20210815_091011123.jpg"_qs << berlin << qint64(1629018611) << 123000000L;
    // Same instant as the Berlin row, because Pixel digits are UTC (09:10:11.123); the ".MP"
    // before the extension does not stop the match.
    QTest::newRow("Pixel, other zone") << u"PXL_20210815_091011123.MP.jpg"_qs << QByteArray("UTC+05:30")
                                       << qint64(1629018611) << 123000000L;
    // A 13-digit millisecond epoch is split into 1563283012 s and 345 ms.
    QTest::newRow("mmexport") << u"mmexport1563283012345.jpg"_qs << berlin << qint64(1563283012) << 345000000L;
    QTest::newRow("FB_IMG_") << u"FB_IMG_1563283012345.jpg"_qs << berlin << qint64(1563283012) << 345000000L;

    // Before 1970 and the years' bounds.
    QTest::newRow("before 1970") << u"IMG_19691231_235959.jpg"_qs << QByteArray("UTC") << qint64(-1) << 0L;
    // 1900 and 2100 are the first and last years accepted, checked here at their outermost seconds
    // in UTC.
    QTest::newRow("first year") << u"19000101_000000.jpg"_qs << QByteArray("UTC") << qint64(-2208988800) << 0L;
    QTest::newRow("last year") << u"21001231_235959.jpg"_qs << QByteArray("UTC") << qint64(4133980799) << 0L;

    // The clocks go forward at 02:00 on 31 March 2024: 02:30 is read with the
    // winter offset and lands at 03:30 summer time. They go back at 03:00 on
    // 27 October: 02:30 comes twice, and the earlier (summer time) is taken.
    QTest::newRow("skipped hour") << u"20240331_023000.jpg"_qs << berlin << qint64(1711848600) << 0L;
    // The earlier 02:30 is at +02:00, so 00:30 UTC.
    QTest::newRow("repeated hour") << u"20241027_023000.jpg"_qs << berlin << qint64(1729989000) << 0L;
}

void TstNameDates::datesInNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, zone);
    QFETCH(qint64, seconds);
    QFETCH(long, nanoseconds);

    const QTimeZone tz(zone);
    // A zone id that does not resolve fails here, and not later as a wrong date.
    QVERIFY(tz.isValid());
    const Answer answer = Dates::DateFromName(name, tz);
    QCOMPARE(answer.kind, Answer::Kind::Date);
    QCOMPARE(qint64(answer.when.tv_sec), seconds);
    QCOMPARE(answer.when.tv_nsec, nanoseconds);
    // Every date read from a name gives the source "name".
    QCOMPARE(answer.source, u"name"_qs);
}

void TstNameDates::noDateInNames_data()
{
    QTest::addColumn<QString>("name");

    // Counters and other digits.
    QTest::newRow("IMG_1234") << u"IMG_1234.jpg"_qs;
    QTest::newRow("DSC_0001") << u"DSC_0001.JPG"_qs;
    QTest::newRow("WA0001") << u"WA0001.jpg"_qs;
    QTest::newRow("plain name") << u"holiday.mp4"_qs;
    // A date with no time after it is not enough.
    QTest::newRow("date alone after IMG_") << u"IMG_20190701.jpg"_qs;
    // A digit directly before or after the date or time stops the match, so the date must be a run
    // of digits of its own.
    QTest::newRow("digit before") << u"120190701_123456.jpg"_qs;
    QTest::newRow("digit after") << u"20190701_1234567.jpg"_qs;
    // Fourteen digits in one run are not split into a date and a time.
    QTest::newRow("one run of digits") << u"20190701123456.jpg"_qs;
    // Five time digits followed by the 4 of .mp4 must not make six.
    QTest::newRow("the 4 of .mp4") << u"VID_20190701_12345.mp4"_qs;
    // A date after a prefix that is not known gives no date.
    QTest::newRow("unknown prefix") << u"DSC_20190701_123456.jpg"_qs;
    // Only the last part of the path is read.
    QTest::newRow("date in the folder") << u"/photos/20190701_123456/IMG_1234.jpg"_qs;
    // A PXL name needs its three millisecond digits.
    QTest::newRow("Pixel without milliseconds") << u"PXL_20210815_091011.jpg"_qs;
    // Twelve digits are one too few for a millisecond epoch.
    QTest::newRow("12 digits of epoch") << u"mmexport156328301234.jpg"_qs;

    // Impossible dates and times.
    QTest::newRow("month 13") << u"IMG_20191301_123456.jpg"_qs;
    QTest::newRow("month 0") << u"IMG_20190001_123456.jpg"_qs;
    QTest::newRow("31 April") << u"IMG_20190431_123456.jpg"_qs;
    QTest::newRow("30 February") << u"IMG_20190230_123456.jpg"_qs;
    QTest::newRow("29 February, no leap year") << u"IMG_20230229_120000.jpg"_qs;
    // Each field is checked against its range: hour 0–23, minute and second 0–59.
    QTest::newRow("hour 24") << u"IMG_20190701_243000.jpg"_qs;
    QTest::newRow("minute 60") << u"IMG_20190701_126000.jpg"_qs;
    QTest::newRow("second 60") << u"IMG_20190701_123460.jpg"_qs;
    QTest::newRow("WA with 30 February") << u"IMG-20190230-WA0001.jpg"_qs;
    // With AM/PM only the hours 1–12 are valid.
    QTest::newRow("13 PM") << u"Screenshot 2023-01-05 at 13.00.00 PM.png"_qs;
    QTest::newRow("0 AM") << u"Screenshot 2023-01-05 at 0.00.00 AM.png"_qs;
    QTest::newRow("Signal hour 25") << u"signal-2021-03-04-25-11-12.jpg"_qs;

    // Years outside 1900-2100.
    QTest::newRow("1899") << u"IMG_18991231_235959.jpg"_qs;
    QTest::newRow("2101") << u"IMG_21010101_000000.jpg"_qs;
    // 9999999999999 ms is in 2286, past the last year allowed.
    QTest::newRow("epoch in 2286") << u"mmexport9999999999999.jpg"_qs;
}

void TstNameDates::noDateInNames()
{
    QFETCH(QString, name);

    // The zone is valid, so NoDate here comes from the name.
    const Answer answer = Dates::DateFromName(name, QTimeZone("Europe/Berlin"));
    QCOMPARE(answer.kind, Answer::Kind::NoDate);
    QCOMPARE(answer.reason, u"no date in the name"_qs);
}

void TstNameDates::theGivenZoneNotTheMachines()
{
    // The machine in New York; the name read in Berlin.
    ScopedTimeZone machine("America/New_York");
    // Under a New York machine zone, Berlin still gives the same 1561977296 as the Berlin rows in
    // datesInNames.
    const Answer berlin = Dates::DateFromName(u"IMG_20190701_123456.jpg"_qs, QTimeZone("Europe/Berlin"));
    QCOMPARE(berlin.kind, Answer::Kind::Date);
    QCOMPARE(qint64(berlin.when.tv_sec), qint64(1561977296));

    // No zone, no local date; a UTC name still has its date.
    QCOMPARE(Dates::DateFromName(u"IMG_20190701_123456.jpg"_qs, QTimeZone()).kind, Answer::Kind::NoDate);
    QCOMPARE(Dates::DateFromName(u"PXL_20210815_091011123.jpg"_qs, QTimeZone()).kind, Answer::Kind::Date);
}

QTEST_GUILESS_MAIN(TstNameDates)
#include "tst_namedates.moc"
