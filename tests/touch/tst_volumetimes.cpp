// What the volume kept is what counts: runs on real FAT, exFAT, NTFS and
// small-inode ext4 volumes mounted from image files, each date source with
// both dates and with each alone; what each item shows after the card is
// taken out and put back is what the run reported, and Undo gives every item
// its old times back to the nanosecond. Also: dates a volume cannot keep,
// and "now" in the repeated hour when summer time ends.

#include "tests/common/VolumeImages.h"
#include "tests/touch/TouchTestSupport.h"

#include "platform/Clock.h"
#include "platform/CreationDate.h"
#include "platform/DateTime.h"
#include "platform/RandomSource.h"
#include "touch/RunJournal.h"
#include "touch/RunRestore.h"
#include "touch/TouchEngine.h"
#include "touch/TouchOutcome.h"
#include "touch/VolumeTimes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <map>
#include <sys/xattr.h>

using namespace TouchTest;

namespace {

using Kind = VolumeImage::Kind;

enum class Source { Now, Date, Random, Reference };
enum class Which { Both, Creation, Modification };

// An instant with an odd second and nanoseconds, as the clock gives it.
constexpr struct timespec NowInstant = {1709618829, 123456789};  // 2024-03-05 06:07:09 UTC
constexpr struct timespec GivenDate = {1565157943, 987654321};   // 2019-08-07 06:05:43 UTC
// The reference file's times, on the local disk.
constexpr struct timespec ReferenceAtime = {1302000001, 555555555};
constexpr struct timespec ReferenceMtime = {1334000003, 444444444};
// The items' old times: even seconds in range, which every volume keeps.
constexpr time_t OldAtime = 1118131730; // 2005-06-07 08:08:50 UTC
constexpr time_t OldMtime = 1118131750;

quint64 crtimeOf(const QByteArray &path)
{
    unsigned char bytes[8];
    if (::lgetxattr(path.constData(), "system.ntfs_crtime", bytes, sizeof bytes) != sizeof bytes)
        return 0;
    return qFromLittleEndian<quint64>(bytes);
}

struct Times {
    struct timespec atime {};
    struct timespec mtime {};
    quint64 crtime = 0;
};

QString show(const Times &t)
{
    return showTime(t.atime) + u" / " + showTime(t.mtime) + u" / " + QString::number(t.crtime);
}

bool same(const Times &a, const Times &b)
{
    return sameTime(a.atime, b.atime) && sameTime(a.mtime, b.mtime) && a.crtime == b.crtime;
}

// Restores what a test set in the process's seams.
struct ClockAndDraws {
    ~ClockAndDraws()
    {
        Clock::SetInstantFunction({});
        Clock::SetNowFunction({});
        RandomSource::SetDrawFunction({});
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Which)

class TstVolumeTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void keptTimesAreReportedAndUndone_data();
    void keptTimesAreReportedAndUndone();
    void dateOutsideTheVolumeIsRefused_data();
    void dateOutsideTheVolumeIsRefused();
    void hardLinkedFileTouchedTwiceIsUndone_data();
    void hardLinkedFileTouchedTwiceIsUndone();
    void commandLineShowsWhatTheCardKept();
    void crashBeforeTheKeptTimesLeavesItemsAlone();
    void nowInTheRepeatedHour();
    void driverIgnoringAnOmittedTimeIsFound();
    void rulesByType_data();
    void rulesByType();

private:
    std::unique_ptr<QTemporaryDir> m_local;
    QList<QByteArray> m_items; // relative to the volume's root
    std::map<QByteArray, Times> read(const VolumeImage &volume) const;
    bool build(const VolumeImage &volume);
};

void TstVolumeTimes::initTestCase()
{
    qputenv("TZ", "UTC");
    DateTime::SetTimeZone("UTC");
    m_local = std::make_unique<QTemporaryDir>();
    QVERIFY(m_local->isValid());
    qputenv("XDG_STATE_HOME", enc(m_local->filePath(u"state"_qs)));
    m_items = {"tree", "tree/a.jpg", "tree/b.jpg", "tree/sub", "tree/sub/c.jpg", "single.jpg"};
}

void TstVolumeTimes::cleanup()
{
    Clock::SetInstantFunction({});
    Clock::SetNowFunction({});
    RandomSource::SetDrawFunction({});
}

std::map<QByteArray, Times> TstVolumeTimes::read(const VolumeImage &volume) const
{
    std::map<QByteArray, Times> all;
    for (const QByteArray &item : m_items) {
        const QByteArray path = volume.MountPoint() + '/' + item;
        const struct stat st = lstatOf(path);
        all[item] = {st.st_atim, st.st_mtim, volume.kind() == Kind::Ntfs ? crtimeOf(path) : 0};
    }
    return all;
}

bool TstVolumeTimes::build(const VolumeImage &volume)
{
    const QByteArray root = volume.MountPoint();
    for (const QByteArray &item : m_items) {
        const QByteArray path = root + '/' + item;
        // Made without a mode of their own: fusefat refuses chmod.
        if (item.endsWith(".jpg") ? !QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly)
                                  : ::mkdir(path.constData(), 0755) != 0)
            return false;
    }
    // Deepest first, so making the items no longer moves a folder's dates.
    for (qsizetype i = m_items.size(); i-- > 0;) {
        const struct timespec t[2] = {{OldAtime + i * 2, 0}, {OldMtime + i * 2, 0}};
        if (::utimensat(AT_FDCWD, QByteArray(root + '/' + m_items[i]).constData(), t, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    }
    return true;
}

void TstVolumeTimes::keptTimesAreReportedAndUndone_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Source>("source");
    QTest::addColumn<Which>("which");
    // Whether the items fail: fusefat keeps no access time of its own (it
    // reads as the modification time), so a creation date that differs from
    // the modification date is not kept there.
    QTest::addColumn<bool>("fails");
    const QList<std::pair<const char *, Kind>> kinds = {
        {"FAT", Kind::Fat}, {"exFAT", Kind::Exfat}, {"NTFS", Kind::Ntfs}, {"ext4 small inodes", Kind::Ext4SmallInodes}};
    const QList<std::pair<const char *, Source>> sources = {
        {"now", Source::Now}, {"date", Source::Date}, {"random", Source::Random}, {"reference", Source::Reference}};
    const QList<std::pair<const char *, Which>> whiches = {
        {"both", Which::Both}, {"creation", Which::Creation}, {"modification", Which::Modification}};
    for (const auto &[kindName, kind] : kinds) {
        for (const auto &[sourceName, source] : sources) {
            for (const auto &[whichName, which] : whiches) {
                const bool fails = kind == Kind::Fat
                    && (which == Which::Creation || (which == Which::Both && source == Source::Reference));
                QTest::addRow("%s, %s, %s", kindName, sourceName, whichName) << kind << source << which << fails;
            }
        }
    }
}

void TstVolumeTimes::keptTimesAreReportedAndUndone()
{
    QFETCH(Kind, kind);
    QFETCH(Source, source);
    QFETCH(Which, which);
    QFETCH(bool, fails);
    const ClockAndDraws seams;
    VolumeImage volume(kind, kind == Kind::Ntfs ? 16 : 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    QVERIFY(build(volume));
    // What the volume keeps of the old times, as a card put back shows them.
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const std::map<QByteArray, Times> before = read(volume);

    TouchEngine e;
    e.prefCreation = which != Which::Modification;
    e.prefModified = which != Which::Creation;
    switch (source) {
    case Source::Now:
        Clock::SetInstantFunction([] { return NowInstant; });
        e.prefCurrent = true;
        break;
    case Source::Date:
        e.prefFixed = true;
        e.prefFixedTimes[0] = e.prefFixedTimes[1] = GivenDate;
        break;
    case Source::Random:
        Clock::SetInstantFunction([] { return NowInstant; });
        RandomSource::SetDrawFunction(RandomSource::Seeded(20240305));
        e.prefAnyWay = true;
        break;
    case Source::Reference: {
        // Times with nanoseconds, from a file on the local disk.
        const QByteArray reference = enc(m_local->filePath(u"reference"_qs));
        QVERIFY(makeFile(reference) || QFile::exists(QFile::decodeName(reference)));
        const struct timespec t[2] = {ReferenceAtime, ReferenceMtime};
        QCOMPARE(::utimensat(AT_FDCWD, reference.constData(), t, 0), 0);
        const struct stat st = lstatOf(reference);
        e.prefFixed = true;
        e.prefFixedTimes[0] = st.st_atim;
        e.prefFixedTimes[1] = st.st_mtim;
        break;
    }
    }
    // What the run reports of each item: the times it gave.
    std::map<QByteArray, Times> reported;
    QByteArray row;
    e.SetItemHook([&](const QByteArray &inside, const struct stat &, const struct timespec times[2],
                      const CreationDate::Change *creation) {
        const QByteArray item = inside.isEmpty() ? row : row + '/' + inside;
        Times &t = reported[item];
        t.atime = times[0];
        t.mtime = times[1];
        t.crtime = creation ? creation->newTicks : 0;
    });
    TouchOutcome outcome;
    e.SetFailureLog(&outcome);
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    const QList<QByteArray> rows = {volume.MountPoint() + "/tree", volume.MountPoint() + "/single.jpg"};
    QCOMPARE(journal.Start(rows, 0), 0);
    e.SetJournal(&journal);
    for (const QByteArray &path : rows) {
        row = path.mid(volume.MountPoint().size() + 1);
        e.TouchPath(QFile::decodeName(path));
    }
    e.ReleaseRowFolder();
    QCOMPARE(journal.End(false), 0);

    if (fails) {
        QCOMPARE(outcome.failureCount, qint64(m_items.size()));
        QVERIFY(reported.empty());
        for (const TouchFailure &f : std::as_const(outcome.failures))
            QVERIFY2(f.reason == u"the volume did not keep the new date"_qs, qPrintable(f.inside + u": " + f.reason));
    } else {
        QVERIFY2(outcome.failureCount == 0,
                 qPrintable(outcome.failures.isEmpty() ? QString() : outcome.failures.first().inside + u": " + outcome.failures.first().reason));
        QCOMPARE(reported.size(), size_t(m_items.size()));
    }

    // The card taken out and put back: each item has what the run reported,
    // and the dates not chosen are as they were.
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const std::map<QByteArray, Times> after = read(volume);
    for (const QByteArray &item : std::as_const(m_items)) {
        const Times &was = before.at(item);
        const Times &is = after.at(item);
        if (fails) {
            QVERIFY2(same(is, was), qPrintable(item + u": " + show(was) + u" -> " + show(is)));
            continue;
        }
        const Times &given = reported.at(item);
        if (e.prefModified)
            QVERIFY2(sameTime(is.mtime, given.mtime), qPrintable(item + u": " + show(given) + u" reported, " + show(is) + u" kept"));
        else
            QVERIFY2(sameTime(is.mtime, was.mtime), qPrintable(item + u": " + show(was) + u" -> " + show(is)));
        if (kind == Kind::Ntfs) {
            // The creation date in its attribute; the access time left alone.
            QCOMPARE(is.crtime, e.prefCreation ? given.crtime : was.crtime);
            if (e.prefCreation)
                QVERIFY(given.crtime != 0);
        } else if (e.prefCreation) {
            QVERIFY2(sameTime(is.atime, given.atime), qPrintable(item + u": " + show(given) + u" reported, " + show(is) + u" kept"));
        }
        // On the step the volume keeps: no fraction where it keeps none.
        if (kind != Kind::Ntfs && e.prefModified)
            QVERIFY2(is.mtime.tv_nsec == 0, qPrintable(item + u": " + show(is)));
        if (kind == Kind::Fat && e.prefModified)
            QVERIFY2(is.mtime.tv_sec % 2 == 0, qPrintable(item + u": " + show(is)));
    }

    // Undo: every item back to the nanosecond, also after another remount.
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.changed, 0);
    QCOMPARE(result.failed, 0);
    QCOMPARE(result.gone, 0);
    QCOMPARE(result.restored, fails ? 0 : qint64(m_items.size()));
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const std::map<QByteArray, Times> undone = read(volume);
    for (const QByteArray &item : std::as_const(m_items)) {
        const Times &was = before.at(item);
        const Times &is = undone.at(item);
        if (kind == Kind::Ntfs) {
            // Listing a folder moves its access time on ntfs-3g: the dates
            // that count are the creation and modification dates.
            QVERIFY2(is.crtime == was.crtime && sameTime(is.mtime, was.mtime), qPrintable(item + u": " + show(was) + u" -> " + show(is)));
            if (!item.endsWith("tree") && !item.endsWith("sub"))
                QVERIFY2(sameTime(is.atime, was.atime), qPrintable(item + u": " + show(was) + u" -> " + show(is)));
        } else {
            QVERIFY2(same(is, was), qPrintable(item + u": " + show(was) + u" -> " + show(is)));
        }
    }
}

void TstVolumeTimes::dateOutsideTheVolumeIsRefused_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("reason");
    const QString dos = u"this volume keeps dates from 1980 to 2107"_qs;
    QTest::newRow("FAT, 1975") << Kind::Fat << qint64(157766400) << dos;      // 1975-01-01
    QTest::newRow("FAT, 2110") << Kind::Fat << qint64(4418064000) << dos;     // 2110-01-01
    QTest::newRow("exFAT, 1975") << Kind::Exfat << qint64(157766400) << dos;
    QTest::newRow("exFAT, 2110") << Kind::Exfat << qint64(4418064000) << dos;
    QTest::newRow("ext4 small inodes, 2040") << Kind::Ext4SmallInodes << qint64(2208988800) // 2040-01-01
                                             << u"this volume keeps dates from 1902 to 2037"_qs;
    QTest::newRow("ext4 small inodes, 1850") << Kind::Ext4SmallInodes << qint64(-3786825600) // 1850-01-01
                                             << u"this volume keeps dates from 1902 to 2037"_qs;
}

void TstVolumeTimes::dateOutsideTheVolumeIsRefused()
{
    QFETCH(Kind, kind);
    QFETCH(qint64, seconds);
    QFETCH(QString, reason);
    VolumeImage volume(kind, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    QVERIFY(build(volume));
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const std::map<QByteArray, Times> before = read(volume);

    for (const bool modifiedOnly : {false, true}) {
        TouchEngine e;
        e.prefCreation = !modifiedOnly;
        e.prefModified = true;
        e.prefFixed = true;
        e.prefFixedTimes[0] = e.prefFixedTimes[1] = {time_t(seconds), 0};
        TouchOutcome outcome;
        e.SetFailureLog(&outcome);
        QCOMPARE(e.TouchPath(QFile::decodeName(volume.MountPoint() + "/tree")), TouchEngine::RowResult::Failed);
        QCOMPARE(e.TouchPath(QFile::decodeName(volume.MountPoint() + "/single.jpg")), TouchEngine::RowResult::Failed);
        e.ReleaseRowFolder();
        QCOMPARE(outcome.failureCount, qint64(m_items.size()));
        for (const TouchFailure &f : std::as_const(outcome.failures)) {
            QCOMPARE(f.reason, reason);
            QCOMPARE(f.step, TouchStep::SetTimes);
        }

        // A dry run says the same and changes nothing either.
        TouchEngine dry;
        dry.dryRun = true;
        dry.prefModified = true;
        dry.prefFixed = true;
        dry.prefFixedTimes[1] = {time_t(seconds), 0};
        TouchOutcome dryOutcome;
        dry.SetFailureLog(&dryOutcome);
        QCOMPARE(dry.TouchPath(QFile::decodeName(volume.MountPoint() + "/single.jpg")), TouchEngine::RowResult::Failed);
        QCOMPARE(dryOutcome.failureCount, qint64(1));
        QCOMPARE(dryOutcome.failures.first().reason, reason);
    }
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const std::map<QByteArray, Times> after = read(volume);
    for (const QByteArray &item : std::as_const(m_items))
        QVERIFY2(same(after.at(item), before.at(item)), qPrintable(item + u": " + show(before.at(item)) + u" -> " + show(after.at(item))));
}

void TstVolumeTimes::hardLinkedFileTouchedTwiceIsUndone_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("ext4 small inodes") << Kind::Ext4SmallInodes; // walked in batches, read back
    QTest::newRow("NTFS") << Kind::Ntfs;                         // many requests in flight, 100 ns
}

void TstVolumeTimes::hardLinkedFileTouchedTwiceIsUndone()
{
    // A file with two names, touched under both in one row and again as a
    // row of its own: each time its volume keeps less than was asked, and
    // Undo gives it the times it had before the first.
    QFETCH(Kind, kind);
    VolumeImage volume(kind, kind == Kind::Ntfs ? 16 : 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray root = volume.MountPoint();
    const QByteArray tree = root + "/tree", a = root + "/tree/a.jpg", b = root + "/tree/b.jpg";
    QCOMPARE(::mkdir(tree.constData(), 0755), 0);
    QVERIFY(QFile(QFile::decodeName(root + "/tree/a.jpg")).open(QIODevice::WriteOnly));
    QCOMPARE(::link(a.constData(), b.constData()), 0);
    const struct timespec old[2] = {{OldAtime, 0}, {OldMtime, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, a.constData(), old, 0), 0);
    QCOMPARE(::utimensat(AT_FDCWD, tree.constData(), old, 0), 0);
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const struct stat before = lstatOf(root + "/tree/a.jpg");

    TouchEngine e;
    e.prefModified = true;
    e.prefFixed = true;
    e.prefFixedTimes[1] = GivenDate;
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    const QList<QByteArray> rows = {root + "/tree", root + "/tree/a.jpg"};
    QCOMPARE(journal.Start(rows, 0), 0);
    e.SetJournal(&journal);
    for (const QByteArray &path : rows) {
        QCOMPARE(e.TouchPath(QFile::decodeName(path)), TouchEngine::RowResult::Touched);
        e.prefFixedTimes[1].tv_sec += 3600; // the second row gives another date
    }
    e.ReleaseRowFolder();
    QCOMPARE(journal.End(false), 0);
    const struct stat touched = lstatOf(root + "/tree/a.jpg");
    QCOMPARE(touched.st_mtim.tv_sec, GivenDate.tv_sec + 3600);
    QVERIFY(touched.st_mtim.tv_nsec != GivenDate.tv_nsec);

    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.changed, 0);
    QCOMPARE(result.failed, 0);
    QVERIFY(result.restored >= 3);
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    QVERIFY2(sameTime(lstatOf(root + "/tree/a.jpg").st_mtim, before.st_mtim), qPrintable(showTime(lstatOf(root + "/tree/a.jpg").st_mtim)));
    QVERIFY(sameTime(lstatOf(root + "/tree").st_mtim, old[1]));
}

void TstVolumeTimes::commandLineShowsWhatTheCardKept()
{
    VolumeImage volume(Kind::Fat, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    QVERIFY(build(volume));
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    const std::map<QByteArray, Times> before = read(volume);
    auto cli = [&](const QStringList &arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TZ"_qs, u"UTC"_qs);
        env.insert(u"XDG_STATE_HOME"_qs, m_local->filePath(u"cli-state"_qs));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(volume.MountPath());
        p.start(QStringLiteral(STAMPWRIGHT_CLI), arguments);
        const bool finished = p.waitForFinished(60000);
        const QByteArray out = p.readAllStandardOutput();
        return std::make_tuple(finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out,
                               p.readAllStandardError());
    };
    auto modifiedAfter = [](const QByteArray &line) {
        return QJsonDocument::fromJson(line).object()[u"modification"_qs].toObject()[u"after"_qs].toString();
    };
    // The dry run shows the date as the card would keep it, the run as it kept it: in 2 s.
    for (const QString &how : {u"--dry-run"_qs, u"--verbose"_qs}) {
        const QStringList arguments = {how, u"--json"_qs, u"-m"_qs, u"-d"_qs, u"2019-08-07T06:05:43.987654321Z"_qs, u"single.jpg"_qs};
        const auto [status, out, err] = cli(arguments);
        QVERIFY2(status == 0, err.constData());
        QCOMPARE(modifiedAfter(out.trimmed()), u"2019-08-07T06:05:42+00:00"_qs);
    }
    QCOMPARE(lstatOf(volume.MountPoint() + "/single.jpg").st_mtim.tv_sec, time_t(1565157942));
    // A date the card cannot keep fails the item, which keeps its dates.
    const auto [refused, refusedOut, refusedErr] = cli({u"-m"_qs, u"-d"_qs, u"1975-01-01"_qs, u"single.jpg"_qs});
    QVERIFY(refused != 0);
    QVERIFY2(refusedErr.contains("this volume keeps dates from 1980 to 2107"), refusedErr.constData());
    QCOMPARE(lstatOf(volume.MountPoint() + "/single.jpg").st_mtim.tv_sec, time_t(1565157942));
    // Undo takes the run that changed it: back to the old date.
    const auto [undone, undoOut, undoErr] = cli({u"--undo"_qs});
    QVERIFY2(undone == 0, undoErr.constData());
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    QVERIFY(same(read(volume).at("single.jpg"), before.at("single.jpg")));
}

void TstVolumeTimes::crashBeforeTheKeptTimesLeavesItemsAlone()
{
    // A run that ends between an item's change and the record of what the
    // volume kept: Undo finds another time than the one asked for and
    // leaves the item alone, as changed since; nothing is overwritten.
    VolumeImage volume(Kind::Ext4SmallInodes, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray file = volume.MountPoint() + "/photo.jpg";
    QVERIFY(makeFile(file));
    const struct timespec old[2] = {{OldAtime, 0}, {OldMtime, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, file.constData(), old, 0), 0);
    const struct timespec asked[2] = {{0, UTIME_OMIT}, GivenDate};
    const struct timespec kept[2] = {{0, UTIME_OMIT}, {GivenDate.tv_sec, 0}};
    QByteArray path;
    {
        RunJournal journal;
        QCOMPARE(journal.Create(), 0);
        QCOMPARE(journal.Start({file}, 0), 0);
        QCOMPARE(journal.Row(file), 0);
        QCOMPARE(journal.Item(AT_FDCWD, file.constData(), nullptr, asked), 0);
        QCOMPARE(::utimensat(AT_FDCWD, file.constData(), kept, 0), 0);
        path = journal.Path();
        // No amendment, no end: the run died here.
    }
    const RunJournal::RestoreResult result = RunRestore::Restore(path);
    QCOMPARE(result.restored, 0);
    QCOMPARE(result.changed, 1);
    QVERIFY(sameTime(lstatOf(file).st_mtim, kept[1]));

    // With the amendment the same run is undone.
    QCOMPARE(::utimensat(AT_FDCWD, file.constData(), old, 0), 0);
    RunJournal amended;
    QCOMPARE(amended.Create(), 0);
    QCOMPARE(amended.Start({file}, 0), 0);
    QCOMPARE(amended.Row(file), 0);
    QCOMPARE(amended.Item(AT_FDCWD, file.constData(), nullptr, asked), 0);
    QCOMPARE(::utimensat(AT_FDCWD, file.constData(), kept, 0), 0);
    QCOMPARE(amended.Kept(amended.LastItem(), kept), 0);
    QCOMPARE(amended.End(false), 0);
    const RunJournal::RestoreResult undone = RunRestore::Restore(amended.Path());
    QCOMPARE(undone.restored, 1);
    QCOMPARE(undone.changed, 0);
    QVERIFY(sameTime(lstatOf(file).st_mtim, old[1]));
}

void TstVolumeTimes::nowInTheRepeatedHour()
{
    // 2026-10-25 in Berlin: 02:30 comes twice. The clock stands at the
    // second one (01:30 UTC, 02:30 CET); the first is an hour earlier.
    const ClockAndDraws seams;
    const struct timespec second = {1792891800, 250000000};
    Clock::SetInstantFunction([second] { return second; });
    DateTime::SetTimeZone("Europe/Berlin");
    struct Zone {
        ~Zone() { DateTime::SetTimeZone("UTC"); }
    } zone;
    const QByteArray file = enc(m_local->filePath(u"now.txt"_qs));
    QVERIFY(makeFile(file) || QFile::exists(QFile::decodeName(file)));
    TouchEngine e;
    e.prefCurrent = true;
    e.prefCreation = true;
    e.prefModified = true;
    QCOMPARE(e.TouchPath(QFile::decodeName(file)), TouchEngine::RowResult::Touched);
    const struct stat st = lstatOf(file);
    QVERIFY2(sameTime(st.st_mtim, second), qPrintable(showTime(st.st_mtim)));
    QVERIFY2(sameTime(st.st_atim, second), qPrintable(showTime(st.st_atim)));
}

void TstVolumeTimes::driverIgnoringAnOmittedTimeIsFound()
{
    // fusefat taken for a volume nothing is known of: the modification time
    // alone is ignored, tried again with the access time as it is, kept.
    VolumeImage volume(Kind::Fat, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray file = volume.MountPoint() + "/photo.jpg";
    QVERIFY(QFile(QFile::decodeName(file)).open(QIODevice::WriteOnly));
    const struct timespec old[2] = {{OldMtime, 0}, {OldMtime, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, file.constData(), old, 0), 0);
    const VolumeTimes::Rules unknown;
    QVERIFY(!unknown.fillOmitted);
    struct timespec times[2] = {{0, UTIME_OMIT}, GivenDate};
    bool amended = false;
    VolumeTimes::NotKept why;
    QCOMPARE(VolumeTimes::Set(unknown, AT_FDCWD, file.constData(), -1, nullptr, times, amended, why), 0);
    QVERIFY(amended);
    QCOMPARE(times[1].tv_sec, GivenDate.tv_sec - 1); // kept in 2 s
    QCOMPARE(times[1].tv_nsec, 0L);
    QVERIFY(sameTime(lstatOf(file).st_mtim, times[1]));

    // A year it wraps is not kept: the old times come back.
    struct timespec wrapped[2] = {{0, UTIME_OMIT}, {157766400, 0}}; // 1975
    QCOMPARE(VolumeTimes::Set(unknown, AT_FDCWD, file.constData(), -1, nullptr, wrapped, amended, why), EIO);
    QCOMPARE(why.reason, u"the volume did not keep the new date"_qs);
    QVERIFY(sameTime(lstatOf(file).st_mtim, times[1]));
}

void TstVolumeTimes::rulesByType_data()
{
    QTest::addColumn<long>("type");
    QTest::addColumn<QByteArray>("mountType");
    QTest::addColumn<bool>("ntfs");
    QTest::addColumn<bool>("ctimeNanoseconds");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<qint64>("modifiedStep");
    // Nothing read back where nothing can differ.
    QTest::newRow("ext4, large inodes") << 0xEF53L << QByteArray() << false << true << false << qint64(1);
    QTest::newRow("XFS") << 0x58465342L << QByteArray() << false << false << false << qint64(1);
    QTest::newRow("Btrfs") << 0x9123683EL << QByteArray() << false << false << false << qint64(1);
    QTest::newRow("tmpfs") << 0x01021994L << QByteArray() << false << false << false << qint64(1);
    QTest::newRow("ext4, small inodes") << 0xEF53L << QByteArray() << false << false << true << qint64(1000000000);
    QTest::newRow("fusefat") << 0x65735546L << QByteArray("fuse.fusefat") << false << false << true << qint64(2000000000);
    QTest::newRow("exfat-fuse") << 0x65735546L << QByteArray("fuseblk") << false << false << true << qint64(1000000000);
    QTest::newRow("ntfs-3g") << 0x65735546L << QByteArray("fuseblk") << true << false << true << qint64(100);
    QTest::newRow("SMB") << 0xFE534D42L << QByteArray() << false << true << true << qint64(100);
    QTest::newRow("sshfs") << 0x65735546L << QByteArray("fuse.sshfs") << false << true << true << qint64(1);
}

void TstVolumeTimes::rulesByType()
{
    QFETCH(long, type);
    QFETCH(QByteArray, mountType);
    QFETCH(bool, ntfs);
    QFETCH(bool, ctimeNanoseconds);
    QFETCH(bool, readBack);
    QFETCH(qint64, modifiedStep);
    const VolumeTimes::Rules rules = VolumeTimes::RulesOf(type, mountType, ntfs, ctimeNanoseconds);
    QCOMPARE(rules.readBack, readBack);
    QCOMPARE(rules.step[1], modifiedStep);
}

QTEST_GUILESS_MAIN(TstVolumeTimes)
#include "tst_volumetimes.moc"
