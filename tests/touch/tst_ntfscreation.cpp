/*
 * Tests, on an NTFS image made with mkntfs and mounted through ntfs-3g, that a touch run with the
 * creation option writes the creation date ntfs-3g exposes as the system.ntfs_crtime extended
 * attribute, keeps access times and link targets as they were, and that the run's journal gives
 * the old dates back. Helpers read and write that attribute as eight little-endian bytes of ticks
 * and compare them with ticks worked out here from a timespec. initTestCase mounts the volume once
 * (or skips the class), init gives each test function a fresh folder on it and points
 * XDG_STATE_HOME at a temporary folder for the journals, and cleanup removes the folder. Each test
 * builds items with distinct old dates, drives TouchEngine with a RunJournal or runs the
 * command-line program, and compares dates before the run, after it and after RunRestore.
 */
#include "tests/common/ScopedTouchSeams.h"
#include "tests/common/VolumeImages.h"
#include "tests/touch/TouchTestSupport.h"

#include "platform/DateTime.h"
#include "touch/RunRestore.h"
#include "touch/RunJournal.h"
#include "touch/TouchEngine.h"
#include "touch/TouchOutcome.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <map>
#include <memory>
#include <sys/mount.h>
#include <sys/xattr.h>

using namespace TouchTest;

namespace {

// The one date every test here sets; expected ticks and times are derived from it through
// ToTimespec, so they always match what the engine was given.
const DateTime NewDate = DateTime::FromParts(2009, 12, 24, 18, 30, 47);

// The ticks ntfs-3g keeps for a file time, worked out here on their own.
quint64 ticksOf(const struct timespec &t)
{
    // Ticks are 100 ns steps since 1601-01-01, and 11644473600 is the number of seconds from then
    // to 1970-01-01. For example, tv_sec 0 and tv_nsec 250 give 11644473600 * 10000000 + 2; the
    // integer division drops nanoseconds below 100.
    return quint64(qint64(t.tv_sec) + 11644473600LL) * 10000000ULL + quint64(t.tv_nsec / 100);
}

// The creation date ntfs-3g reports for the item itself (links not followed);
// 0 when it cannot be read.
quint64 crtimeOf(const QByteArray &path)
{
    unsigned char bytes[8];
    // The l-variant reads the attribute of a symbolic link itself. A read that fails or returns
    // fewer than eight bytes yields 0.
    if (::lgetxattr(path.constData(), "system.ntfs_crtime", bytes, sizeof bytes) != sizeof bytes)
        return 0;
    return qFromLittleEndian<quint64>(bytes);
}

// Writes the ticks as eight little-endian bytes to the item itself, links not followed; flags 0
// create or replace the attribute, and the result is true only when the call succeeds.
bool setCrtime(const QByteArray &path, quint64 ticks)
{
    unsigned char bytes[8];
    qToLittleEndian(ticks, bytes);
    return ::lsetxattr(path.constData(), "system.ntfs_crtime", bytes, sizeof bytes, 0) == 0;
}

// The three dates compared before and after a run or restore; crtime stays 0 when the attribute
// could not be read.
struct ItemTimes {
    quint64 crtime = 0;
    struct timespec atime {};
    struct timespec mtime {};
};

ItemTimes datesOf(const QByteArray &path)
{
    // lstat, so a link reports its own access and modification times rather than its target's.
    const struct stat st = lstatOf(path);
    return {crtimeOf(path), st.st_atim, st.st_mtim};
}

} // namespace

// Real creation dates on a real NTFS volume: an image made with mkntfs and
// mounted with ntfs-3g below a folder of the local disk.
class TstNtfsCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Mounts the volume and records the folders that every test function builds on.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void runSetsCreationDatesAndRestoreGivesThemBack_data();
    void runSetsCreationDatesAndRestoreGivesThemBack();
    void changedSinceIsLeftAlone();
    void failureToSetFailsTheItem();
    void walkAcrossVolumes();
    void commandLineShowsAndSetsCreationDates();

private:
    // A path inside this test's own folder on the NTFS volume.
    QByteArray onNtfs(const char *relative = "") const
    {
        // An empty relative path gives the case folder itself, with no trailing slash; "tree/a"
        // gives the case folder followed by "/tree/a".
        return m_case + (relative[0] ? "/" : "") + relative;
    }
    // Items with distinct old creation, access and modification dates.
    void build(const QList<QByteArray> &folders, const QList<QByteArray> &files, const QList<QPair<QByteArray, QByteArray>> &links);
    std::map<QByteArray, ItemTimes> datesOfAll(const QList<QByteArray> &paths) const;

    // Mounted once for the whole class by initTestCase and unmounted by cleanupTestCase.
    VolumeImage m_volume {VolumeImage::Kind::Ntfs, 16};
    std::unique_ptr<QTemporaryDir> m_dir; // the journals
    QByteArray m_local; // a local folder holding the mount point
    QByteArray m_mount;
    // The current test function's own folder on the volume, set anew by init.
    QByteArray m_case;
};

void TstNtfsCreation::initTestCase()
{
    // When the image cannot be mounted this skips every test, so nothing below runs against a
    // missing mount.
    MOUNT_VOLUME_OR_SKIP(m_volume);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_local = m_volume.Holder();
    m_mount = m_volume.MountPoint();
}

void TstNtfsCreation::cleanupTestCase()
{
    // A failed unmount fails the test with the volume's own error text.
    QVERIFY2(m_volume.Unmount(), qPrintable(m_volume.Error()));
    m_dir.reset();
}

void TstNtfsCreation::init()
{
    // The counter lives for the whole process, so each test function and each data row gets case1,
    // case2 and so on; mkdir would fail on a name that already exists.
    static int n = 0;
    m_case = m_mount + "/case" + QByteArray::number(++n);
    QCOMPARE(::mkdir(m_case.constData(), 0755), 0);
    // Journals go to the temporary folder, and the command-line test points its child process at
    // the same place.
    qputenv("XDG_STATE_HOME", enc(m_dir->path()) + "/state");
}

void TstNtfsCreation::cleanup()
{
    // Removes everything the test made, so the next case starts on an empty folder.
    removeTree(m_case);
}

void TstNtfsCreation::build(const QList<QByteArray> &folders, const QList<QByteArray> &files,
                            const QList<QPair<QByteArray, QByteArray>> &links)
{
    for (const QByteArray &folder : folders)
        QVERIFY(::mkdir(onNtfs(folder.constData()).constData(), 0755) == 0);
    for (const QByteArray &file : files)
        QVERIFY(makeFile(onNtfs(file.constData())));
    for (const auto &[link, target] : links)
        QVERIFY(::symlink(target.constData(), onNtfs(link.constData()).constData()) == 0);
    // Deepest first, so making the items no longer changes a folder's dates.
    QList<QByteArray> all = folders + files;
    for (const auto &link : links)
        all.append(link.first);
    std::sort(all.begin(), all.end(), [](const QByteArray &a, const QByteArray &b) { return a.count('/') > b.count('/'); });
    // Each item gets its own dates: old rises by 1000 per item and the creation date lies
    // 500000000 seconds before it, so the first item gets old 1000001000 and a creation date at
    // 500001000 seconds.
    time_t old = 1000000000;
    for (const QByteArray &item : all) {
        old += 1000;
        const QByteArray path = onNtfs(item.constData());
        // The path in the message names the item whose attribute could not be set.
        QVERIFY2(setCrtime(path, ticksOf({old - 500000000, 0})), path.constData());
        QVERIFY2(setOldTimes(path, old, old + 100), path.constData());
    }
}

// Keyed by the relative name, so the before, after and restored maps are looked up with the same
// strings.
std::map<QByteArray, ItemTimes> TstNtfsCreation::datesOfAll(const QList<QByteArray> &paths) const
{
    std::map<QByteArray, ItemTimes> dates;
    for (const QByteArray &path : paths)
        dates[path] = datesOf(onNtfs(path.constData()));
    return dates;
}

void TstNtfsCreation::runSetsCreationDatesAndRestoreGivesThemBack_data()
{
    // Each row runs the same test, once with the creation date alone and once with the
    // modification date set as well.
    QTest::addColumn<bool>("modified");
    QTest::newRow("creation date only") << false;
    QTest::newRow("creation and modification dates") << true;
}

void TstNtfsCreation::runSetsCreationDatesAndRestoreGivesThemBack()
{
    QFETCH(bool, modified);
    const QList<QByteArray> folders = {"tree", "tree/sub", "tree/sub/deeper"};
    const QList<QByteArray> files = {"one.txt", "two.txt", "target.txt", "tree/a", "tree/sub/b", "tree/sub/deeper/c"};
    // The second link's target is relative to its own folder, so it points at tree/a.
    const QList<QPair<QByteArray, QByteArray>> links = {{"link", "target.txt"}, {"tree/sub/inner", "../a"}};
    build(folders, files, links);
    QList<QByteArray> touched = {"one.txt", "two.txt", "link", "tree", "tree/sub", "tree/sub/deeper", "tree/a",
                                 "tree/sub/b", "tree/sub/deeper/c", "tree/sub/inner"};
    // target.txt is not touched and is read only to show that the link to it was not followed.
    const auto before = datesOfAll(touched + QList<QByteArray> {"target.txt"});

    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    // Four rows, yet ten items are touched: the walk below tree reaches its two subfolders, three
    // files and the inner link.
    const QList<QByteArray> rows = {onNtfs("one.txt"), onNtfs("two.txt"), onNtfs("link"), onNtfs("tree")};
    QCOMPARE(journal.Start(rows, 0), 0);
    TouchEngine e;
    e.prefCreation = true;
    e.prefModified = modified;
    e.prefSpecific = true;
    e.prefSpecificDate = NewDate;
    e.SetJournal(&journal);
    TouchOutcome outcome;
    e.SetFailureLog(&outcome);
    for (const QByteArray &row : rows)
        QCOMPARE(e.TouchPath(QFile::decodeName(row)), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);
    QCOMPARE(outcome.failureCount, 0);

    const struct timespec date = NewDate.ToTimespec();
    const auto after = datesOfAll(touched + QList<QByteArray> {"target.txt"});
    for (const QByteArray &item : touched) {
        const ItemTimes &was = before.at(item);
        const ItemTimes &is = after.at(item);
        // Ticks are compared exactly, so the creation date must be NewDate to the 100 ns.
        QVERIFY2(is.crtime == ticksOf(date), item.constData());
        // The access time is left exactly as it was, folders' included.
        QVERIFY2(sameTime(is.atime, was.atime), qPrintable(item + ": " + showTime(was.atime) + " -> " + showTime(is.atime)));
        // The modification time must be NewDate only in the row that asks for it, and unchanged
        // otherwise.
        QVERIFY2(sameTime(is.mtime, modified ? date : was.mtime), item.constData());
    }
    // A link is never followed: its target keeps all its dates.
    QCOMPARE(after.at("target.txt").crtime, before.at("target.txt").crtime);
    QVERIFY(sameTime(after.at("target.txt").mtime, before.at("target.txt").mtime));

    const RunJournal::Summary summary = RunRestore::Read(journal.Path());
    // Every item touched is recorded once in the journal.
    QCOMPARE(summary.items, qint64(touched.size()));
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, qint64(touched.size()));
    // Nothing changed the items between the run and the restore, so every one is restored.
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    const auto restored = datesOfAll(touched);
    for (const QByteArray &item : touched) {
        const ItemTimes &was = before.at(item);
        const ItemTimes &is = restored.at(item);
        QVERIFY2(is.crtime == was.crtime, item.constData());
        QVERIFY2(sameTime(is.atime, was.atime), item.constData());
        QVERIFY2(sameTime(is.mtime, was.mtime), item.constData());
    }
}

void TstNtfsCreation::changedSinceIsLeftAlone()
{
    build({"tree"}, {"tree/kept", "tree/changed"}, {});
    const auto before = datesOfAll({"tree/kept", "tree/changed"});
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({onNtfs("tree")}, 0), 0);
    TouchEngine e;
    e.prefCreation = true;
    e.prefSpecific = true;
    e.prefSpecificDate = NewDate;
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(onNtfs("tree"))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);

    // Someone sets another creation date on one file after the run.
    const quint64 theirs = ticksOf({1300000000, 0});
    QVERIFY(setCrtime(onNtfs("tree/changed"), theirs));
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.changed, 1);
    // The folder's dates still match the run's, so it is restored together with tree/kept.
    QCOMPARE(result.restored, 2); // the folder and the other file
    QCOMPARE(crtimeOf(onNtfs("tree/changed")), theirs);
    QCOMPARE(crtimeOf(onNtfs("tree/kept")), before.at("tree/kept").crtime);
}

void TstNtfsCreation::failureToSetFailsTheItem()
{
    build({"tree"}, {"tree/ok", "tree/refused"}, {});
    const auto before = datesOfAll({"tree/ok", "tree/refused"});
    const ScopedFailures failures;
    // The injected EACCES makes the engine's creation-date step fail for this one file only.
    QVERIFY(failures.Inject(QFile::decodeName(onNtfs("tree/refused")), EACCES));
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({onNtfs("tree")}, 0), 0);
    TouchEngine e;
    e.prefCreation = true;
    e.prefSpecific = true;
    e.prefSpecificDate = NewDate;
    e.SetJournal(&journal);
    TouchOutcome outcome;
    e.SetFailureLog(&outcome);
    // One failed item makes the whole row Failed, even though tree/ok was touched.
    QCOMPARE(e.TouchPath(QFile::decodeName(onNtfs("tree"))), TouchEngine::RowResult::Failed);
    QCOMPARE(journal.End(false), 0);
    QCOMPARE(outcome.failureCount, 1);
    // The failure is reported by the item's name inside its row, by the step that failed and by
    // the error number.
    QCOMPARE(outcome.failures.at(0).inside, u"refused"_qs);
    QCOMPARE(outcome.failures.at(0).step, TouchStep::SetCreation);
    QCOMPARE(outcome.failures.at(0).error, EACCES);
    QCOMPARE(QByteArray(TouchStepText(TouchStep::SetCreation)), QByteArray("set the creation date"));
    const auto after = datesOfAll({"tree/ok", "tree/refused"});
    QCOMPARE(after.at("tree/refused").crtime, before.at("tree/refused").crtime);
    QVERIFY(sameTime(after.at("tree/refused").atime, before.at("tree/refused").atime));
    QCOMPARE(after.at("tree/ok").crtime, ticksOf(NewDate.ToTimespec()));

    // The refused item was written down but never changed: a restore
    // leaves it alone without counting it as changed since.
    failures.Clear();
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, 2); // the folder and "ok"
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(crtimeOf(onNtfs("tree/refused")), before.at("tree/refused").crtime);
    QCOMPARE(crtimeOf(onNtfs("tree/ok")), before.at("tree/ok").crtime);
}

void TstNtfsCreation::walkAcrossVolumes()
{
    // A local folder holding a file and the NTFS volume: the local file's
    // creation date is its access time, the volume's items get a real one.
    const QByteArray local = m_local + "/local.txt";
    QVERIFY(makeFile(local));
    // Gives the local file old dates, so a changed access time shows.
    QVERIFY(setOldTimes(local));
    build({}, {"file"}, {});
    const ItemTimes ntfsBefore = datesOf(onNtfs("file"));
    const struct stat localBefore = lstatOf(local);

    TouchEngine e;
    e.prefCreation = true;
    e.prefSpecific = true;
    e.prefSpecificDate = NewDate;
    TouchOutcome outcome;
    e.SetFailureLog(&outcome);
    // No journal here: the run covers the local folder, steps into the mounted volume below it and
    // still reports Touched.
    QCOMPARE(e.TouchPath(QFile::decodeName(m_local)), TouchEngine::RowResult::Touched);

    const struct timespec date = NewDate.ToTimespec();
    const struct stat localAfter = lstatOf(local);
    QVERIFY(sameTime(localAfter.st_atim, date));
    QVERIFY(sameTime(localAfter.st_mtim, localBefore.st_mtim));
    const ItemTimes ntfsAfter = datesOf(onNtfs("file"));
    QCOMPARE(ntfsAfter.crtime, ticksOf(date));
    QVERIFY(sameTime(ntfsAfter.atime, ntfsBefore.atime));
    QVERIFY(sameTime(ntfsAfter.mtime, ntfsBefore.mtime));
    ::unlink(local.constData());
}

void TstNtfsCreation::commandLineShowsAndSetsCreationDates()
{
    build({"tree"}, {"tree/a", "b.txt"}, {});
    const QList<QByteArray> items = {"tree", "tree/a", "b.txt"};
    const auto before = datesOfAll(items);
    std::map<QByteArray, struct timespec> changedBefore;
    for (const QByteArray &item : items)
        changedBefore[item] = lstatOf(onNtfs(item.constData())).st_ctim;

    // Runs the program with TZ set to UTC, so the date argument is read as UTC and printed with
    // +00:00, and with the same state folder, so --undo finds this run's journal. It returns the
    // exit code, or -1 when the program did not finish within 60 s or did not exit normally,
    // together with its output and error text.
    auto cli = [&](const QStringList &arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TZ"_qs, u"UTC"_qs);
        env.insert(u"XDG_STATE_HOME"_qs, m_dir->filePath(u"state"_qs));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QFile::decodeName(m_case));
        p.start(QStringLiteral(STAMPWRIGHT_CLI), arguments);
        const bool finished = p.waitForFinished(60000);
        const QByteArray out = p.readAllStandardOutput();
        return std::make_tuple(finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out,
                               p.readAllStandardError());
    };

    // A dry run shows where the creation date would go and changes no date;
    // the files' change times stay too (the volume is looked at, not tried).
    // ntfs-3g moves a folder's access time when it is listed: the dry run
    // puts it back, which the folder's change time shows.
    const auto [dryStatus, dryOut, dryErr] = cli({u"--dry-run"_qs, u"--json"_qs, u"-c"_qs, u"-d"_qs,
                                                  u"2009-12-24 18:30:47"_qs, u"tree"_qs, u"b.txt"_qs});
    QVERIFY2(dryStatus == 0, dryErr.constData());
    // One JSON line per item: tree, tree/a and b.txt.
    const QList<QByteArray> lines = dryOut.trimmed().split('\n');
    QCOMPARE(lines.size(), items.size());
    for (const QByteArray &line : lines) {
        const QJsonObject creation = QJsonDocument::fromJson(line).object()[u"creation"_qs].toObject();
        QVERIFY2(creation[u"stored_in"_qs].toString() == u"creation_time"_qs, line.constData());
        QVERIFY2(creation[u"after"_qs].toString() == u"2009-12-24T18:30:47+00:00"_qs, line.constData());
    }
    for (const QByteArray &item : items) {
        const ItemTimes now = datesOf(onNtfs(item.constData()));
        QVERIFY2(now.crtime == before.at(item).crtime, item.constData());
        QVERIFY2(sameTime(now.atime, before.at(item).atime) && sameTime(now.mtime, before.at(item).mtime), item.constData());
        // The folder is left out of the change-time check because putting its access time back
        // changes its change time.
        if (item != "tree")
            QVERIFY2(sameTime(lstatOf(onNtfs(item.constData())).st_ctim, changedBefore.at(item)), item.constData());
    }

    // The real run sets the real creation date and leaves the access time;
    // --undo gives the old creation dates back.
    const auto [status, out, err] = cli({u"-c"_qs, u"-d"_qs, u"2009-12-24 18:30:47"_qs, u"tree"_qs, u"b.txt"_qs});
    QVERIFY2(status == 0, err.constData());
    for (const QByteArray &item : items) {
        const ItemTimes now = datesOf(onNtfs(item.constData()));
        QVERIFY2(now.crtime == ticksOf({1261679447, 0}), item.constData()); // 2009-12-24 18:30:47 UTC
        QVERIFY2(sameTime(now.atime, before.at(item).atime), item.constData());
    }
    // --undo is given no path and takes the run the previous command wrote.
    const auto [undoStatus, undoOut, undoErr] = cli({u"--undo"_qs});
    QVERIFY2(undoStatus == 0, undoErr.constData());
    for (const QByteArray &item : items)
        QVERIFY2(datesOf(onNtfs(item.constData())).crtime == before.at(item).crtime, item.constData());
}

// A test main that runs without a GUI application.
QTEST_GUILESS_MAIN(TstNtfsCreation)
#include "tst_ntfscreation.moc"
