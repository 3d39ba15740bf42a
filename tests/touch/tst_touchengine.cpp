/*
 * Tests how TouchEngine sets item times on a real file system. Each test row gets its own
 * temporary folder. The row builds files, folders, links or special nodes there, sets engine
 * preferences and calls Touch or TouchPath. It then compares lstat results before and after. The
 * checks cover several rules: only the chosen times move, mode and owner stay as they were, links
 * are changed themselves rather than followed, a failure leaves the item untouched, and a shift
 * moves each item exactly once per run. The fixed dates come either from the specific-date
 * preference or from the TwoDates clock, whose alternating answers reveal the order in which the
 * engine asks.
 */
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "platform/Clock.h"
#include "platform/ParallelRequests.h"
#include "touch/RunJournal.h"
#include "touch/TouchEngine.h"
#include "tests/touch/TouchTestSupport.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

using namespace TouchTest;

namespace {

// Two distinct fixed dates, so a swapped or repeated clock call gives a visibly different time on
// the item.
const DateTime Creation = DateTime::FromParts(2009, 12, 24, 18, 30, 12);
const DateTime Modified = DateTime::FromParts(2011, 5, 6, 7, 8, 9);

// A clock that gives the creation date first and the modification date next,
// so the order of the two calls shows in the file.
// The engine asks for the chosen dates while it lives.
class TwoDates
{
public:
    // prefCurrent makes the engine take its dates from the clock. With only one date chosen there
    // is a single clock call, so that date gets Creation.
    TwoDates(TouchEngine &e, bool creation, bool modified)
    {
        e.prefCurrent = true;
        e.prefCreation = creation;
        e.prefModified = modified;
    }

private:
    // Declared before m_clock so the counter is initialised before the clock that calls the lambda
    // exists.
    int m_calls = 0;
    ScopedClock m_clock {[this] { return m_calls++ % 2 == 0 ? Creation : Modified; }};
};

} // namespace

// Each slot ending in _data feeds rows to the slot of the same name; init and cleanup run around
// every row.
class TstTouchEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void chosenDatesOnly_data();
    void chosenDatesOnly();
    void whatFilter_data();
    void whatFilter();
    void modeIsNeverChanged_data();
    void modeIsNeverChanged();
    void linksAndSpecialItemsAreNotOpenedOrFollowed_data();
    void linksAndSpecialItemsAreNotOpenedOrFollowed();
    void failuresLeaveTheItemAsItWas_data();
    void failuresLeaveTheItemAsItWas();
    void anotherUsersItemFails();
    void touchPathPerRow();
    void localTimeAcrossDaylightSaving();
    void shiftMovesEachItemOnce_data();
    void shiftMovesEachItemOnce();

private:
    // A new folder for every test row, so names like "item" never collide between rows.
    QTemporaryDir *m_dir = nullptr;
    // Items a test made immutable. cleanup clears the flag first, since the folder could not be
    // deleted otherwise.
    QStringList m_immutable;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TstTouchEngine::init()
{
    // Allocated per row and deleted in cleanup, so each row's tree is removed before the next one
    // starts.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TstTouchEngine::cleanup()
{
    // Runs before delete m_dir, which needs every item to be removable.
    for (const QString &p : std::as_const(m_immutable))
        makeMutable(p);
    m_immutable.clear();
    delete m_dir;
    m_dir = nullptr;
}

void TstTouchEngine::chosenDatesOnly_data()
{
    QTest::addColumn<bool>("creation");
    QTest::addColumn<bool>("modified");
    QTest::newRow("both") << true << true;
    QTest::newRow("creation only") << true << false;
    QTest::newRow("modified only") << false << true;
}

// Touches one file with the chosen dates and checks that each unchosen time keeps its exact old
// value, nanoseconds included.
void TstTouchEngine::chosenDatesOnly()
{
    QFETCH(bool, creation);
    QFETCH(bool, modified);
    const QByteArray file = enc(path(u"file"_qs));
    QVERIFY(makeFile(file));
    QVERIFY(setOldTimes(file));
    const struct stat before = lstatOf(file);

    TouchEngine e;
    const TwoDates twoDates(e, creation, modified);
    QVERIFY(e.Touch(FolderItem(path(u"file"_qs))));

    const struct stat after = lstatOf(file);
    // The creation date is the access time; a date not chosen keeps its
    // value to the nanosecond. Each chosen date comes from its own call.
    const struct timespec wantAtime = creation ? Creation.ToTimespec() : before.st_atim;
    // Example: in the "modified only" row there is one clock call (call 0), so mtime must become
    // Creation while atime stays at before.st_atim.
    const struct timespec wantMtime = modified ? (creation ? Modified : Creation).ToTimespec() : before.st_mtim;
    QCOMPARE(showTime(after.st_atim), showTime(wantAtime));
    QCOMPARE(showTime(after.st_mtim), showTime(wantMtime));
}

void TstTouchEngine::whatFilter_data()
{
    // what is the stored setting value; per these rows, 0 means both, 1 files only, 2 folders
    // only, and the unknown 9 falls back to both.
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("touched");
    QTest::newRow("both: file") << 0 << false << true;
    QTest::newRow("both: folder") << 0 << true << true;
    QTest::newRow("files only: file") << 1 << false << true;
    QTest::newRow("files only: folder") << 1 << true << false;
    QTest::newRow("folders only: file") << 2 << false << false;
    QTest::newRow("folders only: folder") << 2 << true << true;
    QTest::newRow("unknown 9 means both: folder") << 9 << true << true;
}

void TstTouchEngine::whatFilter()
{
    QFETCH(int, what);
    QFETCH(bool, folder);
    QFETCH(bool, touched);
    const QByteArray item = enc(path(u"item"_qs));
    QVERIFY(folder ? ::mkdir(item.constData(), 0755) == 0 : makeFile(item));
    QVERIFY(setOldTimes(item));
    const struct stat before = lstatOf(item);

    TouchEngine e;
    e.prefWhat = Settings::WhatFromStored(what);
    const TwoDates twoDates(e, true, true);
    QVERIFY(e.Touch(FolderItem(path(u"item"_qs))));

    const struct stat after = lstatOf(item);
    // One flag decides both times; when the item is filtered out, it must also keep its old times
    // exactly.
    QCOMPARE(sameTime(after.st_mtim, Modified.ToTimespec()), touched);
    QCOMPARE(sameTime(after.st_atim, Creation.ToTimespec()), touched);
    if (!touched) {
        QVERIFY(sameTime(after.st_mtim, before.st_mtim));
        QVERIFY(sameTime(after.st_atim, before.st_atim));
    }
}

void TstTouchEngine::modeIsNeverChanged_data()
{
    // Covers read-only, no-permission, set-id and sticky modes, each both as this user and with
    // the tree owned by nobody.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("asNobody");
    for (bool asNobody : {false, true}) {
        const char *who = asNobody ? "owner nobody" : "this user";
        QTest::addRow("read-only file 0444, %s", who) << false << 0444 << asNobody;
        QTest::addRow("file 0000, %s", who) << false << 0000 << asNobody;
        QTest::addRow("set-id file 06755, %s", who) << false << 06755 << asNobody;
        QTest::addRow("folder 0000, %s", who) << true << 0000 << asNobody;
        QTest::addRow("sticky folder 01777, %s", who) << true << 01777 << asNobody;
    }
}

void TstTouchEngine::modeIsNeverChanged()
{
    QFETCH(bool, folder);
    QFETCH(int, mode);
    QFETCH(bool, asNobody);
    const QString itemPath = path(u"item"_qs);
    const QByteArray item = enc(itemPath);
    QVERIFY(folder ? ::mkdir(item.constData(), 0755) == 0 : makeFile(item));
    // Only root can hand the tree to nobody; without root, the row still runs but as the current
    // owner.
    if (asNobody && ::geteuid() == 0)
        QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
    // chmod comes after chown, because a change of owner can clear the set-id bits that the row
    // needs in place.
    QVERIFY(::chmod(item.constData(), mode_t(mode)) == 0);
    const struct stat before = lstatOf(item);

    TouchEngine e;
    e.prefSpecific = true;
    e.prefSpecificDate = Modified;
    e.prefCreation = true;
    e.prefModified = true;
    // Maps the result to an exit status so the same lambda serves a direct call and runAsNobody.
    // There, -1 means the switch to nobody did not happen.
    auto touch = [&] { return e.Touch(FolderItem(itemPath)) ? 0 : 1; };
    if (asNobody) {
        const int rc = runAsNobody(touch);
        if (rc == -1)
            QCOMPARE(touch(), 0); // not root: this process is the unprivileged owner already
        else
            QCOMPARE(rc, 0);
    } else {
        QCOMPARE(touch(), 0);
    }

    const struct stat after = lstatOf(item);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    // With a specific date and both dates chosen, both times become that one date.
    QVERIFY(sameTime(after.st_mtim, Modified.ToTimespec()));
    QVERIFY(sameTime(after.st_atim, Modified.ToTimespec()));
}

void TstTouchEngine::linksAndSpecialItemsAreNotOpenedOrFollowed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << "file link";
    QTest::newRow("link to a folder") << "folder link";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("link to itself") << "loop";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("socket") << "socket";
    QTest::newRow("device node") << "device";
}

// A symlink (to a file or a folder, dangling or self-looping), a FIFO, a socket or a device node
// must have its own times set. Its mode stays the same and the link target keeps its times.
void TstTouchEngine::linksAndSpecialItemsAreNotOpenedOrFollowed()
{
    QFETCH(QString, kind);
    const QByteArray target = enc(path(u"target"_qs));
    const QByteArray item = enc(path(u"item"_qs));
    // The target is a folder only for the folder-link row; every other kind gets a plain file.
    if (kind == u"folder link")
        QVERIFY(::mkdir(target.constData(), 0755) == 0);
    else
        QVERIFY(makeFile(target));
    QVERIFY(setOldTimes(target));
    const struct stat targetBefore = lstatOf(target);

    // "file link" and "folder link" both contain "link" and point at "target" by relative name.
    // "dangling" and "loop" do not contain it, so they fall through to their own branches.
    if (kind.contains(u"link"))
        QVERIFY(::symlink("target", item.constData()) == 0);
    else if (kind == u"dangling")
        QVERIFY(::symlink("nowhere", item.constData()) == 0);
    else if (kind == u"loop")
        QVERIFY(::symlink("item", item.constData()) == 0);
    else if (kind == u"fifo")
        QVERIFY(::mkfifo(item.constData(), 0644) == 0);
    else if (kind == u"socket")
        QVERIFY(::mknod(item.constData(), S_IFSOCK | 0644, 0) == 0);
    else if (::mknod(item.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
        QSKIP("creating a device node needs root (CAP_MKNOD)");
    // The item's own times are made old as well, so the new times below prove it was touched.
    QVERIFY(setOldTimes(item));
    const mode_t modeBefore = lstatOf(item).st_mode;

    TouchEngine e;
    const TwoDates twoDates(e, true, true);
    // An item opened as a FIFO would block here for good.
    QVERIFY(e.Touch(FolderItem(path(u"item"_qs))));

    const struct stat after = lstatOf(item);
    QVERIFY(sameTime(after.st_atim, Creation.ToTimespec()));
    QVERIFY(sameTime(after.st_mtim, Modified.ToTimespec()));
    QCOMPARE(after.st_mode, modeBefore);
    // Unchanged target times show that the engine did not follow the link.
    const struct stat targetAfter = lstatOf(target);
    QVERIFY(sameTime(targetAfter.st_mtim, targetBefore.st_mtim));
    QVERIFY(sameTime(targetAfter.st_atim, targetBefore.st_atim));
}

void TstTouchEngine::failuresLeaveTheItemAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("immutable file") << "immutable";
    QTest::newRow("immutable folder") << "immutable folder";
    QTest::newRow("times refused (seam)") << "seam";
    QTest::newRow("date the file system cannot store") << "far date";
}

// Every failing kind must return false with times and mode unchanged. The one exception is a far
// date that the file system can store.
void TstTouchEngine::failuresLeaveTheItemAsItWas()
{
    QFETCH(QString, kind);
    const QString itemPath = path(u"item"_qs);
    const QByteArray item = enc(itemPath);
    // The folder is made 0555 and the file 0640, so the mode check also covers non-default modes.
    QVERIFY(kind.contains(u"folder") ? ::mkdir(item.constData(), 0555) == 0 : makeFile(item, 0640));
    QVERIFY(setOldTimes(item));

    TouchEngine e;
    e.prefSpecific = true;
    e.prefSpecificDate = Modified;
    e.prefCreation = true;
    e.prefModified = true;
    bool immutable = false;
    const ScopedFailures failures;
    // A real immutable flag is tried first; when the file system refuses it, an injected EPERM
    // stands in.
    if (kind.startsWith(u"immutable")) {
        immutable = makeImmutable(itemPath);
        if (immutable)
            m_immutable << itemPath;
        else // the file system refuses the flag: the seam stands in
            QVERIFY(failures.Inject(itemPath, EPERM));
    } else if (kind == u"seam") {
        QVERIFY(failures.Inject(itemPath, EPERM));
    } else {
        // Year 9999 is far beyond what ext4 stores (it clamps to 2446) and
        // beyond the 32-bit range every file system has.
        e.prefSpecificDate = DateTime::FromParts(9999, 12, 31, 12, 0, 0);
    }
    const struct stat before = lstatOf(item);

    const bool ok = e.Touch(FolderItem(itemPath));
    const struct stat after = lstatOf(item);

    // Only the far-date row may succeed, and only when the stored mtime really is the year-9999
    // date.
    if (kind == u"far date" && ok) {
        // A file system that stores year 9999 (tmpfs, btrfs) rightly succeeds.
        QVERIFY(sameTime(after.st_mtim, e.prefSpecificDate.ToTimespec()));
        return;
    }
    // A partial change, such as one time set and the other refused, would fail these checks.
    QVERIFY(!ok);
    QVERIFY(sameTime(after.st_atim, before.st_atim));
    QVERIFY(sameTime(after.st_mtim, before.st_mtim));
    QCOMPARE(after.st_mode, before.st_mode);
}

void TstTouchEngine::anotherUsersItemFails()
{
    const QString filePath = path(u"roots"_qs);
    // Mode 0666 on the file and 0755 on the folder let nobody reach and write it, so only
    // ownership can cause the refusal.
    QVERIFY(makeFile(enc(filePath), 0666));
    QVERIFY(setOldTimes(enc(filePath)));
    QVERIFY(::chmod(enc(m_dir->path()).constData(), 0755) == 0);
    const struct stat before = lstatOf(filePath);
    if (before.st_uid == NobodyId)
        QSKIP("the test runs as nobody, which owns every file it makes");

    TouchEngine e;
    e.prefCurrent = true;
    e.prefModified = true;
    // Write permission is not enough to set explicit times: only the owner may.
    const int rc = runAsNobody([&] { return e.Touch(FolderItem(filePath)) ? 0 : 1; });
    if (rc == -1)
        QSKIP("needs root to run a part as another user (nobody)");
    // rc 1 means Touch returned false while running as nobody.
    QCOMPARE(rc, 1);
    const struct stat after = lstatOf(filePath);
    QVERIFY(sameTime(after.st_mtim, before.st_mtim));
    QCOMPARE(after.st_mode, before.st_mode);
}

// Checks the per-row results and that the walk's failure flag is reset for each row.
void TstTouchEngine::touchPathPerRow()
{
    QVERIFY(makeFile(enc(path(u"file"_qs))));
    QVERIFY(::mkdir(enc(path(u"folder"_qs)).constData(), 0755) == 0);
    QVERIFY(makeFile(enc(path(u"folder/inner"_qs))));
    QVERIFY(::symlink("folder", enc(path(u"link"_qs)).constData()) == 0);
    QVERIFY(setOldTimes(enc(path(u"folder/inner"_qs))));
    const struct stat innerBefore = lstatOf(path(u"folder/inner"_qs));

    TouchEngine e;
    e.prefSpecific = true;
    e.prefSpecificDate = Modified;
    e.prefModified = true;
    // Both an absent path and a relative one are reported as Missing; a relative row is not
    // resolved against any folder.
    QCOMPARE(e.TouchPath(path(u"missing"_qs)), TouchEngine::RowResult::Missing);
    QCOMPARE(e.TouchPath(u"relative/path"_qs), TouchEngine::RowResult::Missing);
    QCOMPARE(e.TouchPath(path(u"file"_qs)), TouchEngine::RowResult::Touched);

    // A listed link to a folder is touched itself; the folder is not entered.
    QCOMPARE(e.TouchPath(path(u"link"_qs)), TouchEngine::RowResult::Touched);
    QVERIFY(sameTime(lstatOf(path(u"link"_qs)).st_mtim, Modified.ToTimespec()));
    QVERIFY(sameTime(lstatOf(path(u"folder/inner"_qs)).st_mtim, innerBefore.st_mtim));

    // A folder is walked; the walk's failure flag is cleared before each row.
    e.WalkFolderErr = true;
    // The trailing slash still names the folder, so it is walked and inner gets the specific date.
    QCOMPARE(e.TouchPath(path(u"folder/"_qs)), TouchEngine::RowResult::Touched);
    QVERIFY(sameTime(lstatOf(path(u"folder/inner"_qs)).st_mtim, Modified.ToTimespec()));
    const ScopedFailures failures;
    QVERIFY(failures.Inject(path(u"folder/inner"_qs), EPERM));
    // An injected EPERM on one inner item fails the whole folder row and leaves WalkFolderErr set.
    QCOMPARE(e.TouchPath(path(u"folder"_qs)), TouchEngine::RowResult::Failed);
    QVERIFY(e.WalkFolderErr);
    // The flag left set by the failed row does not make the next row fail.
    QCOMPARE(e.TouchPath(path(u"file"_qs)), TouchEngine::RowResult::Touched);
}

void TstTouchEngine::shiftMovesEachItemOnce_data()
{
    // The rows of one run, inside the test's folder. The tree: root/ with
    // a/x, a/x2 (another name of a/x), b/y (a third name of a/x), b/z, and
    // "to-a", a link to the folder a.
    QTest::addColumn<QStringList>("rows");
    // how 0 runs without a journal, 1 with one, and 2 with one plus SetSlowVolumes(1).
    QTest::addColumn<int>("how");
    const QList<std::pair<const char *, QStringList>> cases {
        {"names of one file in two folders", {u"root"_qs}},
        {"folder row, then a file in it", {u"root"_qs, u"root/b/z"_qs}},
        {"file row, then its folder", {u"root/b/z"_qs, u"root"_qs}},
        {"folder row, then a folder in it", {u"root"_qs, u"root/b"_qs}},
        {"folder row, then a folder in it as a/", {u"root"_qs, u"root/b/"_qs}},
        {"folder in a row, then the row", {u"root/b"_qs, u"root"_qs}},
        {"a file's names as rows, then their folders", {u"root/a/x"_qs, u"root/b/y"_qs, u"root/a"_qs, u"root/b"_qs}},
        {"the same rows twice", {u"root/b/z"_qs, u"root/b"_qs, u"root/b/z"_qs, u"root/b"_qs}},
        {"a row reached through a link to a folder in a folder row", {u"root"_qs, u"root/to-a/x"_qs}},
    };
    const char *ways[] = {"", " (journaled)", " (journaled, slow volume)"};
    for (const auto &[name, rows] : cases) {
        for (int how = 0; how < 3; ++how)
            QTest::newRow(qPrintable(QString::fromLatin1(name) + QString::fromLatin1(ways[how]))) << rows << how;
    }
}

// A shift moves every item by the offset once per run, however often the
// run meets it: under several names, as a row and again inside another
// row, or as the same row twice.
void TstTouchEngine::shiftMovesEachItemOnce()
{
    QFETCH(QStringList, rows);
    QFETCH(int, how);
    // Builds the tree described in the data function.
    for (const char *folder : {"root", "root/a", "root/b"})
        QVERIFY(::mkdir(enc(path(QString::fromLatin1(folder))).constData(), 0755) == 0);
    QVERIFY(makeFile(enc(path(u"root/a/x"_qs))) && makeFile(enc(path(u"root/b/z"_qs))));
    // x, x2 and y share one inode, so shifting once per name would move it up to three hours.
    QVERIFY(::link(enc(path(u"root/a/x"_qs)).constData(), enc(path(u"root/a/x2"_qs)).constData()) == 0);
    QVERIFY(::link(enc(path(u"root/a/x"_qs)).constData(), enc(path(u"root/b/y"_qs)).constData()) == 0);
    QVERIFY(::symlink("a", enc(path(u"root/to-a"_qs)).constData()) == 0);
    // x2 and y are left out, since checking x already covers their shared inode.
    const QStringList items {u"root"_qs, u"root/a"_qs, u"root/b"_qs, u"root/a/x"_qs, u"root/b/z"_qs, u"root/to-a"_qs};
    for (const QString &item : items)
        QVERIFY(setOldTimes(enc(path(item))));

    // XDG_STATE_HOME points at a throwaway folder for the run. The scope guard restores it and the
    // slow-volume setting even when a QCOMPARE returns early.
    const QTemporaryDir state;
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    auto restoreState = qScopeGuard([&] {
        qputenv("XDG_STATE_HOME", oldState);
        ParallelRequests::SetSlowVolumes(-1);
    });
    if (how == 2)
        ParallelRequests::SetSlowVolumes(1);
    RunJournal journal;
    TouchEngine e;
    e.prefCreation = true;
    e.prefModified = true;
    e.prefShift = true;
    // One hour in nanoseconds. The LL suffixes keep 3.6e12 from overflowing int.
    e.prefShiftBy = 3600LL * 1000000000LL;
    // Called at the start of each run; it is called again before the second run further down.
    e.ForgetVolumes();
    if (how > 0) {
        QList<QByteArray> paths;
        for (const QString &row : std::as_const(rows))
            paths.append(enc(path(row)));
        // Both calls return 0 on success; Start is given every row path of the run before any row
        // is touched.
        QCOMPARE(journal.Create(), 0);
        QCOMPARE(journal.Start(paths, 0), 0);
        e.SetJournal(&journal);
    }
    for (const QString &row : std::as_const(rows))
        QCOMPARE(e.TouchPath(path(row)), TouchEngine::RowResult::Touched);
    // Called after the last row and before the journal is ended.
    e.ReleaseRowFolder();
    if (how > 0) {
        QCOMPARE(journal.End(false), 0);
        e.SetJournal(nullptr);
    }

    // An hour later each item of a row, the link itself included, once;
    // the rest as it was.
    for (const QString &item : items) {
        // An item counts as part of a row when any of its names equals the row or lies inside it.
        const QStringList names = item == u"root/a/x"_qs ? QStringList {item, u"root/a/x2"_qs, u"root/b/y"_qs} : QStringList {item};
        bool inRow = false;
        // Copied so the trailing slash can be chopped, letting "root/b/" match "root/b/z" like
        // "root/b".
        for (QString row : std::as_const(rows)) {
            if (row.endsWith(u'/'))
                row.chop(1);
            for (const QString &name : names)
                inRow = inRow || name == row || name.startsWith(row + u'/');
        }
        // Example: for rows {"root/b/z", "root/b"}, root/a/x is in a row through its name
        // root/b/y, so by is 3600, while root and root/a get 0.
        const time_t by = inRow ? 3600 : 0;
        const struct stat st = lstatOf(path(item));
        // Following a link moves its access time, whoever does it.
        if (item != u"root/to-a"_qs)
            QCOMPARE(showTime(st.st_atim) + u' ' + item, showTime({1000000000 + by, 123456789}) + u' ' + item);
        // The item name is appended so a failing comparison shows which item was wrong.
        QCOMPARE(showTime(st.st_mtim) + u' ' + item, showTime({1100000000 + by, 987654321}) + u' ' + item);
    }

    // The next run moves them again, once more.
    const struct stat before = lstatOf(path(u"root/a/x"_qs));
    e.ForgetVolumes();
    QCOMPARE(e.TouchPath(path(u"root/a"_qs)), TouchEngine::RowResult::Touched);
    // A new run moves x by a further 3600 seconds on top of the first shift.
    QCOMPARE(lstatOf(path(u"root/a/x"_qs)).st_mtim.tv_sec, before.st_mtim.tv_sec + 3600);
}

void TstTouchEngine::localTimeAcrossDaylightSaving()
{
    // Sets the Berlin zone for this test only, so the specific dates are read as Berlin local
    // time.
    const ScopedTimeZone berlin("Europe/Berlin");
    const QByteArray file = enc(path(u"file"_qs));
    QVERIFY(makeFile(file));

    TouchEngine e;
    e.prefSpecific = true;
    e.prefModified = true;
    // 02:30 on 28 March 2021 does not exist in Berlin: it is read as 03:30
    // summer time. 02:30 on 31 October 2021 happens twice: the first counts.
    e.prefSpecificDate = DateTime::FromParts(2021, 3, 28, 2, 30, 0);
    const bool spring = e.Touch(FolderItem(path(u"file"_qs)));
    const time_t springTime = lstatOf(file).st_mtim.tv_sec;
    e.prefSpecificDate = DateTime::FromParts(2021, 10, 31, 2, 30, 0);
    const bool autumn = e.Touch(FolderItem(path(u"file"_qs)));
    const time_t autumnTime = lstatOf(file).st_mtim.tv_sec;

    QVERIFY(spring);
    QVERIFY(autumn);
    // 03:30 summer time is UTC+2.
    QCOMPARE(qint64(springTime), Q_INT64_C(1616895000)); // 01:30 UTC
    // The first 02:30 is still summer time (UTC+2); the second would be 01:30 UTC.
    QCOMPARE(qint64(autumnTime), Q_INT64_C(1635640200)); // 00:30 UTC
}

// Generates main without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TstTouchEngine)
#include "tst_touchengine.moc"
