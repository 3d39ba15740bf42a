/*
 * Tests the scoped seam guards, which fix the clock, the random draw, the yield hook, the time
 * zone, injected file-time and journal-write failures and the special folders. One test sets every
 * guard and then aborts, and the next test checks that each seam is back to its real behaviour.
 * Nested guards are checked to give back the outer setting. The time zone is checked for TZ unset,
 * named, and set but empty.
 */
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "tests/touch/TouchTestSupport.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/EventLoopYield.h"
#include "platform/RandomSource.h"
#include "platform/SpecialFolders.h"
#include "touch/FileTimes.h"
#include "touch/RunJournal.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>

using namespace TouchTest;

// The scoped test seams: what a test sets through them is gone when the test
// ends, also when a check fails half-way, and an outer setting comes back.
class TstScopedSeams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // These two run in this order: the second finds nothing of the first.
    void failsWithEverySeamSet();
    void nextTestFindsNoSeamSet();

    void innerGuardsGiveBackTheOuterSetting();
    void timeZoneAsItWas_data();
    void timeZoneAsItWas();

private:
    // Returns the path as bytes, so files are made and touched by byte path while the seams take
    // the decoded QString form.
    QByteArray file(const char *name) const { return enc(m_dir.path()) + '/' + name; }
    // Sets the times of a file through the touch engine's own call.
    static int setTimes(const QByteArray &path)
    {
        // Both times are the same fixed second; only the return code is checked, so 0 means
        // success and an errno value means an injected failure.
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        return FileTimes::SetAt(AT_FDCWD, path.constData(), times, nullptr);
    }

    QTemporaryDir m_dir;
    QByteArray m_tz;
    bool m_tzSet = false;
    // Static, so the capture-free hook lambda can count; nothing here yields while the hook is
    // set, so any count seen later comes from a hook that outlived its guard.
    inline static int s_yields = 0;
};

void TstScopedSeams::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(makeFile(file("a")) && makeFile(file("b")));
    // Points the state folder into the temporary folder before any journal is made in these tests.
    qputenv("XDG_STATE_HOME", file("state"));
    // Whether TZ is set is kept apart from its value, because qgetenv gives the same empty array
    // for unset and for set-but-empty.
    m_tzSet = qEnvironmentVariableIsSet("TZ");
    m_tz = qgetenv("TZ");
}

void TstScopedSeams::failsWithEverySeamSet()
{
    const ScopedClock clock(DateTime::FromParts(2010, 12, 31, 12, 0, 0));
    // Every draw gives the low bound, 1 for the draws checked in the next test.
    const ScopedDraw draw([](int lo, int) { return lo; });
    const ScopedYieldHook hook([] { ++s_yields; });
    const ScopedTimeZone zone("Asia/Kathmandu");
    const ScopedFailures failures;
    QVERIFY(failures.Inject(QFile::decodeName(file("a")), EPERM));
    const ScopedJournalWriteFailure diskFull(ENOSPC, 0);
    const ScopedUserFolders folders(QFile::decodeName(file("config")), QFile::decodeName(file("docs")));
    const ScopedResourcesFolder resources(QFile::decodeName(file("res")));
    QCOMPARE(setTimes(file("a")), EPERM);

    // A failed check returns from the test function here, as any does.
    QEXPECT_FAIL("", "the test stops here with every seam set", Abort);
    // The failure is marked as expected, so the run stays green while leaving the function still
    // runs every guard's destructor.
    QVERIFY(false);
}

void TstScopedSeams::nextTestFindsNoSeamSet()
{
    // The guard fixed the year at 2010, so a year from 2024 on shows the real clock again.
    QVERIFY(Clock::Now().Year() >= 2024);
    int lowest = 0;
    for (int i = 0; i < 50; ++i)
        lowest += RandomSource::Draw(1, 1000000) == 1;
    // From the real source, 50 draws of 1 in a million all coming out 1 is practically impossible;
    // from the fixed draw it is certain.
    QVERIFY(lowest < 50);
    YieldToEventLoop();
    QCOMPARE(s_yields, 0);
    QCOMPARE(qEnvironmentVariableIsSet("TZ"), m_tzSet);
    QCOMPARE(qgetenv("TZ"), m_tz);
    QCOMPARE(FileTimes::InjectedFailureCount(), std::size_t(0));
    QCOMPARE(setTimes(file("a")), 0);
    RunJournal journal;
    // These succeed only if the guard on journal writes is gone.
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({file("a")}, 0), 0);
    QCOMPARE(journal.End(false), 0);
    QVERIFY(!SpecialFolders::PreferencesFolder().startsWith(m_dir.path()));
    QVERIFY(!SpecialFolders::DocumentsFolder().startsWith(m_dir.path()));
    QVERIFY(!SpecialFolders::ResourcesFolder().startsWith(m_dir.path()));
}

void TstScopedSeams::innerGuardsGiveBackTheOuterSetting()
{
    const DateTime outerDate = DateTime::FromParts(2010, 12, 31, 12, 0, 0);
    const ScopedClock outerClock(outerDate);
    const ScopedFailures outer;
    QVERIFY(outer.Inject(QFile::decodeName(file("a")), EPERM));
    {
        const ScopedClock innerClock(DateTime::FromParts(2020, 2, 29, 8, 0, 0));
        QCOMPARE(Clock::Now().Year(), 2020);
        const ScopedFailures inner;
        QVERIFY(inner.Inject(QFile::decodeName(file("b")), EROFS));
        QCOMPARE(setTimes(file("b")), EROFS);
        // Clear() takes back this guard's failures only.
        inner.Clear();
        QCOMPARE(setTimes(file("b")), 0);
        QCOMPARE(setTimes(file("a")), EPERM);
        // Injected again just before the scope ends, so the check on b below shows that the
        // destructor removes it, not only Clear().
        QVERIFY(inner.Inject(QFile::decodeName(file("b")), EROFS));
    }
    // The outer guard's date comes back exactly.
    QCOMPARE(Clock::Now(), outerDate);
    QCOMPARE(setTimes(file("b")), 0);
    QCOMPARE(setTimes(file("a")), EPERM);
}

void TstScopedSeams::timeZoneAsItWas_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("emptyName");
    QTest::newRow("none") << QByteArray() << false;
    QTest::newRow("named") << QByteArray("America/New_York") << false;
    // Set but empty is UTC to the C library; it stays set.
    QTest::newRow("empty") << QByteArray("UTC") << true;
}

void TstScopedSeams::timeZoneAsItWas()
{
    QFETCH(QByteArray, zone);
    QFETCH(bool, emptyName);
    const ScopedTimeZone outer(zone);
    if (emptyName) {
        // Overwrites the outer guard's UTC with an empty value, and tzset makes the C library read
        // it at once.
        qputenv("TZ", QByteArray());
        tzset();
    }
    // Taken after any such override, so the inner guard must give back the empty-but-set state and
    // not the outer one.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray was = qgetenv("TZ");
    const DateTime before = DateTime::FromUnixSeconds(1000000000);
    {
        const ScopedTimeZone kathmandu("Asia/Kathmandu");
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Kathmandu"));
        // 01:46:40 UTC, 5:45 ahead.
        QCOMPARE(DateTime::FromUnixSeconds(1000000000), DateTime::FromParts(2001, 9, 9, 7, 31, 40));
    }
    QCOMPARE(qEnvironmentVariableIsSet("TZ"), wasSet);
    QCOMPARE(qgetenv("TZ"), was);
    // The same conversion as before shows the C library's zone is back too, not only the variable.
    QCOMPARE(DateTime::FromUnixSeconds(1000000000), before);
}

QTEST_GUILESS_MAIN(TstScopedSeams)
#include "tst_scopedseams.moc"
