// Dates as metadata writes them: ISO 8601 and PDF date texts, the instant a
// date without an offset names in the zone given (summer time, dates before
// 1970, the ends of the range), and the source text.

#include "dates/DateRange.h"
#include "dates/RecordedDate.h"

#include <QTest>

using namespace Dates;

namespace {

// Stands in Parsed::offset, and is substituted by Check, when the text has no offset. 1 << 30
// seconds is over 12,000 days, so it can never equal a real offset.
constexpr int None = 1 << 30; // no offset in the text

// Expected fields of a parsed Recorded::Date. second counts from midnight and nanosecond is the
// fraction. offset is in seconds east of UTC, so +02:00 is 7200 and -05:30 is -19800.
struct Parsed {
    QDate day;
    int second = 0;
    int nanosecond = 0;
    int offset = None;
};

} // namespace

// Registering Parsed as a meta-type is what lets QTest::addColumn<Parsed> and QFETCH use it as a
// column type.
Q_DECLARE_METATYPE(Parsed)

class TestRecordedDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iso_data();
    void iso();
    void pdf_data();
    void pdf();
    void localTime_data();
    void localTime();
    void found_data();
    void found();
};

namespace {

// Adds one row, with the text as its own tag. The expected validity comes from the day: a bare
// Row(text) leaves the day invalid and so expects the parser to reject the text. The offset
// defaults to None, meaning no offset is expected.
void Row(const char *text, QDate day = {}, int second = 0, int nanosecond = 0, int offset = None)
{
    QTest::newRow(text) << QString::fromUtf8(text) << day.isValid() << Parsed{day, second, nanosecond, offset};
}

// When a rejection is expected, only presence is compared. Otherwise every field is checked, and a
// missing offset is folded into None, so that no offset and Z (offset 0) stay distinct.
void Check(const std::optional<Recorded::Date> &got, bool valid, const Parsed &want)
{
    QCOMPARE(got.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(got->day, want.day);
    QCOMPARE(got->secondOfDay, want.second);
    QCOMPARE(got->nanosecond, want.nanosecond);
    QCOMPARE(got->offsetSeconds.value_or(None), want.offset);
}

const QDate July1st(2019, 7, 1);
// Noon is 43200 seconds after midnight. Rows add to it, so 12:30:15 is Noon + 1815.
constexpr int Noon = 12 * 3600;

} // namespace

void TestRecordedDate::iso_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Parsed>("want");

    // Apple's key, W3CDTF and xsd:dateTime offsets.
    Row("2019-07-01T12:00:00+0200", July1st, Noon, 0, 7200);
    Row("2019-07-01T12:00:00+02:00", July1st, Noon, 0, 7200);
    Row("2019-07-01T12:00:00+02", July1st, Noon, 0, 7200);
    Row("2019-07-01T12:00:00Z", July1st, Noon, 0, 0);
    Row("2019-07-01T12:00:00-05:30", July1st, Noon, 0, -19800);
    Row("2019-07-01T12:00Z", July1st, Noon, 0, 0);
    // Without a zone, and the shorter forms ID3v2.4 allows.
    Row("2019-07-01T12:30:15", July1st, Noon + 1815);
    // A blank may replace T, and the seconds may be left out, which gives Noon + 1800.
    Row("2019-07-01 12:30", July1st, Noon + 1800);
    Row("2019-07-01T12", July1st, Noon);
    Row("2019-07-01", July1st, 0);
    // Blanks around the text are trimmed.
    Row("  2019-07-01  ", July1st, 0);
    // 86399 is 23:59:59, the last second of a day. Years before 1970 parse like any other.
    Row("1850-12-31T23:59:59", QDate(1850, 12, 31), 86399);
    // Fractions: to the nanosecond, shorter ones scaled, longer ones cut.
    Row("2019-07-01T12:00:00.123456789", July1st, Noon, 123456789);
    Row("2019-07-01T12:00:00.5", July1st, Noon, 500000000);
    // A comma is accepted as the decimal mark.
    Row("2019-07-01T12:00:00,000000001", July1st, Noon, 1);
    // Digits past the ninth are dropped, not rounded: .1234567899 gives 123456789, where rounding
    // would give 123456790. The offset after those digits is still read.
    Row("2019-07-01T12:00:00.1234567899+01:00", July1st, Noon, 123456789, 3600);
    // Too coarse, zero, blank or not a date at all.
    Row("");
    Row("   ");
    Row("2019");
    Row("2019-07");
    // Year zero is refused, even when every field is zero.
    Row("0000-00-00T00:00:00");
    Row("0000-01-01");
    // 2019 is no leap year, so 29 February must fail the calendar check.
    Row("2019-02-29");
    Row("2019-13-01");
    // Hour 24 and second 60 are both refused: there is no end-of-day form and no leap second.
    Row("2019-07-01T24:00:00");
    Row("2019-07-01T12:60");
    Row("2019-07-01T12:00:60");
    Row("2019-07-01T12:00:00.");
    // The offset hours need two digits. Offset minutes must stay below 60 and offset hours below
    // 24.
    Row("2019-07-01T12:00:00+2");
    Row("2019-07-01T12:00:00+02:60");
    Row("2019-07-01T12:00:00+24:00");
    Row("2019-07-01T12:00:00 and more");
    Row("2019-07-01x");
    // Month and day must each have two digits.
    Row("2019-7-1");
    Row("\xef\xbc\x92\xef\xbc\x90\xef\xbc\x91\xef\xbc\x99-07-01"); // full-width digits
}

void TestRecordedDate::iso()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(Parsed, want);
    Check(Recorded::ParseIso(text), valid, want);
}

void TestRecordedDate::pdf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Parsed>("want");

    // Offsets are written as hours, apostrophe, minutes, apostrophe. The closing apostrophe, both
    // apostrophes, or the minutes may be missing.
    Row("D:20190701120000+02'00'", July1st, Noon, 0, 7200);
    Row("D:20190701120000-05'30'", July1st, Noon, 0, -19800);
    Row("D:20190701120000+02'00", July1st, Noon, 0, 7200);
    Row("D:20190701120000+0200", July1st, Noon, 0, 7200);
    Row("D:20190701120000+02", July1st, Noon, 0, 7200);
    Row("D:20190701120000Z", July1st, Noon, 0, 0);
    // The zero minutes that can follow Z are accepted, and the offset stays 0.
    Row("D:20190701120000Z00'00'", July1st, Noon, 0, 0);
    Row("D:20190701120000", July1st, Noon);
    // The D: prefix is optional, but any other prefix is refused.
    Row("20190701120000", July1st, Noon);
    // Every part after the day may be left out, from the right.
    Row("D:201907011230", July1st, Noon + 1800);
    Row("D:2019070112", July1st, Noon);
    Row("D:20190701", July1st, 0);
    // An offset may follow a date that is cut short after the hour.
    Row("D:2019070112-08'00'", July1st, Noon, 0, -8 * 3600);
    Row("D:19500101000001Z", QDate(1950, 1, 1), 1, 0, 0);
    // Too coarse, zero or malformed.
    Row("D:2019");
    Row("D:201907");
    Row("D:00000000000000");
    Row("D:00000000000000Z");
    Row("D:20190229");
    Row("D:20190701250000");
    Row("D:20190701120000+02'60'");
    Row("D:20190701120000 junk");
    // Thirteen digits leave the seconds with only one digit, so the text is refused.
    Row("D:2019070112000");
    Row("X:20190701");
    Row("");
}

void TestRecordedDate::pdf()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(Parsed, want);
    Check(Recorded::ParsePdf(text), valid, want);
}

// Each row names a zone, a wall-clock day and second of day, and the expected Unix seconds. 1969
// summer is 20:17 at -04:00, which is 00:17 UTC on 21 July: 164 days before the epoch less 1020
// seconds.
void TestRecordedDate::localTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("second");
    QTest::addColumn<qint64>("utc");

    const QByteArray berlin("Europe/Berlin");
    // 12:00 at +02:00 is 10:00 UTC, which is 1561939200 (midnight UTC) + 36000. In January Berlin
    // is at +01:00, so noon there is 11:00 UTC.
    QTest::newRow("summer") << berlin << July1st << Noon << qint64(1561975200);
    QTest::newRow("winter") << berlin << QDate(2019, 1, 1) << Noon << qint64(1546340400);
    // 02:30 does not exist on 31 March: the clock reads 03:30 at 01:30 UTC.
    QTest::newRow("skipped hour") << berlin << QDate(2019, 3, 31) << 9000 << qint64(1553995800);
    // 01:59:59 at +01:00 is 00:59:59 UTC, one second before the clocks jump.
    QTest::newRow("just before the skip") << berlin << QDate(2019, 3, 31) << 7199 << qint64(1553994000 - 1);
    // 02:30 comes twice on 27 October: the first, still in summer time.
    QTest::newRow("repeated hour") << berlin << QDate(2019, 10, 27) << 9000 << qint64(1572136200);
    // 03:00 occurs only once that day, at +01:00, which is 02:00 UTC.
    QTest::newRow("after the repeat") << berlin << QDate(2019, 10, 27) << 3 * 3600 << qint64(1572141600);
    // Summer time before 1970.
    QTest::newRow("1969 summer") << QByteArray("America/New_York") << QDate(1969, 7, 20) << 20 * 3600 + 17 * 60
                                 << qint64(-14168580);
    // FirstSecond and LastSecond are the Unix seconds of 0001-01-01 00:00:00 and 9999-12-31
    // 23:59:59 UTC. Both ends must convert.
    QTest::newRow("first second") << QByteArray("UTC") << QDate(1, 1, 1) << 0 << qint64(FirstSecond);
    QTest::newRow("last second") << QByteArray("UTC") << QDate(9999, 12, 31) << 86399 << qint64(LastSecond);
    // Noon at -03:00 is 15:00 UTC, which is 1561939200 + 54000.
    QTest::newRow("fixed west") << QByteArray("UTC-03:00") << July1st << Noon << qint64(1561993200);
}

void TestRecordedDate::localTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(int, second);
    QFETCH(qint64, utc);
    const QTimeZone tz(zone);
    // The test fails with the zone id as its message when the system lacks the zone, so a missing
    // zone is never taken for a wrong result.
    QVERIFY2(tz.isValid(), zone.constData());
    // The date has no offset, so Instant must read it in tz. The 123 nanoseconds must reach
    // tv_nsec unchanged.
    const auto t = Recorded::Instant(Recorded::Date{day, second, 123, std::nullopt}, tz);
    QVERIFY(t);
    QCOMPARE(qint64(t->tv_sec), utc);
    QCOMPARE(t->tv_nsec, 123L);
}

void TestRecordedDate::found_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<qint64>("utc");
    QTest::addColumn<QString>("source");

    // An offset in the text wins over the fallback zone, and the source text names that offset.
    // 12:00 at +02:00 and 04:30 at -05:30 are both 10:00 UTC.
    QTest::newRow("offset east") << "2019-07-01T12:00:00+02:00" << true << qint64(1561975200)
                                 << "Vorbis DATE +02:00";
    QTest::newRow("offset west") << "2019-07-01T04:30:00-05:30" << true << qint64(1561975200)
                                 << "Vorbis DATE -05:30";
    // Z is reported as +00:00.
    QTest::newRow("Z") << "2019-07-01T10:00:00Z" << true << qint64(1561975200) << "Vorbis DATE +00:00";
    // Without an offset the fallback of -03:00 applies: 07:00 there is 10:00 UTC, and the source
    // names no offset.
    QTest::newRow("zone given") << "2019-07-01T07:00:00" << true << qint64(1561975200) << "Vorbis DATE";
    QTest::newRow("last second") << "9999-12-31T23:59:59Z" << true << LastSecond << "Vorbis DATE +00:00";
    // Real dates the program cannot set.
    QTest::newRow("before year 1") << "0001-01-01T00:30:00+01:00" << false << qint64(0) << QString();
    QTest::newRow("after 9999") << "9999-12-31T23:00:00-02:00" << false << qint64(0) << QString();
}

void TestRecordedDate::found()
{
    QFETCH(QString, text);
    QFETCH(bool, isDate);
    QFETCH(qint64, utc);
    QFETCH(QString, source);
    const auto date = Recorded::ParseIso(text);
    // ParseIso must accept every row here; only Found may refuse.
    QVERIFY(date);
    // The fallback of -03:00 differs from UTC and from every offset in the texts, so the zone
    // given row shows that the fallback is really used.
    const Answer a = Recorded::Found(*date, QTimeZone(-3 * 3600), Recorded::VorbisDate);
    QCOMPARE(a.kind == Answer::Kind::Date, isDate);
    if (isDate) {
        QCOMPARE(qint64(a.when.tv_sec), utc);
        QCOMPARE(a.source, source);
    } else {
        QVERIFY(!a.reason.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestRecordedDate)
#include "tst_recordeddate.moc"
