/*
 * Tests how TouchEngine::RandomDate picks a date, with the clock and the random draws scripted
 * through ScopedClock and ScopedDraw. The settings that choose the source are set on the engine
 * through setSource. datedCases records each range the engine asks for, answers with the next
 * scripted value and checks the ranges in order, that every draw was in range and used, and the
 * resulting date with its carries. The other tests check that the current time is read on each
 * call and that real draws over many calls stay within 1970 to 2040 and on the right side of the
 * clock's day.
 */
#include "tests/common/ScopedSeams.h"
#include "platform/Clock.h"
#include "calendar/DateText.h"
#include "platform/RandomSource.h"
#include "touch/TouchEngine.h"

#include <QtTest>

#include <set>
#include <tuple>

namespace {

DateTime parse(const QString &text)
{
    // Expects exactly the yyyy-MM-dd hh:mm:ss form used in the data rows; the assertion only
    // checks this in debug builds.
    const QDateTime t = QDateTime::fromString(text, u"yyyy-MM-dd hh:mm:ss"_qs);
    Q_ASSERT(t.isValid());
    return DateTime::FromParts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                               t.time().minute(), t.time().second());
}

QString show(const DateTime &d)
{
    // Zero-padded, so a result compares with the expected strings character for character.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(),
                             d.Second());
}

// Tuples compare year first, then month, then day, so this orders calendar days regardless of the
// time of day.
std::tuple<int, int, int> dayOf(const DateTime &d) { return {d.Year(), d.Month(), d.Day()}; }

// How, RandomHow: the stored settings that choose the date source.
void setSource(TouchEngine &e, int how, int randomHow)
{
    // How 0 selects the current time and 1 the specific date; any other value sets neither, as in
    // the rows with How 2 and 5. RandomHow 0, 1 and 2 set any way, forward and backward; other
    // values such as 7 set none of the three.
    e.prefCurrent = how == 0;
    e.prefSpecific = how == 1;
    e.prefAnyWay = randomHow == 0;
    e.prefForward = randomHow == 1;
    e.prefBackward = randomHow == 2;
}

} // namespace

class TstRandomDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void datedCases_data();
    void datedCases();
    void currentTimeIsReadAnewOnEveryCall();
    void realDrawsStayInTheirRange_data();
    void realDrawsStayInTheirRange();
};

void TstRandomDate::cleanup()
{
}

void TstRandomDate::datedCases_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("randomHow");
    QTest::addColumn<QStringList>("specific"); // DB date text, DB time text
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QString>("ranges");       // every draw asked, in order
    QTest::addColumn<QString>("expected");

    const QStringList none;
    QTest::newRow("forward on 31 Dec 2010, carry within the day")
        << "2010-12-31 12:00:00" << 2 << 1 << none << QList<int> {0, 1, 30, 5, 6, 2020}
        << "0-23 1-59 1-59 1-31 1-12 2011-2040" << "2020-06-05 12:01:30";
    QTest::newRow("forward on 31 Dec 2010, carry into 2011")
        << "2010-12-31 23:30:00" << 2 << 1 << none << QList<int> {1, 10, 7, 2, 1, 2011}
        << "0-23 1-59 1-59 2-31 1-12 2011-2040" << "2011-01-02 00:40:07";
    // The carry moves into December (31 days), but the days are drawn against
    // November's 30, the month current when the call began.
    QTest::newRow("forward, month length taken before the carry")
        << "2010-11-30 23:30:00" << 2 << 1 << none << QList<int> {1, 10, 7, 30, 12, 2010}
        << "0-23 1-59 1-59 2-30 12-12 2010-2040" << "2010-12-30 00:40:07";
    // Day 30 is assigned while the date is still in January; month 2 then
    // makes it 30 February, which is 2 March.
    QTest::newRow("forward, day assigned before month")
        << "2011-01-15 10:00:00" << 2 << 1 << none << QList<int> {0, 1, 1, 30, 2, 2011}
        << "0-23 1-59 1-59 16-31 1-12 2011-2040" << "2011-03-02 10:01:01";
    // 1 March 2012 with year 2011 becomes 1 March 2011 first; day 29 makes it
    // 29 March, and month 2 then 29 February 2011, which is 1 March.
    QTest::newRow("backward on 1 March 2012")
        << "2012-03-01 12:00:00" << 2 << 2 << none << QList<int> {0, 1, 1, 2011, 29, 2}
        << "0-23 1-59 1-59 1970-2012 1-29 1-2" << "2011-03-01 12:01:01";
    QTest::newRow("backward on 1 Jan 1970, year raised to the minimum")
        << "1970-01-01 12:00:00" << 2 << 2 << none << QList<int> {0, 1, 1, 1970, 31, 12}
        << "0-23 1-59 1-59 1970-1970 1-31 1-12" << "1970-12-31 12:01:01";
    QTest::newRow("backward, carry crosses midnight")
        << "2010-06-15 23:50:00" << 2 << 2 << none << QList<int> {0, 20, 5, 2010, 15, 6}
        << "0-23 1-59 1-59 1970-2010 1-15 1-6" << "2010-06-15 00:10:05";
    // The hour, minute and second draws are added to the clock's time, so 08:20:00 plus 5 h 59 min
    // 59 s gives 14:19:59. The year, day and month draws then give 1999-02-28.
    QTest::newRow("whole range")
        << "2010-06-15 08:20:00" << 2 << 0 << none << QList<int> {5, 59, 59, 1999, 28, 2}
        << "0-23 1-59 1-59 1970-2040 1-28 1-12" << "1999-02-28 14:19:59";
    QTest::newRow("whole range from 29 February, plain year first")
        << "2012-02-29 10:00:00" << 2 << 0 << none << QList<int> {0, 1, 1, 2011, 15, 2}
        << "0-23 1-59 1-59 1970-2040 1-28 1-12" << "2011-02-15 10:01:01";
    QTest::newRow("RandomHow 7: time of day only")
        << "2010-06-15 08:20:00" << 2 << 7 << none << QList<int> {2, 3, 4}
        << "0-23 1-59 1-59" << "2010-06-15 10:23:04";
    QTest::newRow("RandomHow 7: carry into the next day")
        << "2010-12-31 23:30:00" << 2 << 7 << none << QList<int> {0, 45, 9}
        << "0-23 1-59 1-59" << "2011-01-01 00:15:09";
    QTest::newRow("How 5 means random too")
        << "2010-06-15 08:20:00" << 5 << 0 << none << QList<int> {0, 1, 1, 2000, 1, 1}
        << "0-23 1-59 1-59 1970-2040 1-28 1-12" << "2000-01-01 08:21:01";
    // No draws are asked and the clock's time is returned unchanged.
    QTest::newRow("current time") << "2010-06-15 08:20:33" << 0 << 0 << none << QList<int> {} << ""
                                  << "2010-06-15 08:20:33";
    QTest::newRow("specific date with the run's second")
        << "2010-06-15 08:20:33" << 1 << 0 << QStringList {u"24-12-2009"_qs, u"18:30"_qs} << QList<int> {} << ""
        << "2009-12-24 18:30:33";
    QTest::newRow("specific date falls back to 1904")
        << "2010-06-15 08:20:33" << 1 << 0 << QStringList {u"5-3-2010"_qs, u"14:15"_qs} << QList<int> {} << ""
        << "1904-01-01 00:00:00";
}

void TstRandomDate::datedCases()
{
    QFETCH(QString, now);
    QFETCH(int, how);
    QFETCH(int, randomHow);
    QFETCH(QStringList, specific);
    QFETCH(QList<int>, draws);
    QFETCH(QString, ranges);
    QFETCH(QString, expected);

    const DateTime clock = parse(now);
    const ScopedClock setClock([clock] { return clock; });
    QStringList asked;
    bool outOfRange = false;
    // Records each range asked as "lo-hi". Once the script runs out it returns lo, so an extra
    // draw shows up as a mismatch in the recorded ranges instead of failing here, and outOfRange
    // stays set once any value falls outside.
    const ScopedDraw setDraw([&](int lo, int hi) {
        asked << QStringLiteral("%1-%2").arg(lo).arg(hi);
        const int v = draws.isEmpty() ? lo : draws.takeFirst();
        outOfRange = outOfRange || v < lo || v > hi;
        return v;
    });

    TouchEngine e;
    setSource(e, how, randomHow);
    // Only the specific-date rows give text to parse; the other rows leave the date unset.
    if (!specific.isEmpty())
        e.prefSpecificDate = Globals::DBDateTimeStrToDate(specific[0], specific[1]);

    const DateTime d = e.RandomDate();
    QCOMPARE(asked.join(u' '), ranges);
    QVERIFY2(!outOfRange, "the scripted draws must lie within the asked ranges");
    // Every scripted draw must have been used, so a case that asks for fewer draws than scripted
    // fails.
    QVERIFY(draws.isEmpty());
    QCOMPARE(show(d), expected);
}

void TstRandomDate::currentTimeIsReadAnewOnEveryCall()
{
    qint64 tick = DateTime::FromParts(2010, 6, 15, 8, 20, 33).TotalSeconds();
    // Each read of the clock returns one second more than the one before, so a second call that
    // reused the first time would show 08:20:33 twice.
    const ScopedClock setClock([&tick] { return DateTime::FromTotalSeconds(tick++); });
    TouchEngine e;
    setSource(e, 0, 0);
    const DateTime first = e.RandomDate();
    const DateTime second = e.RandomDate();
    QCOMPARE(show(first), u"2010-06-15 08:20:33"_qs);
    QCOMPARE(show(second), u"2010-06-15 08:20:34"_qs);
}

void TstRandomDate::realDrawsStayInTheirRange_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("randomHow");
    // Five clock times, each with RandomHow 0, 1 and 2, give fifteen rows, including the year
    // edges and the range ends 1970 and 2040.
    for (const char *now : {"2010-12-31 23:59:59", "2012-03-01 00:00:00", "2010-06-15 12:34:56", "1970-01-01 10:00:00",
                            "2040-12-30 01:00:00"}) {
        for (int how : {0, 1, 2})
            QTest::addRow("%s, RandomHow %d", now, how) << QString::fromLatin1(now) << how;
    }
}

void TstRandomDate::realDrawsStayInTheirRange()
{
    QFETCH(QString, now);
    QFETCH(int, randomHow);
    const DateTime clock = parse(now);
    const ScopedClock setClock([clock] { return clock; });
    TouchEngine e;
    setSource(e, 2, randomHow);

    const DateTime first = DateTime::FromParts(1970, 1, 1);
    const DateTime last = DateTime::FromParts(2040, 12, 31, 23, 59, 59);
    std::set<int> years, months;
    // No ScopedDraw here, so each call uses the real random source.
    for (int i = 0; i < 3000; ++i) {
        const DateTime d = e.RandomDate();
        const QString where = show(d);
        QVERIFY2(d.Second() >= 1 && d.Second() <= 59, qPrintable(where));
        QVERIFY2(d.Minute() != clock.Minute(), qPrintable(where));
        // From 31 December of the last year on, the forward range is empty
        // and its dates start on the day after, in the year after.
        QVERIFY2(d >= first, qPrintable(where));
        if (randomHow != 1 || clock.Year() < 2040)
            QVERIFY2(d <= last, qPrintable(where));
        if (randomHow == 0)
            QVERIFY2(d.Day() <= 28, qPrintable(where));
        if (randomHow == 1 && clock.Year() < 2040)
            QVERIFY2(dayOf(d) > dayOf(clock), qPrintable(where));
        if (randomHow == 2 && clock.Year() > 1970)
            QVERIFY2(dayOf(d) <= dayOf(clock), qPrintable(where));
        years.insert(d.Year());
        months.insert(d.Month());
    }
    // With RandomHow 0, all 71 years from 1970 to 2040 and all 12 months must turn up among the
    // 3000 dates.
    if (randomHow == 0) {
        QCOMPARE(int(years.size()), 2040 - 1970 + 1);
        QCOMPARE(int(months.size()), 12);
    }
}

QTEST_GUILESS_MAIN(TstRandomDate)
#include "tst_randomdate.moc"
