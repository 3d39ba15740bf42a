/*
 * Checks the time-shift feature. Dates::ParseShift turns texts such as +2:00, -1d 02:30:00 or +3d
 * into a signed count of nanoseconds. On failure it returns an error that equals FormatError for
 * bad syntax and is some other text for a value too large. ShiftText and ShiftSource write a count
 * back in a single canonical form, which ParseShift reads back to the same count. Dates::Shifted
 * adds a count to a timespec, keeps tv_nsec within 0..999999999 and refuses any result outside
 * FirstSecond..LastSecond. One test sets the machine zone to Berlin and shows that a shift moves
 * the instant by exact seconds, so across summer time the wall clock moves by 23 or 25 hours.
 */
#include "dates/DateRange.h"
#include "dates/Shift.h"
#include "dates/Zone.h"
#include "tests/common/ScopedSeams.h"

#include <QtTest>

#include <ctime>
#include <limits>
#include <optional>

class TstShift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offsets_data();
    void offsets();
    void badOffsets_data();
    void badOffsets();
    void canonicalText_data();
    void canonicalText();
    void acrossSummerTime_data();
    void acrossSummerTime();
    void instants_data();
    void instants();
};

namespace {

// Shifts are counted in nanoseconds in a qint64. Day is 86,400,000,000,000.
constexpr qint64 Second = 1000000000;
constexpr qint64 Hour = 3600 * Second;
constexpr qint64 Day = 24 * Hour;

// badOffsets compares errors against this exact text. An equal error means malformed syntax, and
// any other non-empty error means the value is too large.
const QString FormatError = u"The offset must look like +2:00, -1d 02:30:00 or +3d."_qs;

} // namespace

void TstShift::offsets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("nanoseconds");

    QTest::newRow("+2:00") << u"+2:00"_qs << 2 * Hour;
    QTest::newRow("no sign") << u"2:00"_qs << 2 * Hour;
    // A single sign covers the days and the time together, so -1d 02:30:00 is minus 26.5 hours.
    QTest::newRow("-1d 02:30:00") << u"-1d 02:30:00"_qs << -(Day + 2 * Hour + 30 * 60 * Second);
    QTest::newRow("+3d") << u"+3d"_qs << 3 * Day;
    QTest::newRow("days and time, no blank") << u"1d2:00"_qs << Day + 2 * Hour;
    // 0:01 is hours and minutes, so this row is two days and one minute. The case of D and the
    // blanks around the text do not matter.
    QTest::newRow("capital D, blanks around") << u"  +2D 0:01 "_qs << 2 * Day + 60 * Second;
    QTest::newRow("-0:00:00.5") << u"-0:00:00.5"_qs << -Second / 2;
    QTest::newRow("one nanosecond") << u"+0:00:00.000000001"_qs << qint64(1);
    // Hours go up to 23, and the fraction takes up to nine digits.
    QTest::newRow("the most of a day") << u"23:59:59.999999999"_qs << Day - 1;
    // Negative zero is accepted and equals zero.
    QTest::newRow("zero") << u"-0d"_qs << qint64(0);
    // Leading zeros count toward no length limit; only the value is checked.
    QTest::newRow("days with leading zeros") << u"+00000000000000000000002d"_qs << 2 * Day;
    // This is the largest magnitude shown: 106751 days less one nanosecond. +106751d is refused as
    // too large, although 106751 * Day = 9,223,286,400,000,000,000 still fits in a qint64.
    QTest::newRow("the most days") << u"-106750d 23:59:59.999999999"_qs << -(106751 * Day - 1);
}

void TstShift::offsets()
{
    QFETCH(QString, text);
    QFETCH(qint64, nanoseconds);

    const Dates::ShiftChoice choice = Dates::ParseShift(text);
    QVERIFY2(choice.error.isEmpty(), qPrintable(choice.error));
    QCOMPARE(choice.nanoseconds, nanoseconds);
}

void TstShift::badOffsets_data()
{
    QTest::addColumn<QString>("text");
    // True expects FormatError. False expects a different error, the too-large one.
    QTest::addColumn<bool>("malformed");  // else too large

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("sign alone") << u"+"_qs << true;
    // Hours must be followed by minutes.
    QTest::newRow("hours alone") << u"+2"_qs << true;
    QTest::newRow("one-digit minutes") << u"+2:0"_qs << true;
    QTest::newRow("hour 24") << u"+24:00"_qs << true;
    QTest::newRow("minute 60") << u"+2:60"_qs << true;
    QTest::newRow("second 60") << u"+2:00:60"_qs << true;
    QTest::newRow("fraction without seconds") << u"+2:00.5"_qs << true;
    QTest::newRow("point without digits") << u"+2:00:00."_qs << true;
    // Ten fraction digits are refused here, while ISO dates simply cut the extra digits.
    QTest::newRow("ten digits of fraction") << u"+0:00:00.1234567890"_qs << true;
    QTest::newRow("two signs") << u"+-2:00"_qs << true;
    QTest::newRow("blank after the sign") << u"+ 2:00"_qs << true;
    // The day count must be a whole number.
    QTest::newRow("fraction of a day") << u"1.5d"_qs << true;
    QTest::newRow("d alone") << u"d"_qs << true;
    // Days must come before the time.
    QTest::newRow("time before days") << u"2:00 1d"_qs << true;
    QTest::newRow("days and hours alone") << u"+1d 2"_qs << true;
    // Only ASCII digits count.
    QTest::newRow("other digits") << u"+\u0661:00"_qs << true;
    QTest::newRow("trailing word") << u"+2:00 later"_qs << true;
    QTest::newRow("one day too many") << u"+106751d"_qs << false;
    // Twenty digits overflow a qint64 of nanoseconds. That must still be reported as too large
    // rather than wrap into some other count.
    QTest::newRow("twenty digits of days") << u"-99999999999999999999d 1:00"_qs << false;
}

void TstShift::badOffsets()
{
    QFETCH(QString, text);
    QFETCH(bool, malformed);

    const Dates::ShiftChoice choice = Dates::ParseShift(text);
    QVERIFY(!choice.error.isEmpty());
    QCOMPARE(choice.error == FormatError, malformed);
}

// Each count has one text. The sign is always written and hours take two digits. Days appear only
// when nonzero, and the clock part is dropped after whole days. Fraction digits are written only
// up to the last nonzero one.
void TstShift::canonicalText_data()
{
    QTest::addColumn<qint64>("nanoseconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("two hours") << 2 * Hour << u"+02:00:00"_qs;
    QTest::newRow("a day back and more") << -(Day + 2 * Hour + 30 * 60 * Second) << u"-1d 02:30:00"_qs;
    QTest::newRow("whole days") << 3 * Day << u"+3d"_qs;
    QTest::newRow("half a second back") << -Second / 2 << u"-00:00:00.5"_qs;
    // Zero is written with a plus sign.
    QTest::newRow("zero") << qint64(0) << u"+00:00:00"_qs;
    QTest::newRow("a day and a nanosecond") << Day + 1 << u"+1d 00:00:00.000000001"_qs;
    QTest::newRow("the most") << 106751 * Day - 1 << u"+106750d 23:59:59.999999999"_qs;
}

void TstShift::canonicalText()
{
    QFETCH(qint64, nanoseconds);
    QFETCH(QString, text);

    // ShiftSource must be ShiftText with shift in front. ParseShift must then read the canonical
    // text back to the same count.
    QCOMPARE(Dates::ShiftText(nanoseconds), text);
    QCOMPARE(Dates::ShiftSource(nanoseconds), u"shift "_qs + text);
    const Dates::ShiftChoice back = Dates::ParseShift(text);
    QVERIFY(back.error.isEmpty());
    QCOMPARE(back.nanoseconds, nanoseconds);
}

// A shift moves the instant, not the wall clock: across the change of summer
// time, "+1d" moves the clock of a machine in Berlin by 25 or 23 hours.
void TstShift::acrossSummerTime_data()
{
    // start is passed to LocalToInstant only as a date and a time, with the zone given separately.
    // end is compared with a QDateTime built the same way from localtime_r.
    QTest::addColumn<QDateTime>("start");  // wall clock in Berlin
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QDateTime>("end");

    const auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
    // The clocks go forward at 02:00 on 31 March 2024 and back at 03:00 on 27 October.
    QTest::newRow("forward in spring") << at(2024, 3, 30, 12, 0) << u"+1d"_qs << at(2024, 3, 31, 13, 0);
    QTest::newRow("back in spring") << at(2024, 3, 31, 12, 0) << u"-1d"_qs << at(2024, 3, 30, 11, 0);
    // 12:00 at +02:00 is 10:00 UTC. A day later, at +01:00, the clock reads 11:00.
    QTest::newRow("forward in autumn") << at(2024, 10, 26, 12, 0) << u"+1d"_qs << at(2024, 10, 27, 11, 0);
    QTest::newRow("back in autumn") << at(2024, 10, 27, 12, 0) << u"-1d"_qs << at(2024, 10, 26, 13, 0);
    // 01:30 at +01:00 is 00:30 UTC. An hour later the clock reads 03:30, because 02:xx does not
    // exist that day.
    QTest::newRow("over the skipped hour") << at(2024, 3, 31, 1, 30) << u"+1:00"_qs << at(2024, 3, 31, 3, 30);
    QTest::newRow("a week across") << at(2024, 10, 24, 12, 0) << u"+7d"_qs << at(2024, 10, 31, 11, 0);
}

void TstShift::acrossSummerTime()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, offset);
    QFETCH(QDateTime, end);

    // Sets the machine's zone, which both the empty zone text below and localtime_r must then read
    // as Berlin.
    ScopedTimeZone machine("Europe/Berlin");
    // An empty zone text stands for the machine's zone, so this line must come after machine is
    // set.
    const QTimeZone zone = Dates::ParseZone(QString()).zone;
    const std::optional<struct timespec> from = Dates::LocalToInstant(start.date(), start.time(), 0, zone);
    QVERIFY(from);
    const Dates::ShiftChoice shift = Dates::ParseShift(offset);
    QVERIFY(shift.error.isEmpty());
    const std::optional<struct timespec> to = Dates::Shifted(*from, shift.nanoseconds);
    QVERIFY(to);
    // Every shift here is in whole seconds and every start has tv_nsec 0, so tv_sec moves by
    // exactly the shift, whatever the wall clock shows.
    QCOMPARE(qint64(to->tv_sec - from->tv_sec) * Second, shift.nanoseconds);

    // The wall clock the C library shows for the result.
    struct tm local {};
    // localtime_r converts with the C library's zone, so the wall clock is checked apart from Qt.
    QVERIFY(localtime_r(&to->tv_sec, &local));
    // tm_year counts from 1900 and tm_mon from 0.
    const QDateTime shown(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                          QTime(local.tm_hour, local.tm_min, local.tm_sec));
    QCOMPARE(shown, end);
}

void TstShift::instants_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<long>("fraction");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("toSeconds");
    QTest::addColumn<long>("toFraction");

    const qint64 first = Dates::FirstSecond, last = Dates::LastSecond;
    // 0.999999999 s plus 1 ns carries into exactly 1 s.
    QTest::newRow("carry into a second") << qint64(0) << 999999999L << qint64(1) << true << qint64(1) << 0L;
    // 0 s minus 1 ns becomes -1 s plus 999999999 ns, so tv_nsec never goes negative.
    QTest::newRow("borrow before 1970") << qint64(0) << 0L << qint64(-1) << true << qint64(-1) << 999999999L;
    // -1 + 0.25 - 0.5 = -1.25 s, which is stored as -2 s plus 750000000 ns.
    QTest::newRow("back half a second") << qint64(-1) << 250000000L << -Second / 2 << true << qint64(-2) << 750000000L;
    QTest::newRow("first instant, no move") << first << 0L << qint64(0) << true << first << 0L;
    QTest::newRow("before the first") << first << 0L << qint64(-1) << false << qint64(0) << 0L;
    QTest::newRow("onto the last") << last << 999999998L << qint64(1) << true << last << 999999999L;
    QTest::newRow("past the last") << last << 999999999L << qint64(1) << false << qint64(0) << 0L;
    // The start may lie outside the range as long as the result does not: LastSecond plus a day,
    // moved back a day, lands on LastSecond.
    QTest::newRow("back into the range") << last + 86400 << 0L << -Day << true << last << 0L;
    // The largest qint64 count is 9223372036.854775807 s, and added at FirstSecond it still lands
    // inside the range.
    QTest::newRow("the whole way forward") << first << 0L << std::numeric_limits<qint64>::max() << true
                                           << first + 9223372036 << 854775807L;
    // A time_t past any range: the sum would wrap, and must not.
    QTest::newRow("no wrap") << std::numeric_limits<qint64>::max() - 1 << 0L << 10 * Second << false << qint64(0)
                             << 0L;
    // Adding the most negative count to a time_t near its minimum must also fail, not wrap.
    QTest::newRow("no wrap backwards") << std::numeric_limits<qint64>::min() + 1 << 0L
                                       << std::numeric_limits<qint64>::min() << false << qint64(0) << 0L;
    // A tv_nsec of 1000000000 is not a valid fraction, so even a zero shift refuses it.
    QTest::newRow("nanoseconds out of range") << qint64(0) << 1000000000L << qint64(0) << false << qint64(0) << 0L;
}

void TstShift::instants()
{
    QFETCH(qint64, seconds);
    QFETCH(long, fraction);
    QFETCH(qint64, offset);
    QFETCH(bool, valid);
    QFETCH(qint64, toSeconds);
    QFETCH(long, toFraction);

    struct timespec when {};
    when.tv_sec = time_t(seconds);
    when.tv_nsec = fraction;
    const std::optional<struct timespec> moved = Dates::Shifted(when, offset);
    // The expected seconds and fraction are read only for rows that should succeed.
    QCOMPARE(moved.has_value(), valid);
    if (valid) {
        QCOMPARE(qint64(moved->tv_sec), toSeconds);
        QCOMPARE(moved->tv_nsec, toFraction);
    }
}

QTEST_GUILESS_MAIN(TstShift)
#include "tst_shift.moc"
