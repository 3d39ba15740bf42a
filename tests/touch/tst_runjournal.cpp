#include "tests/touch/TouchTestSupport.h"

#include "platform/DateTime.h"
#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"
#include "touch/RunJournal.h"
#include "touch/RunRestore.h"
#include "touch/JournalFolder.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "touch/JournalFormat.h"
#include "touch/JournalReplay.h"
#include "touch/JournaledRun.h"
#include "touch/RunLock.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "tests/common/VolumeImages.h"
#include "touch/TouchEngine.h"
#include "touch/TouchRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace TouchTest;
using Settings::Key;

namespace {

// The times and mode of every item below a folder, by path, links not followed.
using Snapshot = std::map<std::string, std::array<long long, 5>>;

void snapshotAt(int dirfd, const char *name, const std::string &path, Snapshot &out)
{
    struct stat st {};
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    out[path] = {st.st_atim.tv_sec, st.st_atim.tv_nsec, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_mode};
    if (!S_ISDIR(st.st_mode))
        return;
    // Read without setting the folder's access time, which is compared.
    const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOATIME | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir)
        return;
    while (const struct dirent *entry = ::readdir(dir)) {
        const std::string child = entry->d_name;
        if (child != "." && child != "..")
            snapshotAt(::dirfd(dir), child.c_str(), path + '/' + child, out);
    }
    ::closedir(dir);
}

Snapshot snapshot(const QByteArray &root)
{
    Snapshot result;
    snapshotAt(AT_FDCWD, root.constData(), {}, result);
    return result;
}

// Items with the times of neither snapshot entry.
int differing(const Snapshot &a, const Snapshot &b)
{
    int n = 0;
    for (const auto &[path, values] : a) {
        const auto it = b.find(path);
        n += it == b.end() || it->second != values;
    }
    return n + int(b.size() > a.size() ? b.size() - a.size() : 0);
}

// Distinct old times with nanoseconds for every item below a folder, links
// included, so a time given back to the wrong item shows.
void giveOldTimes(const QByteArray &root)
{
    static long n;
    n = 0;
    ::nftw(
        root.constData(),
        [](const char *p, const struct stat *, int, struct FTW *) {
            ++n;
            const struct timespec t[2] = {{900000000 + n * 1000, 100000000 + n}, {950000000 + n * 1000, 200000000 + n}};
            ::utimensat(AT_FDCWD, p, t, AT_SYMLINK_NOFOLLOW);
            return 0;
        },
        16, FTW_PHYS | FTW_DEPTH);
}

QByteArray readAll(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QByteArray &path, const QByteArray &data)
{
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A chain of folders "dir", `depth` deep, each holding a file "f", made
// relative to open folders since its paths outgrow PATH_MAX. Every item gets
// old times of its own.
bool buildChain(const QByteArray &root, int depth)
{
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level <= depth; ++level) {
        const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0 || ::close(file) != 0)
            return false;
        const struct timespec t[2] = {{800000000 + level, 1000 + level}, {810000000 + level, 2000 + level}};
        if (::utimensat(fd, "f", t, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (level == depth)
            break;
        if (::mkdirat(fd, "dir", 0755) != 0)
            return false;
        const int next = ::openat(fd, "dir", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const struct timespec d[2] = {{820000000 + level, 3000 + level}, {830000000 + level, 4000 + level}};
        ::close(fd);
        fd = next;
        if (fd < 0 || ::futimens(fd, d) != 0)
            return false;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The times of every item of such a chain, top down.
std::vector<long long> chainTimes(const QByteArray &root, int depth)
{
    std::vector<long long> times;
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level <= depth; ++level) {
        for (const char *name : {"f", "dir"}) {
            struct stat st {};
            if (level == depth && name[0] == 'd')
                break;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return {};
            times.insert(times.end(), {st.st_atim.tv_sec, st.st_atim.tv_nsec, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
        }
        const int next = level < depth ? ::openat(fd, "dir", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
    }
    return times;
}

const DateTime NewDate = DateTime::FromParts(2020, 2, 3, 4, 5);

void useSpecificDate(TouchEngine &e, bool creation = true)
{
    e.prefCreation = creation;
    e.prefModified = true;
    e.prefSpecific = true;
    e.prefSpecificDate = NewDate;
}


// A run over one row with a specific date, journaled as the window does:
// the journal's path, empty when making the journal or touching failed.
QByteArray touchJournaled(const QByteArray &row)
{
    RunJournal journal;
    if (journal.Create() != 0 || journal.Start({row}, 3) != 0)
        return {};
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    const bool touched = e.TouchPath(QFile::decodeName(row)) == TouchEngine::RowResult::Touched;
    return journal.End(false) == 0 && touched ? journal.Path() : QByteArray();
}
} // namespace

class TstRunJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void runThenRestore_data();
    void runThenRestore();
    void deepTreeThenRestore();
    void touchRunThenRestore();
    void tornLastRecord();
    void changedSinceAndGoneAreLeftAlone();
    void recordedButNeverChanged();
    void failedWriteStopsTheRun_data();
    void failedWriteStopsTheRun();
    void privateFolderAndFile();
    void unsafeFolderIsRefused();
    void oldestJournalsDropped();
    void interruptedRunGetsFolderModesBack();
    void restoreInsideTheOwnersClosedFolder();
    void failuresAndRestoreAreInTheHistory();
    void stoppedRestoreCanBeRunAgain();
    void itemInTwoRowsGetsItsFirstTimesBack();
    void largeFoldersStoppedAndRestored_data();
    void largeFoldersStoppedAndRestored();
    void runStillWritingIsLeftAlone();
    void restoreDecision_data();
    void restoreDecision();
    void readAfterTheRunDoesNotBlockUndo();
    void hardLinksGetTheirFirstTimesBack();
    void liveRunIsNeverPruned();
    void journalIsHeldBeforeItIsSeen();
    void undoTakesTheNewestRunThatChangedItems();
    void restoredInterruptedRunReadsRestored();
    void savedDuringTheRestoreIsLeftAlone();
    void longListOfRows();
    void journalOfAnEarlierVersionRestores();
    void settledJournalIsKnownByItsEnd();
    void partlyRestoredThenRestored_data();
    void partlyRestoredThenRestored();
    void goneForGoodSettlesTheRun();
    void runThatChangedNothingIsPassedOver_data();
    void runThatChangedNothingIsPassedOver();
    void killedRestoreGetsTheFolderModeBack();
    void clockSteppedBack();
    void runLockIsOneAtATime();
    void undoWithTheVolumeAway();

private:
    QByteArray data(const char *relative = "") const
    {
        return enc(m_dir->path()) + "/data" + (relative[0] ? "/" : "") + relative;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_state;
};

void TstRunJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_state = enc(m_dir->path()) + "/state";
    qputenv("XDG_STATE_HOME", m_state);
    QVERIFY(::mkdir(data().constData(), 0755) == 0);
}

void TstRunJournal::cleanup()
{
    if (m_dir)
        removeTree(enc(m_dir->path()));
    m_dir.reset();
}

void TstRunJournal::runThenRestore_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("creation");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("background");
    QTest::newRow("a file") << QByteArray("tree/plain.txt") << true << 1 << false;
    QTest::newRow("a link, not its target") << QByteArray("tree/link") << true << 1 << false;
    QTest::newRow("a tree with raw names, links and folders") << QByteArray("tree") << true << 10 << false;
    QTest::newRow("a tree, only modification dates") << QByteArray("tree") << false << 10 << false;
    // As the window writes it: the syncs on threads of their own.
    QTest::newRow("a tree, synced in the background") << QByteArray("tree") << true << 10 << true;
    QTest::newRow("a file, synced in the background") << QByteArray("tree/plain.txt") << true << 1 << true;
}

void TstRunJournal::runThenRestore()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, creation);
    QFETCH(int, items);
    QFETCH(bool, background);
    for (const char *folder : {"tree", "tree/sub", "tree/sub/deeper", "tree/sub/na\xefve\nname"})
        QVERIFY(::mkdir(data(folder).constData(), 0755) == 0);
    for (const char *file : {"tree/plain.txt", "tree/sub/caf\xe9.txt", "tree/sub/deeper/x", "tree/sub/na\xefve\nname/y"})
        QVERIFY(makeFile(data(file)));
    QVERIFY(::symlink("plain.txt", data("tree/link").constData()) == 0);
    QVERIFY(::symlink("/nowhere", data("tree/sub/dangling").constData()) == 0);
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    RunJournal journal;
    journal.SetSyncInBackground(background);
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data(row.constData())}, 3), 0);
    TouchEngine e;
    useSpecificDate(e, creation);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data(row.constData()))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);
    QCOMPARE(differing(before, snapshot(data())), items);

    const RunJournal::Summary summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.state, RunJournal::State::Done);
    QCOMPARE(summary.items, qint64(items));
    QCOMPARE(summary.rows, QList<QByteArray> {data(row.constData())});
    QCOMPARE(summary.options, 3u);

    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, qint64(items));
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(differing(before, snapshot(data())), 0);
}

void TstRunJournal::deepTreeThenRestore()
{
    // Beyond PATH_MAX, with far fewer descriptors than folders.
    const int depth = 1500;
    QVERIFY(buildChain(data(), depth));
    const std::vector<long long> before = chainTimes(data(), depth);
    QCOMPARE(before.size(), size_t(4 * (2 * depth + 1)));

    struct rlimit old {};
    ::getrlimit(RLIMIT_NOFILE, &old);
    struct rlimit low = old;
    low.rlim_cur = 256;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data()}, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    const TouchEngine::RowResult touched = e.TouchPath(QFile::decodeName(data()));
    QCOMPARE(journal.End(false), 0);
    const bool changed = chainTimes(data(), depth) != before;
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    ::setrlimit(RLIMIT_NOFILE, &old);

    QCOMPARE(touched, TouchEngine::RowResult::Touched);
    QVERIFY(changed);
    QCOMPARE(result.restored, qint64(2 * depth + 2)); // the row's folder too
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    std::vector<long long> after = chainTimes(data(), depth);
    QVERIFY(after == before);
}

void TstRunJournal::touchRunThenRestore()
{
    // The whole run over the rows of a list, as the window starts it.
    const ScopedUserFolders folders(m_dir->filePath(u"config"_qs), m_dir->filePath(u"docs"_qs));
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    Settings::WriteBool(Key::Remove, false);
    Settings::WriteBool(Key::Creation, true);
    Settings::WriteBool(Key::Modified, true);
    Settings::WriteInt(Key::What, 0);
    Settings::WriteInt(Key::How, 1);
    Settings::WriteText(Key::Date, u"24-12-2009"_qs);
    Settings::WriteText(Key::Time, u"18:30"_qs);
    QVERIFY(::mkdir(data("a").constData(), 0755) == 0);
    QVERIFY(makeFile(data("a/one")) && makeFile(data("two")));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    ItemListModel model;
    model.AddItem(FolderItem(QFile::decodeName(data("a"))));
    model.AddItem(FolderItem(QFile::decodeName(data("two"))));
    TouchRun run(model);
    JournaledRun journaled(run.Engine());
    QCOMPARE(journaled.Create(), 0);
    const RunJournal &journal = journaled.Journal();
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(false, nullptr, nullptr, &journaled);
    QCOMPARE(outcome.rowsTouched, 2);
    QCOMPARE(outcome.journalError, 0);
    QCOMPARE(differing(before, snapshot(data())), 3);

    const RunJournal::Summary summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.state, RunJournal::State::Done);
    QCOMPARE(summary.rows, (QList<QByteArray> {data("a"), data("two")}));
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, 3);
    QCOMPARE(differing(before, snapshot(data())), 0);
}

void TstRunJournal::tornLastRecord()
{
    // A run killed while writing its last record: records written by hand
    // in the order a run writes them, each change made after its record.
    const QList<QByteArray> files = {data("f1"), data("f2"), data("f3")};
    for (const QByteArray &f : files)
        QVERIFY(makeFile(f) && setOldTimes(f));
    const struct timespec given[2] = {{1500000000, 5}, {1600000000, 6}};
    auto writer = std::make_unique<RunJournal>();
    RunJournal &journal = *writer;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data()}, 3), 0);
    QCOMPARE(journal.Row(data()), 0);
    struct stat st = lstatOf(data());
    QCOMPARE(journal.EnterFolder("", st), 0);
    const int dirfd = ::open(data().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(dirfd >= 0);
    qint64 lastStart = 0;
    for (const char *name : {"f1", "f2", "f3"}) {
        lastStart = QFileInfo(QFile::decodeName(journal.Path())).size();
        QCOMPARE(journal.Item(dirfd, name, nullptr, given), 0);
        QVERIFY(::utimensat(dirfd, name, given, AT_SYMLINK_NOFOLLOW) == 0);
    }
    ::close(dirfd);
    // The run dies: its journal is no longer held.
    const QByteArray path = journal.Path();
    writer.reset();
    const QByteArray whole = readAll(path);
    QVERIFY(whole.size() > lastStart);

    for (qint64 cut = lastStart; cut < whole.size(); ++cut) {
        QVERIFY(writeAll(path, whole.left(cut)));
        const RunJournal::Summary summary = RunRestore::Read(path);
        QCOMPARE(summary.state, RunJournal::State::Interrupted);
        QCOMPARE(summary.items, 2);
        const RunJournal::RestoreResult result = RunRestore::Restore(path);
        QCOMPARE(result.restored, 2);
        QCOMPARE(result.changed + result.gone + result.failed, 0);
        QCOMPARE(lstatOf(files[0]).st_mtim.tv_nsec, 987654321);
        QCOMPARE(lstatOf(files[1]).st_mtim.tv_nsec, 987654321);
        QVERIFY(sameTime(lstatOf(files[2]).st_mtim, given[1]));
        for (const QByteArray &f : files.mid(0, 2))
            QVERIFY(::utimensat(AT_FDCWD, f.constData(), given, AT_SYMLINK_NOFOLLOW) == 0);
    }
    // Whole, all three come back; a flipped byte inside the last record
    // makes it torn as well.
    QByteArray flipped = whole;
    flipped[qsizetype(lastStart) + 12] = char(flipped[qsizetype(lastStart) + 12] ^ 0x40);
    QVERIFY(writeAll(path, flipped));
    QCOMPARE(RunRestore::Read(path).items, 2);
    QVERIFY(writeAll(path, whole));
    QCOMPARE(RunRestore::Restore(path).restored, 3);
    for (const QByteArray &f : files)
        QCOMPARE(lstatOf(f).st_mtim.tv_nsec, 987654321);
}

void TstRunJournal::changedSinceAndGoneAreLeftAlone()
{
    for (const char *f : {"edited", "removed", "replaced", "kept"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data()}, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data())), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);
    const struct stat keptOld = lstatOf(data());

    // Touched again by someone else, removed, and a new file in the place of one.
    const struct timespec later[2] = {{1700000000, 7}, {1700000000, 8}};
    QVERIFY(::utimensat(AT_FDCWD, data("edited").constData(), later, AT_SYMLINK_NOFOLLOW) == 0);
    QVERIFY(::unlink(data("removed").constData()) == 0);
    QVERIFY(::rename(data("replaced").constData(), data("moved").constData()) == 0);
    QVERIFY(makeFile(data("replaced")));
    QVERIFY(::utimensat(AT_FDCWD, data("replaced").constData(), later, AT_SYMLINK_NOFOLLOW) == 0);
    // Those changes gave the folder new times: put back the run's, so it counts as unchanged.
    const struct timespec runs[2] = {keptOld.st_atim, keptOld.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, data().constData(), runs, 0) == 0);

    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, 2); // "kept" and the folder
    QCOMPARE(result.changed, 1);
    QCOMPARE(result.gone, 2);
    QCOMPARE(result.failed, 0);
    QVERIFY(sameTime(lstatOf(data("edited")).st_mtim, later[1]));
    QVERIFY(sameTime(lstatOf(data("replaced")).st_mtim, later[1]));
    QVERIFY(!sameTime(lstatOf(data("kept")).st_mtim, NewDate.ToTimespec()));
    QVERIFY(sameTime(lstatOf(data("moved")).st_mtim, NewDate.ToTimespec()));
}

void TstRunJournal::recordedButNeverChanged()
{
    // Killed between the record and the change: the item is not counted as
    // changed since, and keeps its times.
    QVERIFY(makeFile(data("f")) && setOldTimes(data("f")));
    const struct stat before = lstatOf(data("f"));
    const struct timespec given[2] = {{1500000000, 5}, {1600000000, 6}};
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("f")}, 3), 0);
    QCOMPARE(journal.Row(data("f")), 0);
    QCOMPARE(journal.Item(AT_FDCWD, data("f").constData(), nullptr, given), 0);
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored + result.changed + result.gone + result.failed, 0);
    QVERIFY(sameTime(lstatOf(data("f")).st_mtim, before.st_mtim));
    QVERIFY(sameTime(lstatOf(data("f")).st_atim, before.st_atim));
}

void TstRunJournal::failedWriteStopsTheRun_data()
{
    QTest::addColumn<int>("after");
    QTest::newRow("the start record") << 0;
    QTest::newRow("the first row") << 1;
    QTest::newRow("entering the folder") << 2;
    QTest::newRow("the folder's own times") << 3;
    QTest::newRow("an item in the middle") << 6;
    QTest::newRow("deeper down") << 12;
}

void TstRunJournal::failedWriteStopsTheRun()
{
    QFETCH(int, after);
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(::mkdir(data("tree/sub").constData(), 0755) == 0);
    for (const char *f : {"tree/1", "tree/2", "tree/3", "tree/4", "tree/sub/5", "tree/sub/6", "tree/sub/7", "tree/sub/8", "last"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    const ScopedUserFolders folders(m_dir->filePath(u"config"_qs), m_dir->filePath(u"docs"_qs));
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    Settings::WriteBool(Key::Remove, false);
    Settings::WriteBool(Key::Creation, true);
    Settings::WriteBool(Key::Modified, true);
    Settings::WriteInt(Key::How, 1);
    ItemListModel model;
    model.AddItem(FolderItem(QFile::decodeName(data("tree"))));
    model.AddItem(FolderItem(QFile::decodeName(data("last"))));
    TouchRun run(model);
    JournaledRun journaled(run.Engine());
    QCOMPARE(journaled.Create(), 0);
    const RunJournal &journal = journaled.Journal();
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = [&] {
        const ScopedJournalWriteFailure diskFull(ENOSPC, after);
        return run.Run(false, nullptr, nullptr, &journaled);
    }();

    QCOMPARE(outcome.journalError, ENOSPC);
    QVERIFY(outcome.stopped);
    QVERIFY(outcome.rowsTouched < 2);
    // The row after the failure is never reached.
    QCOMPARE(lstatOf(data("last")).st_mtim.tv_nsec, before.at("/last")[3]);
    const int changed = differing(before, snapshot(data()));
    QVERIFY(changed <= std::max(0, after - 2));
    // Every change made is in the journal: restoring gives all back.
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, qint64(changed));
    QCOMPARE(differing(before, snapshot(data())), 0);
}

void TstRunJournal::privateFolderAndFile()
{
    // Even with a permissive umask and a folder someone made open to all.
    const mode_t oldMask = ::umask(0);
    QVERIFY(QDir().mkpath(QFile::decodeName(m_state + "/Brackenfold/Stampwright")));
    QVERIFY(::chmod(QByteArray(m_state + "/Brackenfold/Stampwright").constData(), 0777) == 0);
    RunJournal journal;
    const int rc = journal.Create();
    ::umask(oldMask);
    QCOMPARE(rc, 0);
    QCOMPARE(journal.Path().left(m_state.size() + 25), m_state + "/Brackenfold/Stampwright/");
    QCOMPARE(lstatOf(journal.Path()).st_mode & 07777, 0600u);
    QCOMPARE(lstatOf(m_state + "/Brackenfold/Stampwright").st_mode & 07777, 0700u);
    QCOMPARE(lstatOf(m_state + "/Brackenfold").st_mode & 07777, 0700u);

    // Without XDG_STATE_HOME, the state folder in the home folder.
    qunsetenv("XDG_STATE_HOME");
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", enc(m_dir->path()));
    const QByteArray folder = JournalFolder::Folder();
    qputenv("HOME", home);
    QCOMPARE(folder, enc(m_dir->path()) + "/.local/state/Brackenfold/Stampwright");
}

void TstRunJournal::unsafeFolderIsRefused()
{
    // A link in the place of the journals' folder leads elsewhere: refused.
    QVERIFY(QDir().mkpath(QFile::decodeName(m_state + "/Brackenfold")));
    QVERIFY(::mkdir(data("elsewhere").constData(), 0700) == 0);
    QVERIFY(::symlink(data("elsewhere").constData(), QByteArray(m_state + "/Brackenfold/Stampwright").constData()) == 0);
    {
        RunJournal journal;
        QVERIFY(journal.Create() != 0);
        QVERIFY(journal.Start({}, 0) != 0);
        QVERIFY(QDir(QFile::decodeName(data("elsewhere"))).isEmpty());
    }
    // A folder of another user.
    if (::geteuid() == 0) {
        QVERIFY(::unlink(QByteArray(m_state + "/Brackenfold/Stampwright").constData()) == 0);
        QVERIFY(::mkdir(QByteArray(m_state + "/Brackenfold/Stampwright").constData(), 0700) == 0);
        QVERIFY(::chown(QByteArray(m_state + "/Brackenfold/Stampwright").constData(), NobodyId, NobodyId) == 0);
        RunJournal journal;
        QCOMPARE(journal.Create(), EPERM);
    }
    // A run whose journal cannot be made touches nothing.
    QVERIFY(makeFile(data("item")) && setOldTimes(data("item")));
    RunJournal journal;
    QVERIFY(journal.Create() != 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("item"))), TouchEngine::RowResult::Failed);
    QCOMPARE(lstatOf(data("item")).st_mtim.tv_nsec, 987654321);
}

void TstRunJournal::oldestJournalsDropped()
{
    const QByteArray folder = m_state + "/Brackenfold/Stampwright";
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    // 120 old runs; four of them large (sparse) files of 200 MB.
    for (int i = 0; i < 120; ++i) {
        const QByteArray name = folder + "/run-" + QByteArray::number(1000 + i).rightJustified(20, '0') + "-1.journal";
        QVERIFY(makeFile(name, 0600));
        if (i >= 20 && i < 24)
            QVERIFY(::truncate(name.constData(), 200LL * 1024 * 1024) == 0);
    }
    QVERIFY(makeFile(folder + "/notes.txt", 0600));
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    const QList<QByteArray> kept = JournalFolder::Journals();
    // The oldest went first: 21 for the number of runs, then one more
    // large one for the size, leaving two of 200 MB.
    QCOMPARE(kept.size(), JournalFolder::KeptRuns - 1);
    QCOMPARE(kept.last(), journal.Path());
    QVERIFY(kept.first().contains("-00000000000000001022-"));
    QVERIFY(QFileInfo::exists(QFile::decodeName(folder + "/notes.txt")));
}

void TstRunJournal::interruptedRunGetsFolderModesBack()
{
    // Only a folder's owner who is not root has it opened for the walk.
    if (::geteuid() != 0)
        QSKIP("needs root to run the walk as another user");
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(::mkdir(data("tree/closed").constData(), 0755) == 0);
    QVERIFY(makeFile(data("tree/closed/a")) && makeFile(data("tree/closed/b")));
    QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
    QVERIFY(::chmod(data("tree/closed").constData(), 0100) == 0);

    // The run dies while inside the folder it opened.
    const int rc = runAsNobody([this] {
        RunJournal journal;
        if (journal.Create() != 0 || journal.Start({data("tree")}, 3) != 0)
            return 2;
        int yields = 0;
        const ScopedYieldHook hook([&] {
            if (++yields == 3)
                ::_exit(0);
        });
        TouchEngine e;
        useSpecificDate(e);
        e.SetJournal(&journal);
        e.TouchPath(QFile::decodeName(data("tree")));
        return 3;
    });
    QCOMPARE(rc, 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0500u);
    const QList<QByteArray> journals = JournalFolder::Journals();
    QCOMPARE(journals.size(), 1);
    const RunJournal::Summary summary = RunRestore::Read(journals.first());
    QCOMPARE(summary.state, RunJournal::State::Interrupted);
    QCOMPARE(summary.openFolders, 2);

    QCOMPARE(RunRestore::RecoverModes(), 1);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0100u);
    // Once only: a mode set since is the user's own.
    QVERIFY(::chmod(data("tree/closed").constData(), 0700) == 0);
    QCOMPARE(RunRestore::RecoverModes(), 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0700u);
    QCOMPARE(RunRestore::Read(journals.first()).state, RunJournal::State::Interrupted);
    // What the run touched before it died comes back.
    const RunJournal::RestoreResult result = RunRestore::Restore(journals.first());
    QVERIFY(result.restored >= 2);
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(RunRestore::Read(journals.first()).state, RunJournal::State::Restored);
    // Restored, it is settled: the next start leaves the folder as the user sets it.
    QVERIFY(::chmod(data("tree/closed").constData(), 0750) == 0);
    QCOMPARE(RunRestore::RecoverModes(), 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0750u);
}

void TstRunJournal::restoreInsideTheOwnersClosedFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the walk as another user");
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(::mkdir(data("tree/closed").constData(), 0755) == 0);
    QVERIFY(makeFile(data("tree/closed/a")) && makeFile(data("tree/closed/b")));
    QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
    QVERIFY(::chmod(data("tree/closed").constData(), 0000) == 0);
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    // The owner's folder without permissions is opened for the walk, and
    // again for the restore, and closed again after each.
    const int rc = runAsNobody([this] {
        RunJournal journal;
        if (journal.Create() != 0 || journal.Start({data("tree")}, 3) != 0)
            return 2;
        TouchEngine e;
        useSpecificDate(e);
        e.SetJournal(&journal);
        if (e.TouchPath(QFile::decodeName(data("tree"))) != TouchEngine::RowResult::Touched || journal.End(false) != 0)
            return 3;
        const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
        return result.restored == 4 && result.failed == 0 ? 0 : 4;
    });
    QCOMPARE(rc, 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0u);
    QCOMPARE(differing(before, snapshot(data())), 0);
}


void TstRunJournal::failuresAndRestoreAreInTheHistory()
{
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(makeFile(data("tree/a")) && makeFile(data("tree/b")));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("gone"), data("tree")}, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("gone"))), TouchEngine::RowResult::Missing);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("tree"))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(true), 0);

    RunJournal::Summary summary = RunRestore::Read(journal.Path());
    // What the journal kept of itself while it was written is what reading it gives.
    const RunJournal::Summary &own = journal.OwnSummary();
    QCOMPARE(own.state, summary.state);
    QCOMPARE(own.when, summary.when);
    QCOMPARE(own.options, summary.options);
    QCOMPARE(own.rows, summary.rows);
    QCOMPARE(own.items, summary.items);
    QCOMPARE(own.failureCount, summary.failureCount);
    QCOMPARE(own.failures.size(), summary.failures.size());
    QCOMPARE(own.failures.first().row, summary.failures.first().row);
    QCOMPARE(own.openFolders, summary.openFolders);
    QCOMPARE(summary.state, RunJournal::State::Stopped);
    QCOMPARE(summary.failureCount, 1);
    QCOMPARE(summary.failures.size(), 1);
    QCOMPARE(summary.failures.first().row, QFile::decodeName(data("gone")));
    QCOMPARE(summary.failures.first().error, ENOENT);
    QCOMPARE(summary.failures.first().step, TouchStep::Look);

    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, 3);
    QCOMPARE(differing(before, snapshot(data())), 0);
    summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.state, RunJournal::State::Restored);
    QCOMPARE(summary.restore.restored, 3);
    QVERIFY(summary.restoredWhen > 0);
    QCOMPARE(summary.failureCount, 1);
}

void TstRunJournal::stoppedRestoreCanBeRunAgain()
{
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    for (const char *file : {"tree/a", "tree/b", "tree/c", "tree/d"})
        QVERIFY(makeFile(data(file)));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    const QByteArray journalPath = touchJournaled(data("tree"));
    QVERIFY(!journalPath.isEmpty());

    int asked = 0;
    RunJournal::RestoreResult result = RunRestore::Restore(journalPath, [&] { return ++asked <= 2; });
    QVERIFY(result.stopped);
    QCOMPARE(result.restored, 2);
    QCOMPARE(RunRestore::Read(journalPath).state, RunJournal::State::Done);

    // What the first restore gave back is neither counted as changed nor touched again.
    result = RunRestore::Restore(journalPath);
    QVERIFY(!result.stopped);
    QCOMPARE(result.restored, 3);
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(differing(before, snapshot(data())), 0);
    QCOMPARE(RunRestore::Read(journalPath).state, RunJournal::State::Restored);
}

void TstRunJournal::itemInTwoRowsGetsItsFirstTimesBack()
{
    // A folder listed, and a file inside it listed too: the run touches the
    // file twice, each time to other dates.
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    for (const char *f : {"tree/a", "tree/b", "other"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("tree"), data("tree/b"), data("other")}, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("tree"))), TouchEngine::RowResult::Touched);
    e.prefSpecificDate = DateTime::FromParts(2019, 1, 2, 3, 4, 5);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("tree/b"))), TouchEngine::RowResult::Touched);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("other"))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);
    QCOMPARE(differing(before, snapshot(data())), 4);

    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(result.restored, 5); // the folder, a, b twice, other
    QCOMPARE(differing(before, snapshot(data())), 0);
}

void TstRunJournal::largeFoldersStoppedAndRestored_data()
{
    // Items are looked at ahead of their turn, by the run and by the restore:
    // folders of many files, with a folder among them, stopped in the middle.
    QTest::addColumn<int>("runStopsAfter");
    QTest::addColumn<int>("restoreStopsAfter");
    QTest::newRow("whole run, whole restore") << -1 << -1;
    QTest::newRow("run stopped in the first folder") << 300 << -1;
    QTest::newRow("run stopped in the second folder") << 850 << -1;
    QTest::newRow("restore stopped, then run again") << -1 << 555;
}

void TstRunJournal::largeFoldersStoppedAndRestored()
{
    QFETCH(int, runStopsAfter);
    QFETCH(int, restoreStopsAfter);
    for (const char *folder : {"tree", "tree/a", "tree/a/sub", "tree/b"})
        QVERIFY(::mkdir(data(folder).constData(), 0755) == 0);
    const auto files = [&](const char *folder, int n) {
        for (int i = 0; i < n; ++i) {
            if (!makeFile(data(folder) + "/f" + QByteArray::number(i)))
                return false;
        }
        return true;
    };
    QVERIFY(files("tree/a", 700) && files("tree/a/sub", 40) && files("tree/b", 300));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("tree")}, 3), 0);
    QCOMPARE(journal.Row(data("tree")), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    int touched = 0;
    e.SetItemHook([&](const QByteArray &, const struct stat &, const struct timespec *, const CreationDate::Change *) {
        ++touched;
    });
    e.SetStopCondition([&] { return runStopsAfter >= 0 && touched >= runStopsAfter; });
    e.WalkFolder(FolderItem(QFile::decodeName(data("tree"))));
    QCOMPARE(journal.End(runStopsAfter >= 0), 0);
    const int changedByRun = differing(before, snapshot(data()));
    if (runStopsAfter >= 0)
        QCOMPARE(changedByRun, runStopsAfter);
    else
        QCOMPARE(changedByRun, 1044);

    // Items the user changed since, and gone, across the folder's batches.
    const Snapshot afterRun = snapshot(data());
    const auto touchedByRun = [&](const char *f) {
        return afterRun.at(std::string("/") + f) != before.at(std::string("/") + f);
    };
    const struct timespec later[2] = {{1700000000, 7}, {1700000000, 8}};
    QSet<QByteArray> edited;
    for (const char *f : {"tree/a/f0", "tree/a/f299", "tree/a/f300", "tree/b/f150"}) {
        if (touchedByRun(f)) {
            QVERIFY(::utimensat(AT_FDCWD, data(f).constData(), later, AT_SYMLINK_NOFOLLOW) == 0);
            edited.insert(f);
        }
    }
    int gone = 0;
    for (const char *f : {"tree/a/f1", "tree/a/f511", "tree/a/f512", "tree/b/f299"}) {
        gone += touchedByRun(f);
        QVERIFY(::unlink(data(f).constData()) == 0);
    }
    // Removing files gave their folders new times: back to the run's.
    for (const char *folder : {"tree/a", "tree/b"}) {
        const auto &t = afterRun.at(std::string("/") + folder);
        const struct timespec times[2] = {{t[0], t[1]}, {t[2], t[3]}};
        QVERIFY(::utimensat(AT_FDCWD, data(folder).constData(), times, 0) == 0);
    }

    qint64 restoredFirst = 0;
    if (restoreStopsAfter >= 0) {
        int asked = 0;
        const RunJournal::RestoreResult first = RunRestore::Restore(journal.Path(), [&] { return ++asked <= restoreStopsAfter; });
        QVERIFY(first.stopped);
        QCOMPARE(first.restored + first.changed + first.gone, qint64(restoreStopsAfter));
        restoredFirst = first.restored;
    }
    // Run again, a restore counts what is gone or changed since once more,
    // and gives back the rest.
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QVERIFY(!result.stopped);
    QCOMPARE(result.failed, 0);
    if (runStopsAfter < 0) {
        QCOMPARE(result.gone, qint64(gone));
    } else {
        // Written down with the files touched before Stop, some files were
        // left as they were; removed, those are gone too.
        QVERIFY2(result.gone >= gone && result.gone <= 4, qPrintable(QString::number(result.gone)));
    }
    QCOMPARE(result.changed, qint64(edited.size()));
    QCOMPARE(result.restored + restoredFirst, qint64(changedByRun - gone - edited.size()));
    const Snapshot after = snapshot(data());
    QCOMPARE(after.size(), before.size() - 4);
    for (const auto &[path, times] : after) {
        const QByteArray f = QByteArray::fromStdString(path).mid(1);
        if (edited.contains(f))
            QCOMPARE(times[3], later[1].tv_nsec);
        else
            QVERIFY2(times == before.at(path), path.c_str());
    }
}

void TstRunJournal::runStillWritingIsLeftAlone()
{
    QVERIFY(::mkdir(data("tree").constData(), 0700) == 0);
    QVERIFY(makeFile(data("tree/a")));
    giveOldTimes(data());
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("tree")}, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("tree"))), TouchEngine::RowResult::Touched);
    const Snapshot touched = snapshot(data());

    // No end yet, and the run still holds its journal: neither a restore nor
    // the start-up recovery reaches its items.
    QCOMPARE(RunRestore::Read(journal.Path()).state, RunJournal::State::Running);
    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QVERIFY(result.busy);
    QCOMPARE(result.restored, 0);
    QCOMPARE(RunRestore::RecoverModes(), 0);
    QCOMPARE(differing(touched, snapshot(data())), 0);

    QCOMPARE(journal.End(false), 0);
    QCOMPARE(RunRestore::Read(journal.Path()).state, RunJournal::State::Done);
    QCOMPARE(RunRestore::Restore(journal.Path()).restored, 2);
}


namespace {

constexpr struct timespec Omit = {0, UTIME_OMIT};

struct timespec ts(long long sec, long nsec = 0) { return {time_t(sec), nsec}; }

// The times of the file at `path` (atime, mtime), links not followed.
std::array<long long, 4> timesOf(const QByteArray &path)
{
    const struct stat st = lstatOf(path);
    return {st.st_atim.tv_sec, st.st_atim.tv_nsec, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// What a read does to the access time of a back-dated file (relatime): now.
void readLater(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    if (f.open(QIODevice::ReadOnly))
        f.readAll();
    const struct timespec t[2] = {{0, UTIME_NOW}, Omit};
    ::utimensat(AT_FDCWD, path.constData(), t, AT_SYMLINK_NOFOLLOW);
}

} // namespace

void TstRunJournal::restoreDecision_data()
{
    using D = RestoreDecision;
    QTest::addColumn<QList<qint64>>("times"); // old a, old m, given a, given m, now a, now m (seconds; -1 omitted)
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QList<qint64>>("back");  // -1 omitted
    QTest::newRow("as the run left it") << QList<qint64> {10, 20, 100, 200, 100, 200} << int(D::Restore)
                                        << QList<qint64> {10, 20};
    QTest::newRow("read since: access time moved") << QList<qint64> {10, 20, 100, 200, 999, 200}
                                                   << int(D::Restore) << QList<qint64> {10, 20};
    QTest::newRow("written since") << QList<qint64> {10, 20, 100, 200, 100, 999} << int(D::Changed)
                                   << QList<qint64> {};
    QTest::newRow("recorded, never changed") << QList<qint64> {10, 20, 100, 200, 10, 20} << int(D::Untouched)
                                             << QList<qint64> {};
    QTest::newRow("recorded, never changed, read since") << QList<qint64> {10, 20, 100, 200, 999, 20}
                                                         << int(D::Untouched) << QList<qint64> {};
    QTest::newRow("modification only, read since") << QList<qint64> {10, 20, -1, 200, 999, 200} << int(D::Restore)
                                                   << QList<qint64> {-1, 20};
    QTest::newRow("access only, as left") << QList<qint64> {10, 20, 100, -1, 100, 20} << int(D::Restore)
                                          << QList<qint64> {10, -1};
    QTest::newRow("access only, read since") << QList<qint64> {10, 20, 100, -1, 999, 20} << int(D::Restore)
                                             << QList<qint64> {10, -1};
    QTest::newRow("access only, written since") << QList<qint64> {10, 20, 100, -1, 100, 999} << int(D::Changed)
                                                << QList<qint64> {};
    QTest::newRow("access only, never changed") << QList<qint64> {10, 20, 100, -1, 10, 20} << int(D::Untouched)
                                                << QList<qint64> {};
    QTest::newRow("given what it had") << QList<qint64> {10, 20, 10, 20, 10, 20} << int(D::Restore)
                                       << QList<qint64> {10, 20};
}

void TstRunJournal::restoreDecision()
{
    QFETCH(QList<qint64>, times);
    QFETCH(int, verdict);
    QFETCH(QList<qint64>, back);
    const auto t = [&](int i) { return times[i] < 0 ? Omit : ts(times[i]); };
    const struct timespec old[2] = {t(0), t(1)}, given[2] = {t(2), t(3)}, now[2] = {t(4), t(5)};
    const RestoreDecision d = DecideRestore(old, given, now, nullptr, 0);
    QCOMPARE(int(d.verdict), verdict);
    QVERIFY(!d.creation);
    for (int i = 0; i < back.size(); ++i) {
        if (back[i] < 0)
            QCOMPARE(d.back[i].tv_nsec, long(UTIME_OMIT));
        else
            QCOMPARE(d.back[i].tv_sec, time_t(back[i]));
    }

    // The creation date in the volume's attribute tells a change as the
    // modification time does.
    CreationDate::Change c;
    c.oldTicks = 5;
    c.newTicks = 6;
    const struct timespec asLeft[2] = {ts(999), given[1].tv_nsec == UTIME_OMIT ? old[1] : given[1]};
    QCOMPARE(int(DecideRestore(old, given, asLeft, &c, 6).verdict), int(RestoreDecision::Restore));
    QVERIFY(DecideRestore(old, given, asLeft, &c, 6).creation);
    QCOMPARE(int(DecideRestore(old, given, asLeft, &c, 7).verdict), int(RestoreDecision::Changed));
}

void TstRunJournal::readAfterTheRunDoesNotBlockUndo()
{
    QVERIFY(::mkdir(data("photos").constData(), 0755) == 0);
    for (const char *f : {"photos/a.jpg", "photos/b.jpg", "photos/c.jpg", "photos/edited.jpg"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    const QByteArray journalPath = touchJournaled(data("photos"));
    QVERIFY(!journalPath.isEmpty());

    // A viewer reads them all, the folder too; one is edited and saved.
    for (const char *f : {"photos", "photos/a.jpg", "photos/b.jpg", "photos/c.jpg", "photos/edited.jpg"})
        readLater(data(f));
    const struct timespec saved[2] = {Omit, ts(1700000000, 5)};
    QVERIFY(::utimensat(AT_FDCWD, data("photos/edited.jpg").constData(), saved, 0) == 0);

    const RunJournal::RestoreResult result = RunRestore::Restore(journalPath);
    QCOMPARE(result.restored, 4);
    QCOMPARE(result.changed, 1);
    QCOMPARE(result.gone + result.failed, 0);
    Snapshot after = snapshot(data());
    QCOMPARE(after["/photos/edited.jpg"][2], 1700000000);
    after["/photos/edited.jpg"] = before.at("/photos/edited.jpg");
    QCOMPARE(differing(before, after), 0);
}

void TstRunJournal::hardLinksGetTheirFirstTimesBack()
{
    // One file under two names in two folders, given random dates: the walk
    // reaches it twice, and the second touch sees what the first gave it.
    for (const char *folder : {"tree", "tree/a", "tree/b"})
        QVERIFY(::mkdir(data(folder).constData(), 0755) == 0);
    QVERIFY(makeFile(data("tree/a/f")) && makeFile(data("tree/b/other")));
    QVERIFY(::link(data("tree/a/f").constData(), data("tree/b/g").constData()) == 0);
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    const std::array<long long, 4> timesBefore = timesOf(data("tree/a/f"));
    int draws = 0;
    const ScopedDraw draw([&](int lo, int hi) { return lo + (++draws * 7919) % (hi - lo + 1); });
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("tree")}, 3), 0);
    TouchEngine e;
    e.prefCreation = true;
    e.prefModified = true;
    e.prefAnyWay = true;
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("tree"))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);
    QVERIFY(timesOf(data("tree/a/f")) != timesBefore);

    const RunJournal::RestoreResult result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, 6);
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(differing(before, snapshot(data())), 0);
}

void TstRunJournal::liveRunIsNeverPruned()
{
    // A run still going on while 120 others come and go.
    RunJournal live;
    QCOMPARE(live.Create(), 0);
    QCOMPARE(live.Start({data()}, 3), 0);
    for (int i = 0; i < JournalFolder::KeptRuns + 20; ++i) {
        RunJournal other;
        QCOMPARE(other.Create(), 0);
        QCOMPARE(other.Start({data()}, 3), 0);
        QCOMPARE(other.End(false), 0);
    }
    const QList<QByteArray> kept = JournalFolder::Journals();
    QVERIFY(kept.contains(live.Path()));
    // The limit counts the finished runs only.
    QCOMPARE(kept.size(), JournalFolder::KeptRuns + 1);
    QCOMPARE(RunRestore::Read(live.Path()).state, RunJournal::State::Running);
    QCOMPARE(live.End(false), 0);
    RunJournal next;
    QCOMPARE(next.Create(), 0);
    QCOMPARE(JournalFolder::Journals().size(), JournalFolder::KeptRuns);
}

void TstRunJournal::journalIsHeldBeforeItIsSeen()
{
    const QByteArray folder = m_state + "/Brackenfold/Stampwright";
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    // What a program that died while making its journal left behind.
    const QByteArray stale = folder + "/.new-run-00000000000000001000-1.journal";
    QVERIFY(makeFile(stale, 0600));
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QVERIFY(JournalFolder::Busy(journal.Path()));
    QCOMPARE(JournalFolder::Journals(), QList<QByteArray> {journal.Path()});
    QCOMPARE(RunRestore::Read(journal.Path()).state, RunJournal::State::Running);
    QVERIFY(!QFileInfo::exists(QFile::decodeName(stale)));
    // Nothing else of the making is left in the folder.
    QCOMPARE(QDir(QFile::decodeName(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             1);
}

void TstRunJournal::undoTakesTheNewestRunThatChangedItems()
{
    QVERIFY(makeFile(data("a")) && makeFile(data("b")));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    const QByteArray first = touchJournaled(data("a"));
    const QByteArray second = touchJournaled(data("b"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    // A run on a mistyped path: journaled, but it touched nothing.
    QVERIFY(touchJournaled(data("no such file")).isEmpty());
    const QByteArray mistyped = JournalFolder::Journals().last();
    QVERIFY(mistyped != second);
    QCOMPARE(RunRestore::Read(mistyped).items, 0);

    RunJournal::Summary read;
    const auto readNow = [&](const QByteArray &path) {
        read = RunRestore::Read(path);
        return &read;
    };
    QCOMPARE(RunRestore::UndoTarget(readNow), second);
    QCOMPARE(RunRestore::Restore(second).restored, 1);
    // Undo again walks back to the run before.
    QCOMPARE(RunRestore::UndoTarget(readNow), first);
    QCOMPARE(RunRestore::Restore(first).restored, 1);
    QCOMPARE(RunRestore::UndoTarget(readNow), QByteArray());
    QCOMPARE(differing(before, snapshot(data())), 0);
    // A summary not read yet ends the search.
    bool unknown = false;
    QCOMPARE(RunRestore::UndoTarget([](const QByteArray &) { return nullptr; }, &unknown), QByteArray());
    QVERIFY(unknown);
}

void TstRunJournal::restoredInterruptedRunReadsRestored()
{
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    for (const char *f : {"tree/a", "tree/b", "tree/c"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    QByteArray path;
    {
        // Stopped by a full disk: the journal has no end.
        RunJournal journal;
        QCOMPARE(journal.Create(), 0);
        QCOMPARE(journal.Start({data("tree")}, 3), 0);
        path = journal.Path();
        const ScopedJournalWriteFailure diskFull(ENOSPC, 4);
        TouchEngine e;
        useSpecificDate(e);
        e.SetJournal(&journal);
        e.TouchPath(QFile::decodeName(data("tree")));
        QCOMPARE(journal.Error(), ENOSPC);
        (void)journal.End(true);
    }
    QCOMPARE(RunRestore::Read(path).state, RunJournal::State::Interrupted);
    QVERIFY(RunRestore::Restore(path).restored > 0);
    QCOMPARE(differing(before, snapshot(data())), 0);
    QCOMPARE(RunRestore::Read(path).state, RunJournal::State::Restored);
    RunJournal::Summary read;
    QCOMPARE(RunRestore::UndoTarget([&](const QByteArray &p) { return &(read = RunRestore::Read(p)); }),
             QByteArray());
}

void TstRunJournal::savedDuringTheRestoreIsLeftAlone()
{
    // A folder larger than what the restore looks at ahead; while it yields
    // to the event loop, a program saves a file whose turn has not come.
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    for (int i = 0; i < 200; ++i)
        QVERIFY(makeFile(data("tree/f") + QByteArray::number(i).rightJustified(3, '0')));
    giveOldTimes(data());
    const QByteArray journalPath = touchJournaled(data("tree"));
    QVERIFY(!journalPath.isEmpty());

    const struct timespec newContent[2] = {Omit, ts(1800000000, 7)};
    const ScopedYieldHook hook([] {});
    int asked = 0;
    const RunJournal::RestoreResult result = RunRestore::Restore(journalPath, [&] {
        if (++asked == 20) {
            // Time enough for every look ahead to have been made.
            QThread::msleep(50);
            YieldToEventLoop();
            for (int i = 0; i < 200; ++i) {
                const QByteArray file = data("tree/f") + QByteArray::number(i).rightJustified(3, '0');
                ::utimensat(AT_FDCWD, file.constData(), newContent, 0);
            }
        }
        return true;
    });
    // Those whose turn had not come keep what was saved.
    QVERIFY2(result.changed > 150, QByteArray::number(result.changed).constData());
    QCOMPARE(result.restored + result.changed, 201);
    QCOMPARE(result.gone + result.failed, 0);
    // Nothing saved was given old times over its new content.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(lstatOf(data("tree/f") + QByteArray::number(i).rightJustified(3, '0')).st_mtim.tv_sec,
                 time_t(1800000000));
}

void TstRunJournal::longListOfRows()
{
    // Rows that fill a record exactly, and more behind them: the start of
    // a run over a list of any length reads back.
    using JournalFormat::MaxRecord;
    QList<QByteArray> rows;
    const qsizetype length = 4092; // 4096 bytes a row in the record
    const qsizetype full = (MaxRecord - 4) / 4096;
    for (qsizetype i = 0; i < full; ++i)
        rows.append(QByteArray::number(i).rightJustified(length, '/'));
    // The last row of the first record brings it to the limit exactly.
    rows.append(QByteArray(qsizetype(MaxRecord - 4 - full * 4096 - 4), 'x'));
    for (int i = 0; i < 3; ++i)
        rows.append(data("more") + QByteArray::number(i));
    QVERIFY(makeFile(data("more0")));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start(rows, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(journal.Row(data("more0")), 0);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("more0"))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);
    QVERIFY(QFileInfo(QFile::decodeName(journal.Path())).size() > qint64(MaxRecord));

    const RunJournal::Summary summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.state, RunJournal::State::Done);
    QCOMPARE(summary.rows.size(), rows.size());
    QVERIFY(summary.rows == rows);
    QCOMPARE(RunRestore::Restore(journal.Path()).restored, 1);
    QCOMPARE(differing(before, snapshot(data())), 0);
}

void TstRunJournal::journalOfAnEarlierVersionRestores()
{
    // Written as earlier versions wrote it, checksummed bit by bit: the rows
    // in the start record, a folder entered, two files.
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(makeFile(data("tree/a")) && makeFile(data("tree/b")));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    const auto crc = [](const std::string &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= static_cast<unsigned char>(byte);
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::string file("SWJRNL1\n");
    const auto record = [&](unsigned char type, const std::string &fields) {
        std::string body;
        JournalFormat::Put<quint32>(body, quint32(fields.size()));
        body += char(type);
        body += fields;
        JournalFormat::Put<quint32>(file, crc(body));
        file += body;
    };
    const struct timespec given[2] = {ts(1262304000, 1), ts(1262304000, 2)};
    const auto putTimesOf = [&](std::string &out, const QByteArray &path) {
        const struct stat st = lstatOf(path);
        JournalFormat::Put<quint64>(out, st.st_dev);
        JournalFormat::Put<quint64>(out, st.st_ino);
        return st;
    };
    std::string f;
    JournalFormat::Put<qint64>(f, 1);
    JournalFormat::Put<quint32>(f, 3);
    JournalFormat::Put<quint32>(f, 1);
    JournalFormat::PutBytes(f, data("tree").constData(), size_t(data("tree").size()));
    record(1, f); // start, with its rows
    f.clear();
    JournalFormat::PutBytes(f, data("tree").constData(), size_t(data("tree").size()));
    record(2, f); // row
    f.clear();
    JournalFormat::PutBytes(f, "", 0);
    const struct stat folder = putTimesOf(f, data("tree"));
    JournalFormat::Put<quint32>(f, folder.st_mode & 07777);
    const struct timespec folderOld[2] = {folder.st_atim, folder.st_mtim};
    JournalFormat::PutTimes(f, folderOld);
    record(3, f); // enter
    for (const char *name : {"a", "b"}) {
        f.clear();
        JournalFormat::PutBytes(f, name, 1);
        const struct stat st = putTimesOf(f, QByteArray(data("tree/") + name));
        const struct timespec old[2] = {st.st_atim, st.st_mtim};
        JournalFormat::PutTimes(f, old);
        JournalFormat::PutTimes(f, given);
        record(7, f); // item
        QVERIFY(::utimensat(AT_FDCWD, QByteArray(data("tree/") + name).constData(), given, AT_SYMLINK_NOFOLLOW) == 0);
    }
    record(6, {}); // leave
    f.clear();
    JournalFormat::Put<quint8>(f, 0);
    JournalFormat::Put<qint64>(f, 0);
    record(8, f); // end
    const QByteArray folderPath = m_state + "/Brackenfold/Stampwright";
    QVERIFY(QDir().mkpath(QFile::decodeName(folderPath)));
    const QByteArray path = folderPath + "/run-00000000000000000001-1.journal";
    QVERIFY(writeAll(path, QByteArray(file.data(), qsizetype(file.size()))));

    const RunJournal::Summary summary = RunRestore::Read(path);
    QCOMPARE(summary.state, RunJournal::State::Done);
    QCOMPARE(summary.rows, QList<QByteArray> {data("tree")});
    QCOMPARE(summary.items, 2);
    const RunJournal::RestoreResult result = RunRestore::Restore(path);
    QCOMPARE(result.restored, 2);
    QCOMPARE(differing(before, snapshot(data())), 0);
}

// A start-up reads only the end of a journal whose run is settled: a busy
// history is not read through every time the program starts, and a settled
// journal is left exactly as it is, even with a damaged record inside.
void TstRunJournal::settledJournalIsKnownByItsEnd()
{
    const auto settled = [](const QByteArray &path) { return JournalFormat::SettledAtEnd(path); };
    QVERIFY(makeFile(data("a")) && setOldTimes(data("a")));
    const QByteArray ended = touchJournaled(data("a"));
    QVERIFY(!ended.isEmpty());
    QVERIFY(settled(ended));

    // A run that died after its first item, then was undone.
    QVERIFY(makeFile(data("b")) && setOldTimes(data("b")));
    QByteArray died;
    {
        RunJournal journal;
        QCOMPARE(journal.Create(), 0);
        QCOMPARE(journal.Start({data("b")}, 3), 0);
        QCOMPARE(journal.Row(data("b")), 0);
        const struct timespec given[2] = {{1500000000, 5}, {1600000000, 6}};
        QCOMPARE(journal.Item(AT_FDCWD, data("b").constData(), nullptr, given), 0);
        died = journal.Path();
    }
    QVERIFY(!settled(died));
    // A torn end is not an end.
    QByteArray whole = readAll(ended);
    QVERIFY(writeAll(ended, whole + QByteArray("\x12\x00\x00", 3)));
    QVERIFY(!settled(ended));
    QVERIFY(writeAll(ended, whole.left(whole.size() - 1)));
    QVERIFY(!settled(ended));
    QVERIFY(writeAll(ended, whole));
    // (The item never got its new dates: the restore has nothing to put back.)
    (void)RunRestore::Restore(died);
    QCOMPARE(RunRestore::Read(died).state, RunJournal::State::Restored);
    QVERIFY(settled(died));

    // Damaged inside, settled at the end: a start-up leaves it alone.
    whole[whole.size() / 2] = char(whole[whole.size() / 2] ^ 0x40);
    QVERIFY(writeAll(ended, whole));
    const QByteArray afterRestore = readAll(died);
    QCOMPARE(RunRestore::RecoverModes(), 0);
    QCOMPARE(readAll(ended), whole);
    QCOMPARE(readAll(died), afterRestore);
}

// A restore that cannot reach or set some items leaves the run partly
// restored and Undo's to take again; once they are back, a restore again
// gives them back, and what the first gave back is neither restored again
// nor counted as changed since.
void TstRunJournal::partlyRestoredThenRestored_data()
{
    QTest::addColumn<bool>("away"); // the folder renamed away, else one item refused by its volume
    QTest::newRow("gone: the folder renamed away") << true;
    QTest::newRow("failed: the volume refuses an item") << false;
}

void TstRunJournal::partlyRestoredThenRestored()
{
    QFETCH(bool, away);
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    for (const char *f : {"tree/a", "tree/b", "tree/c", "kept"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    const Snapshot before = snapshot(data());
    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({data("tree"), data("kept")}, 3), 0);
    TouchEngine e;
    useSpecificDate(e);
    e.SetJournal(&journal);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("tree"))), TouchEngine::RowResult::Touched);
    QCOMPARE(e.TouchPath(QFile::decodeName(data("kept"))), TouchEngine::RowResult::Touched);
    QCOMPARE(journal.End(false), 0);

    RunJournal::RestoreResult result;
    {
        ScopedFailures failures;
        if (away)
            QVERIFY(::rename(data("tree").constData(), data("moved").constData()) == 0);
        else
            QVERIFY(failures.Inject(QFile::decodeName(data("tree/b")), EROFS));
        result = RunRestore::Restore(journal.Path());
    }
    QCOMPARE(result.restored, away ? 1 : 4);
    QCOMPARE(result.gone, away ? 4 : 0);
    QCOMPARE(result.failed, away ? 0 : 1);
    QCOMPARE(result.changed, 0);
    RunJournal::Summary summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.state, RunJournal::State::PartlyRestored);
    QCOMPARE(summary.restore.gone, result.gone);
    QVERIFY(RunRestore::Undoable(summary));
    RunJournal::Summary read;
    const auto readNow = [&](const QByteArray &path) { return &(read = RunRestore::Read(path)); };
    QCOMPARE(RunRestore::UndoTarget(readNow), journal.Path());

    if (away) {
        QVERIFY(::rename(data("moved").constData(), data("tree").constData()) == 0);
        // The renames changed the folder above, which is not the run's.
        const std::array<long long, 5> &top = before.at("");
        const struct timespec t[2] = {{time_t(top[0]), long(top[1])}, {time_t(top[2]), long(top[3])}};
        QVERIFY(::utimensat(AT_FDCWD, data().constData(), t, 0) == 0);
    }
    result = RunRestore::Restore(journal.Path());
    QCOMPARE(result.restored, away ? 4 : 1);
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(differing(before, snapshot(data())), 0);
    summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.state, RunJournal::State::Restored);
    QVERIFY(!RunRestore::Undoable(summary));
    QCOMPARE(RunRestore::UndoTarget(readNow), QByteArray());
}

// A run whose every item failed wrote them down but changed nothing: Undo
// passes over it to the run before. One where some failed changed the rest.
// An item missing from a folder that is there (deleted, or another file in
// its place) can never come back: it settles the run as an item changed
// since does, and Undo goes on to the run before. Only items out of reach
// (their row's folder not found) keep a run to be restored again.
void TstRunJournal::goneForGoodSettlesTheRun()
{
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(::mkdir(data("away").constData(), 0755) == 0);
    for (const char *f : {"tree/a", "tree/b", "row", "away/c", "other"})
        QVERIFY(makeFile(data(f)));
    giveOldTimes(data());
    const auto run = [this](const QList<QByteArray> &rows) {
        RunJournal journal;
        if (journal.Create() != 0 || journal.Start(rows, 3) != 0)
            return QByteArray();
        TouchEngine e;
        useSpecificDate(e);
        e.SetJournal(&journal);
        for (const QByteArray &row : rows)
            e.TouchPath(QFile::decodeName(row));
        return journal.End(false) == 0 ? journal.Path() : QByteArray();
    };
    const QByteArray first = run({data("other")});
    const QByteArray second = run({data("tree"), data("row"), data("away/c")});
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    RunJournal::Summary read;
    const auto target = [&read] {
        return RunRestore::UndoTarget([&read](const QByteArray &p) { return &(read = RunRestore::Read(p)); });
    };
    QCOMPARE(target(), second);

    // Deleted from folders that are there: gone for good. The row of a file
    // whose folder is not there (renamed away) is out of reach.
    QVERIFY(::unlink(data("tree/a").constData()) == 0);
    QVERIFY(::unlink(data("row").constData()) == 0);
    QVERIFY(::rename(data("away").constData(), data("elsewhere").constData()) == 0);
    RunJournal::RestoreResult result = RunRestore::Restore(second);
    QCOMPARE(result.restored, 1); // tree/b
    QCOMPARE(result.changed, 1);  // the folder a file was deleted from
    QCOMPARE(result.gone, 3);
    QCOMPARE(result.away, 1);
    QCOMPARE(RunRestore::Read(second).state, RunJournal::State::PartlyRestored);
    QCOMPARE(target(), second);

    // Back in its place, the file out of reach gets its dates; the deleted
    // ones are settled, and Undo goes on to the run before.
    QVERIFY(::rename(data("elsewhere").constData(), data("away").constData()) == 0);
    result = RunRestore::Restore(second);
    QCOMPARE(result.restored, 1);
    QCOMPARE(result.changed, 1);
    QCOMPARE(result.gone, 2);
    QCOMPARE(result.away, 0);
    QCOMPARE(RunRestore::Read(second).state, RunJournal::State::Restored);
    QCOMPARE(target(), first);
}

void TstRunJournal::runThatChangedNothingIsPassedOver_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("failing");
    QTest::newRow("every item failed") << 3 << 4;
    QTest::newRow("more failed than the failures kept") << int(TouchOutcome::KeptFailures) + 10
                                                        << int(TouchOutcome::KeptFailures) + 11;
    QTest::newRow("one of them failed") << 3 << 1;
}

void TstRunJournal::runThatChangedNothingIsPassedOver()
{
    QFETCH(int, files);
    QFETCH(int, failing);
    QVERIFY(makeFile(data("a")) && setOldTimes(data("a")));
    const QByteArray first = touchJournaled(data("a"));
    QVERIFY(!first.isEmpty());

    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QStringList items {QFile::decodeName(data("tree"))};
    for (int i = 0; i < files; ++i) {
        items.append(QFile::decodeName(data("tree/f") + QByteArray::number(i)));
        QVERIFY(makeFile(enc(items.last())));
    }
    RunJournal journal;
    {
        // As a read-only volume refuses them.
        ScopedFailures failures;
        for (int i = 0; i < failing; ++i)
            QVERIFY(failures.Inject(items[i], EROFS));
        QCOMPARE(journal.Create(), 0);
        QCOMPARE(journal.Start({data("tree")}, 3), 0);
        TouchEngine e;
        useSpecificDate(e);
        e.SetJournal(&journal);
        e.TouchPath(QFile::decodeName(data("tree")));
        QCOMPARE(journal.End(false), 0);
    }
    const RunJournal::Summary summary = RunRestore::Read(journal.Path());
    QCOMPARE(summary.items, qint64(files + 1));
    QCOMPARE(summary.failureCount, qint64(failing));
    QCOMPARE(summary.unchanged, qint64(failing));
    QCOMPARE(journal.OwnSummary().unchanged, summary.unchanged);
    QCOMPARE(summary.Changed(), qint64(files + 1 - failing));

    RunJournal::Summary read;
    const auto readNow = [&](const QByteArray &path) { return &(read = RunRestore::Read(path)); };
    const bool changedNothing = failing == files + 1;
    QCOMPARE(RunRestore::Undoable(summary), !changedNothing);
    QCOMPARE(RunRestore::UndoTarget(readNow), changedNothing ? first : journal.Path());
}

// A restore killed inside a folder it had opened for itself (a folder of
// the user's without search permission): the folder is written down first,
// so the next start's recovery puts its mode back, once.
void TstRunJournal::killedRestoreGetsTheFolderModeBack()
{
    // Only a folder's owner who is not root has it opened.
    if (::geteuid() != 0)
        QSKIP("needs root to run the restore as another user");
    QVERIFY(::mkdir(data("tree").constData(), 0755) == 0);
    QVERIFY(::mkdir(data("tree/closed").constData(), 0755) == 0);
    QVERIFY(makeFile(data("tree/closed/a")) && makeFile(data("tree/closed/b")));
    QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
    QVERIFY(::chmod(data("tree/closed").constData(), 0) == 0);
    giveOldTimes(data());
    const Snapshot before = snapshot(data());

    int rc = runAsNobody([this] {
        const QByteArray journal = touchJournaled(data("tree"));
        if (journal.isEmpty())
            return 2;
        // Stopped inside the folder it opened: the folder is shut again, and
        // the journal says at its end that nothing is owed.
        const QByteArray closed = data("tree/closed");
        const RunJournal::RestoreResult stopped = RunRestore::Restore(journal, [&closed] {
            return (lstatOf(closed).st_mode & S_IXUSR) == 0;
        });
        if (!stopped.stopped || (lstatOf(closed).st_mode & 07777) != 0 || !JournalFormat::SettledAtEnd(journal))
            return 4;
        // Killed as soon as the restore has opened the folder.
        (void)RunRestore::Restore(journal, [&closed] {
            if (lstatOf(closed).st_mode & S_IXUSR)
                ::_exit(0);
            return true;
        });
        return 3;
    });
    QCOMPARE(rc, 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0100u);

    rc = runAsNobody([] { return int(RunRestore::RecoverModes()); });
    QCOMPARE(rc, 1);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0u);
    // Once only: a mode set since is the user's own.
    QVERIFY(::chmod(data("tree/closed").constData(), 0300) == 0);
    rc = runAsNobody([] { return int(RunRestore::RecoverModes()); });
    QCOMPARE(rc, 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0300u);
    QVERIFY(::chmod(data("tree/closed").constData(), 0) == 0);

    // The restore again gives everything back and leaves the folder shut.
    rc = runAsNobody([] {
        const RunJournal::RestoreResult result = RunRestore::Restore(JournalFolder::Journals().value(0));
        return result.failed == 0 && result.gone == 0 && result.restored > 0 ? 0 : 1;
    });
    QCOMPARE(rc, 0);
    QCOMPARE(lstatOf(data("tree/closed")).st_mode & 07777, 0u);
    QCOMPARE(differing(before, snapshot(data())), 0);
}

// Journals made while the clock stood ahead, then a run after it was set
// back: the new run still comes last, Undo takes it first and pruning
// drops the older ones before it.
void TstRunJournal::clockSteppedBack()
{
    const QByteArray folder = m_state + "/Brackenfold/Stampwright";
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A year ahead of now.
    const long long ahead = (static_cast<long long>(now.tv_sec) + 365LL * 86400) * 1000000000LL;
    const auto journalAt = [&](long long number) {
        return QByteArray(folder + "/run-" + QByteArray::number(number).rightJustified(20, '0') + "-1.journal");
    };
    QVERIFY(makeFile(data("a")) && makeFile(data("b")));
    giveOldTimes(data());
    const QByteArray madeAhead = touchJournaled(data("a"));
    QVERIFY(!madeAhead.isEmpty());
    QVERIFY(::rename(madeAhead.constData(), journalAt(ahead + JournalFolder::KeptRuns).constData()) == 0);
    for (int i = 0; i < JournalFolder::KeptRuns - 2; ++i)
        QVERIFY(makeFile(journalAt(ahead + i), 0600));

    const QByteArray newer = touchJournaled(data("b"));
    QVERIFY(!newer.isEmpty());
    QCOMPARE(JournalFolder::Journals().last(), newer);
    RunJournal::Summary read;
    const auto readNow = [&](const QByteArray &path) { return &(read = RunRestore::Read(path)); };
    QCOMPARE(RunRestore::UndoTarget(readNow), newer);

    // The history is full: each new run drops the oldest, never the newer run.
    for (int i = 0; i < 3; ++i) {
        RunJournal next;
        QCOMPARE(next.Create(), 0);
        QCOMPARE(next.End(false), 0);
        QCOMPARE(JournalFolder::Journals().last(), next.Path());
    }
    const QList<QByteArray> kept = JournalFolder::Journals();
    QCOMPARE(kept.size(), JournalFolder::KeptRuns);
    QVERIFY(kept.contains(newer));
    QVERIFY(kept.contains(journalAt(ahead + JournalFolder::KeptRuns)));
    QVERIFY(!kept.contains(journalAt(ahead)));
    QCOMPARE(RunRestore::UndoTarget(readNow), newer);
}

// One holder at a time; the refused one learns who holds it, and a
// holder that died lets go by itself.
void TstRunJournal::runLockIsOneAtATime()
{
    RunLock first;
    QCOMPARE(first.Take("stampwright"), 0);
    RunLock second;
    RunLock::Holder holder;
    QCOMPARE(second.Take("stampwright-cli", &holder), EWOULDBLOCK);
    QVERIFY(!second.Held());
    QCOMPARE(holder.pid, qint64(::getpid()));
    QCOMPARE(holder.program, QByteArray("stampwright"));
    QCOMPARE(lstatOf(RunLock::Path()).st_mode & 07777, 0600u);
    first.Release();
    QCOMPARE(second.Take("stampwright-cli"), 0);
    second.Release();

    // Held by another process, which dies holding it.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        RunLock lock;
        const char answer = lock.Take("holder") == 0 ? 'y' : 'n';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(answer, 'y');
    QCOMPARE(first.Take("stampwright", &holder), EWOULDBLOCK);
    QCOMPARE(holder.pid, qint64(child));
    QCOMPARE(holder.program, QByteArray("holder"));
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QCOMPARE(first.Take("stampwright"), 0);
    QVERIFY(first.Held());
}

// A real volume taken out before the undo (a USB disk unplugged): nothing
// comes back and the run is partly restored; put back, the undo again gives
// every item its dates.
void TstRunJournal::undoWithTheVolumeAway()
{
    VolumeImage volume(VolumeImage::Kind::Ext4SmallInodes, 16);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray tree = volume.MountPoint() + "/photos";
    QVERIFY(::mkdir(tree.constData(), 0755) == 0);
    for (const char *name : {"/a.jpg", "/b.jpg", "/c.jpg"})
        QVERIFY(makeFile(tree + name));
    giveOldTimes(tree);
    const Snapshot before = snapshot(tree);
    const dev_t device = lstatOf(tree).st_dev;
    const QByteArray journal = touchJournaled(tree);
    QVERIFY(!journal.isEmpty());
    QCOMPARE(differing(before, snapshot(tree)), 4);

    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    RunJournal::RestoreResult result = RunRestore::Restore(journal);
    QCOMPARE(result.restored, 0);
    QCOMPARE(result.gone, 4);
    QCOMPARE(RunRestore::Read(journal).state, RunJournal::State::PartlyRestored);
    RunJournal::Summary read;
    const auto readNow = [&](const QByteArray &path) { return &(read = RunRestore::Read(path)); };
    QCOMPARE(RunRestore::UndoTarget(readNow), journal);

    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    // Known again by its device and inodes: another loop device would make
    // it another volume, which is not this test's matter.
    if (lstatOf(tree).st_dev != device)
        QSKIP("the volume came back on another loop device");
    result = RunRestore::Restore(journal);
    QCOMPARE(result.restored, 4);
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    QCOMPARE(differing(before, snapshot(tree)), 0);
    QCOMPARE(RunRestore::Read(journal).state, RunJournal::State::Restored);
}

QTEST_GUILESS_MAIN(TstRunJournal)
#include "tst_runjournal.moc"
