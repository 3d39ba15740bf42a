// Walks over a slow volume: a FUSE file system that answers every request
// after a delay (tests/latencyfs), where the walk keeps many requests in
// flight. What a run promises holds there as on a local folder: the same
// dates to the nanosecond, links never followed, every item written down
// before it changes and given back by a restore, failures per item, Stop;
// dates read from the files' contents as on a local folder.

#include "tests/touch/TouchTestSupport.h"

#include "dates/ItemSources.h"
#include "platform/ParallelRequests.h"
#include "platform/UniqueFd.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "touch/JournalFolder.h"
#include "touch/RunJournal.h"
#include "touch/RunRestore.h"
#include "touch/TouchEngine.h"
#include "touch/TouchOutcome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace TouchTest;

namespace {

const DateTime NewDate = DateTime::FromParts(2020, 2, 3, 4, 5);

// Every item below `root` (links not followed), by its path inside, with
// its two times.
using Times = std::map<QByteArray, std::pair<struct timespec, struct timespec>>;

void collect(const QByteArray &root, const QByteArray &inside, Times &out)
{
    const QByteArray path = inside.isEmpty() ? root : root + '/' + inside;
    const struct stat st = lstatOf(path);
    out[inside] = {st.st_atim, st.st_mtim};
    if (!S_ISDIR(st.st_mode))
        return;
    // Listed without moving the folder's access time (the run's own dates).
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOATIME | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    std::vector<QByteArray> names;
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &name : names)
        collect(root, inside.isEmpty() ? name : inside + '/' + name, out);
}

Times timesBelow(const QByteArray &root)
{
    Times out;
    collect(root, QByteArray(), out);
    return out;
}

QString describe(const Times &a, const Times &b)
{
    QStringList lines;
    for (const auto &[path, times] : a) {
        const auto it = b.find(path);
        if (it == b.end())
            lines << QStringLiteral("%1: missing").arg(QString::fromUtf8(path));
        else if (!sameTime(times.first, it->second.first) || !sameTime(times.second, it->second.second))
            lines << QStringLiteral("%1: %2 %3 against %4 %5")
                         .arg(QString::fromUtf8(path), showTime(times.first), showTime(times.second),
                              showTime(it->second.first), showTime(it->second.second));
    }
    if (a.size() != b.size())
        lines << QStringLiteral("%1 items against %2").arg(a.size()).arg(b.size());
    return lines.join(u'\n');
}

// The tree of the run: files in several folders (more than one batch, more
// than the requests in flight), odd names, links to a file and a folder
// outside, a folder of mode 0, and the item whose times cannot be set.
bool makeTree(const QByteArray &root, const QByteArray &outside)
{
    if (::mkdir(root.constData(), 0755) != 0)
        return false;
    for (int f = 0; f < 3; ++f) {
        const QByteArray folder = root + "/folder " + QByteArray::number(f);
        if (::mkdir(folder.constData(), 0755) != 0)
            return false;
        for (int i = 0; i < 300; ++i) {
            if (!makeFile(folder + "/file" + QByteArray::number(i)))
                return false;
        }
    }
    for (const char *name : {"with space", "Stra\xc3\x9f" "e \xc3\xa9.jpg", "-dash", "new\nline", "latin1-\xe9"}) {
        if (!makeFile(root + "/folder 1/" + name))
            return false;
    }
    const QByteArray target = outside + "/target";
    const QByteArray fileLink = root + "/link to a file";
    const QByteArray folderLink = root + "/link to a folder";
    if (::symlink(target.constData(), fileLink.constData()) != 0 || ::symlink(outside.constData(), folderLink.constData()) != 0)
        return false;
    const QByteArray closed = root + "/closed";
    if (::mkdir(closed.constData(), 0755) != 0 || !makeFile(closed + "/inside") || !makeFile(root + "/failing"))
        return false;
    // Old times everywhere, then the closed folder closed.
    Times all = timesBelow(root);
    for (const auto &[inside, times] : all) {
        if (!setOldTimes(inside.isEmpty() ? root : root + '/' + inside))
            return false;
    }
    return ::chmod(closed.constData(), 0) == 0 && setOldTimes(closed);
}

void useSpecificDate(TouchEngine &e)
{
    e.prefCreation = true;
    e.prefModified = true;
    e.prefSpecific = true;
    e.prefSpecificDate = NewDate;
}

struct Run {
    QByteArray journal;
    TouchOutcome outcome;
    TouchEngine::RowResult result {};
};

// One journaled run over `row`, as the window makes it; `stop` may end it.
// The specific date, unless `configure` sets the engine's way.
Run touchJournaled(const QByteArray &row, const std::function<bool()> &stop = {},
                   const std::function<void(TouchEngine &)> &configure = useSpecificDate)
{
    Run run;
    RunJournal journal;
    if (journal.Create() != 0 || journal.Start({row}, 3) != 0)
        return run;
    TouchEngine e;
    configure(e);
    e.SetJournal(&journal);
    e.SetFailureLog(&run.outcome);
    if (stop)
        e.SetStopCondition(stop);
    run.result = e.TouchPath(QFile::decodeName(row));
    e.ReleaseRowFolder();
    (void)journal.End(stop && stop());
    run.journal = journal.Path();
    return run;
}

} // namespace

class TstSlowVolume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void runAndUndoAsOnALocalFolder_data();
    void runAndUndoAsOnALocalFolder();
    void foldersChangedAfterTheyWereOpenedAhead();
    void stopDuringAPooledRun();
    void requestsInFlightAreBounded();
    void callsAtOnceShareTheThreads();
    void contentsReadOnTheVolume();
    void ownersClosedFoldersOpenedUp_data();
    void ownersClosedFoldersOpenedUp();
    void firstLooksAtATreeKeptInFlight();

private:
    bool mounted() const { return m_mounted; }
    QByteArray slowRoot(const char *name) const { return m_mount + "/" + name; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_fs;
    QByteArray m_backing;
    QByteArray m_mount;
    QByteArray m_local;
    bool m_mounted = false;
    QString m_whyNot;
};

void TstSlowVolume::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_backing = enc(m_dir->path()) + "/backing";
    m_mount = enc(m_dir->path()) + "/mount";
    m_local = enc(m_dir->path()) + "/local";
    QCOMPARE(::mkdir(m_backing.constData(), 0755), 0);
    QCOMPARE(::mkdir(m_mount.constData(), 0755), 0);
    QCOMPARE(::mkdir(m_local.constData(), 0755), 0);
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));

#ifdef STAMPWRIGHT_LATENCY_FS
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_whyNot = QStringLiteral("/dev/fuse is missing here");
        return;
    }
    const dev_t localDev = lstatOf(m_mount).st_dev;
    m_fs = std::make_unique<QProcess>();
    m_fs->setProcessChannelMode(QProcess::MergedChannels);
    // 300 microseconds a request: slow enough to tell, quick enough to test.
    m_fs->start(QStringLiteral(STAMPWRIGHT_LATENCY_FS),
                {QFile::decodeName(m_backing), QFile::decodeName(m_mount), u"--delay-us=300"_qs, u"-f"_qs,
                 u"-o"_qs, u"max_threads=64,max_idle_threads=64"_qs});
    QVERIFY(m_fs->waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (lstatOf(m_mount).st_dev == localDev && m_fs->state() == QProcess::Running && waited.elapsed() < 20000)
        QTest::qWait(20);
    m_mounted = lstatOf(m_mount).st_dev != localDev;
    if (!m_mounted)
        m_whyNot = QStringLiteral("the latency volume could not be mounted: ") + QString::fromLocal8Bit(m_fs->readAll());
#else
    m_whyNot = QStringLiteral("built without libfuse3");
#endif
}

void TstSlowVolume::cleanupTestCase()
{
    endMount(m_mount, m_mounted, m_fs);
    m_dir.reset();
}

void TstSlowVolume::init() { ParallelRequests::SetSlowVolumes(-1); }

void TstSlowVolume::cleanup()
{
    ParallelRequests::SetSlowVolumes(-1);
    QDir(QFile::decodeName(m_local + "/outside-ahead")).removeRecursively();
    const QList<QByteArray> roots = {m_backing + "/slow", m_local + "/slow", m_local + "/reference", m_backing + "/stop",
                                     m_backing + "/photos", m_local + "/photos"};
    for (const QByteArray &root : roots) {
        const QByteArray closed = root + "/closed";
        ::chmod(closed.constData(), 0755);
        // By bytes: some names are not UTF-8.
        ::nftw(
            root.constData(), [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p) == 0 ? 0 : 0; }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
}

void TstSlowVolume::runAndUndoAsOnALocalFolder_data()
{
    QTest::addColumn<bool>("onTheVolume");
    QTest::newRow("on the latency volume") << true;
    QTest::newRow("a local folder walked as a slow one") << false;
}

void TstSlowVolume::runAndUndoAsOnALocalFolder()
{
    QFETCH(bool, onTheVolume);
    if (onTheVolume && !mounted())
        QSKIP(qPrintable(m_whyNot));
    const QByteArray outside = m_local + "/outside";
    QDir().mkpath(QFile::decodeName(outside));
    if (!QFileInfo::exists(QFile::decodeName(outside + "/target")))
        QVERIFY(makeFile(outside + "/target") && setOldTimes(outside + "/target") && setOldTimes(outside));

    // The tree made on the backing folder, walked through the mount; the
    // reference tree, the same, walked on the local disk the usual way.
    const QByteArray made = onTheVolume ? m_backing + "/slow" : m_local + "/slow";
    const QByteArray walked = onTheVolume ? m_mount + "/slow" : made;
    const QByteArray reference = m_local + "/reference";
    QVERIFY(makeTree(made, outside));
    QVERIFY(makeTree(reference, outside));
    if (!onTheVolume)
        ParallelRequests::SetSlowVolumes(1);
    else {
        struct statfs fs {};
        QVERIFY(::statfs(walked.constData(), &fs) == 0);
        QCOMPARE(static_cast<unsigned long>(fs.f_type), 0x65735546UL);
    }
    const Times before = timesBelow(made);
    const Times referenceBefore = timesBelow(reference);
    QVERIFY2(describe(before, referenceBefore).isEmpty(), qPrintable(describe(before, referenceBefore)));

    const ScopedClock clock(DateTime::FromParts(2026, 1, 2, 3, 4, 5));
    ScopedFailures failures;
    QVERIFY(failures.Inject(QFile::decodeName(walked + "/failing"), EPERM));
    const Run slow = touchJournaled(walked);
    ParallelRequests::SetSlowVolumes(-1);
    QVERIFY(failures.Inject(QFile::decodeName(reference + "/failing"), EPERM));
    const Run local = touchJournaled(reference);

    // The same dates, item by item; the one failure on each side.
    QCOMPARE(slow.outcome.failureCount, 1);
    QCOMPARE(local.outcome.failureCount, 1);
    QCOMPARE(slow.outcome.failures.first().inside, QStringLiteral("failing"));
    const Times slowAfter = timesBelow(made);
    const Times localAfter = timesBelow(reference);
    QVERIFY2(describe(slowAfter, localAfter).isEmpty(), qPrintable(describe(slowAfter, localAfter)));
    QVERIFY(!sameTime(slowAfter.at("folder 1/with space").second, before.at("folder 1/with space").second));
    QVERIFY(sameTime(slowAfter.at("failing").second, before.at("failing").second));
    // The links themselves changed, never what they lead to.
    QVERIFY(sameTime(lstatOf(outside + "/target").st_mtim, {1100000000, 987654321}));
    QVERIFY(sameTime(lstatOf(outside).st_mtim, {1100000000, 987654321}));
    QCOMPARE(lstatOf(made + "/closed").st_mode & 07777, 0u);

    // Undone, every item has its old times again, to the nanosecond.
    if (!onTheVolume)
        ParallelRequests::SetSlowVolumes(1);
    const RunJournal::RestoreResult restored = RunRestore::Restore(slow.journal);
    QCOMPARE(restored.failed, 0);
    const Times undone = timesBelow(made);
    QVERIFY2(describe(undone, before).isEmpty(), qPrintable(describe(undone, before)));
}

void TstSlowVolume::foldersChangedAfterTheyWereOpenedAhead()
{
    // On a slow volume the next folders are opened and listed ahead. Three
    // of them change once that is done and before the walk comes to them:
    // one is moved out of the tree and a link to another outside folder put
    // in its place, one is moved out and a new folder of the same name made,
    // one is removed. The walk must go by what is there when it comes: the
    // link is touched as a link, the new folder and its file are touched,
    // what was moved out keeps its times, and the removed one is a failure,
    // as on a walk that opens each folder in its turn.
    const QByteArray root = m_local + "/slow";
    const QByteArray outside = m_local + "/outside-ahead";
    QVERIFY(::mkdir(root.constData(), 0755) == 0);
    QDir(QFile::decodeName(outside)).removeRecursively();
    QVERIFY(::mkdir(outside.constData(), 0755) == 0);
    QVERIFY(makeFile(outside + "/kept") && setOldTimes(outside + "/kept") && setOldTimes(outside));
    for (int f = 0; f < 20; ++f) {
        const QByteArray folder = root + "/d" + QByteArray::number(f);
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (int i = 0; i < 5; ++i)
            QVERIFY(makeFile(folder + "/f" + QByteArray::number(i)) && setOldTimes(folder + "/f" + QByteArray::number(i)));
        QVERIFY(setOldTimes(folder));
    }
    // The order of the walk: the last listed first.
    std::vector<QByteArray> listed;
    {
        DIR *dir = ::opendir(root.constData());
        QVERIFY(dir);
        while (const dirent *e = ::readdir(dir)) {
            if (e->d_name[0] != '.')
                listed.emplace_back(e->d_name);
        }
        ::closedir(dir);
    }
    QCOMPARE(listed.size(), std::size_t(20));
    const QByteArray linked = listed[listed.size() - 2];
    const QByteArray replaced = listed[listed.size() - 3];
    const QByteArray removed = listed[listed.size() - 4];

    ParallelRequests::SetSlowVolumes(1);
    int asked = 0;
    bool changed = false;
    const auto change = [&] {
        // Asked first before the tree's first folder is entered, then inside
        // it, by which time the folders after it are being opened ahead.
        if (++asked < 2 || changed)
            return false;
        changed = true;
        QTest::qSleep(200);
        const QByteArray linkedAt = root + '/' + linked, linkedTo = outside + "/moved-" + linked;
        const QByteArray replacedAt = root + '/' + replaced, replacedTo = outside + "/moved-" + replaced;
        if (::rename(linkedAt.constData(), linkedTo.constData()) != 0 || ::symlink(outside.constData(), linkedAt.constData()) != 0
            || ::rename(replacedAt.constData(), replacedTo.constData()) != 0 || ::mkdir(replacedAt.constData(), 0755) != 0
            || !makeFile(replacedAt + "/new") || !setOldTimes(replacedAt + "/new"))
            qWarning("the tree could not be changed");
        QDir(QFile::decodeName(root + '/' + removed)).removeRecursively();
        return false;
    };
    const Run run = touchJournaled(root, change);
    ParallelRequests::SetSlowVolumes(-1);
    QVERIFY(changed);

    const struct timespec newTime = NewDate.ToTimespec();
    // The one failure: the folder removed.
    QCOMPARE(run.outcome.failureCount, 1);
    QCOMPARE(run.outcome.failures.first().inside, QString::fromUtf8(removed));
    // The link itself, never the folder it leads to.
    QVERIFY(sameTime(lstatOf(root + '/' + linked).st_mtim, newTime));
    // (The outside folder's own time moved with what was moved into it.)
    QVERIFY(!sameTime(lstatOf(outside).st_mtim, newTime));
    QVERIFY(sameTime(lstatOf(outside + "/kept").st_mtim, {1100000000, 987654321}));
    // The new folder of that name and its file, not the one moved out.
    QVERIFY(sameTime(lstatOf(root + '/' + replaced + "/new").st_mtim, newTime));
    for (const QByteArray &moved : {linked, replaced}) {
        const Times out = timesBelow(outside + "/moved-" + moved);
        for (const auto &[path, times] : out)
            QVERIFY2(sameTime(times.second, {1100000000, 987654321}), qPrintable(QString::fromUtf8(moved + '/' + path)));
    }
    // Everything else as usual.
    for (const QByteArray &name : listed) {
        if (name == linked || name == replaced || name == removed)
            continue;
        for (int i = 0; i < 5; ++i)
            QVERIFY2(sameTime(lstatOf(root + '/' + name + "/f" + QByteArray::number(i)).st_mtim, newTime),
                     qPrintable(QString::fromUtf8(name)));
    }
    QDir(QFile::decodeName(outside)).removeRecursively();
}

void TstSlowVolume::stopDuringAPooledRun()
{
    if (!mounted())
        QSKIP(qPrintable(m_whyNot));
    const QByteArray made = m_backing + "/stop";
    QCOMPARE(::mkdir(made.constData(), 0755), 0);
    const int files = 3000;
    for (int i = 0; i < files; ++i)
        QVERIFY(makeFile(made + "/f" + QByteArray::number(i)) && setOldTimes(made + "/f" + QByteArray::number(i)));
    const Times before = timesBelow(made);

    // Stop once the first files have their new times (seen on the backing
    // folder), while requests are in flight.
    const auto anyChanged = [&made, &before] {
        for (const auto &[path, times] : before) {
            if (!path.isEmpty() && !sameTime(lstatOf(made + '/' + path).st_mtim, times.second))
                return true;
        }
        return false;
    };
    const Run run = touchJournaled(m_mount + "/stop", anyChanged);
    const Times after = timesBelow(made);
    int changed = 0;
    for (const auto &[path, times] : after) {
        if (!path.isEmpty() && !sameTime(times.second, before.at(path).second))
            ++changed;
    }
    // Stopped part-way: some touched, not all; no failure.
    QVERIFY2(changed > 0 && changed < files, qPrintable(QString::number(changed)));
    QCOMPARE(run.outcome.failureCount, 0);
    // Every item that changed had been written down: the restore gives all back.
    const RunJournal::RestoreResult restored = RunRestore::Restore(run.journal);
    QCOMPARE(restored.failed, 0);
    QVERIFY(restored.restored >= changed);
    const Times undone = timesBelow(made);
    QVERIFY2(describe(undone, before).isEmpty(), qPrintable(describe(undone, before)));
}

void TstSlowVolume::requestsInFlightAreBounded()
{
    // A folder's worth of requests: each called once, never more than
    // InFlight at a time, whatever their number.
    const std::size_t count = 100000;
    std::vector<std::atomic<int>> calls(count);
    std::atomic<int> now {0};
    std::atomic<int> most {0};
    const std::size_t started = ParallelRequests::Run(
        count,
        [&](std::size_t i) {
            const int n = ++now;
            int seen = most.load();
            while (n > seen && !most.compare_exchange_weak(seen, n)) {
            }
            calls[i].fetch_add(1);
            if (i % 1000 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            --now;
        },
        {});
    QCOMPARE(started, count);
    QVERIFY(most.load() >= 1 && most.load() <= ParallelRequests::InFlight());
    for (std::size_t i = 0; i < count; ++i)
        QCOMPARE(calls[i].load(), 1);

    // Stopped: those started finished, none after them was called.
    std::vector<std::atomic<int>> some(count);
    std::atomic<int> stopAfter {0};
    const std::size_t part = ParallelRequests::Run(
        count,
        [&](std::size_t i) {
            some[i].fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        },
        [&] { return ++stopAfter > 2; });
    QVERIFY(part < count);
    for (std::size_t i = 0; i < count; ++i)
        QCOMPARE(some[i].load(), i < part ? 1 : 0);
}

void TstSlowVolume::callsAtOnceShareTheThreads()
{
    // Calls from two threads at once, and one made from within another's
    // wait (as the window's events may start one): each index of each call
    // once, and every call complete.
    const std::size_t count = 20000;
    std::atomic<bool> innerDone {false};
    auto checkedRun = [count](std::vector<std::atomic<int>> &calls, const std::function<bool()> &stop,
                              const std::atomic<bool> *holdFirst = nullptr) {
        return ParallelRequests::Run(
            count,
            [&calls, holdFirst](std::size_t i) {
                calls[i].fetch_add(1);
                // The outer call lasts until the one made in its wait is done.
                for (int waited = 0; holdFirst && i == 0 && !holdFirst->load() && waited < 5000; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (i % 500 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
            },
            stop);
    };
    std::vector<std::atomic<int>> a(count), b(count), inner(count);
    std::size_t innerStarted = 0;
    std::size_t bStarted = 0;
    std::thread other([&] { bStarted = checkedRun(b, {}); });
    const std::size_t aStarted = checkedRun(
        a,
        [&] {
            if (!innerDone.load()) {
                innerStarted = checkedRun(inner, {});
                innerDone.store(true);
            }
            return false;
        },
        &innerDone);
    other.join();
    QCOMPARE(aStarted, count);
    QCOMPARE(bStarted, count);
    QVERIFY(innerDone.load());
    QCOMPARE(innerStarted, count);
    for (std::size_t i = 0; i < count; ++i) {
        QCOMPARE(a[i].load(), 1);
        QCOMPARE(b[i].load(), 1);
        QCOMPARE(inner[i].load(), 1);
    }

    // The threads are kept for the next call: a walk asks for a stretch of
    // requests per folder, and making the threads anew each time costs about
    // a round trip.
    auto threadsOfRun = [] {
        std::mutex mutex;
        std::set<long> ids;
        ParallelRequests::Run(
            std::size_t(ParallelRequests::InFlight()) * 4,
            [&](std::size_t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const std::lock_guard<std::mutex> lock(mutex);
                ids.insert(long(::syscall(SYS_gettid)));
            },
            {});
        return ids;
    };
    (void)threadsOfRun();
    // Thread ids count up: a thread made from here on has a higher one.
    long made = 0;
    std::thread([&made] { made = long(::syscall(SYS_gettid)); }).join();
    const std::set<long> second = threadsOfRun();
    QVERIFY(!second.empty());
    QVERIFY2(*second.rbegin() < made, "the call made threads of its own");
}

namespace {

// Photos with their Exif dates (2021-06-15 from 01:00:00 on, a minute apart,
// at +02:00 and half a second), a text with no date, a FIFO named as a
// photo, a photo cut in its Exif block; all with old times.
bool makePhotos(const QByteArray &root)
{
    QFile sampleFile(QStringLiteral(STAMPWRIGHT_DATES_SAMPLES "/exif-offset-subsec.jpg"));
    QFile damagedFile(QStringLiteral(STAMPWRIGHT_DATES_SAMPLES "/damaged.jpg"));
    if (!sampleFile.open(QIODevice::ReadOnly) || !damagedFile.open(QIODevice::ReadOnly) || ::mkdir(root.constData(), 0755) != 0)
        return false;
    const QByteArray sample = sampleFile.readAll();
    const QByteArray written = "2021:06:15 14:30:05";
    const qsizetype at = sample.indexOf(written);
    if (at < 0)
        return false;
    const auto write = [&](const QByteArray &name, const QByteArray &bytes) {
        QFile f(QFile::decodeName(root + '/' + name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    for (int i = 0; i < 120; ++i) {
        QByteArray photo = sample;
        photo.replace(at, written.size(), QStringLiteral("2021:06:15 %1:%2:00").arg(1 + i / 60, 2, 10, QLatin1Char('0'))
                                             .arg(i % 60, 2, 10, QLatin1Char('0')).toLatin1());
        if (!write("IMG_" + QByteArray::number(1000 + i) + ".jpg", photo))
            return false;
    }
    if (!write("notes.txt", "no date in here\n") || !write("damaged.jpg", damagedFile.readAll())
        || ::mkfifo(QByteArray(root + "/pipe.jpg").constData(), 0644) != 0)
        return false;
    for (const auto &[inside, times] : timesBelow(root)) {
        if (!setOldTimes(inside.isEmpty() ? root : root + '/' + inside))
            return false;
    }
    return true;
}

void fromContents(TouchEngine &e, ItemDates *source)
{
    e.prefCreation = true;
    e.prefModified = true;
    e.prefItemDates = source;
}

} // namespace

void TstSlowVolume::contentsReadOnTheVolume()
{
    if (!mounted())
        QSKIP(qPrintable(m_whyNot));
    QVERIFY(makePhotos(m_backing + "/photos"));
    QVERIFY(makePhotos(m_local + "/photos"));
    const Times before = timesBelow(m_backing + "/photos");

    // Through the volume, where the files are opened and fetched many at a
    // time, and on the local disk one at a time: the same dates.
    const auto source = Dates::ContentSource(QTimeZone::utc());
    const Run slow = touchJournaled(m_mount + "/photos", {}, [&](TouchEngine &e) { fromContents(e, source.get()); });
    const auto localSource = Dates::ContentSource(QTimeZone::utc());
    const Run local = touchJournaled(m_local + "/photos", {}, [&](TouchEngine &e) { fromContents(e, localSource.get()); });
    const Times slowAfter = timesBelow(m_backing + "/photos");
    const Times localAfter = timesBelow(m_local + "/photos");
    QVERIFY2(describe(slowAfter, localAfter).isEmpty(), qPrintable(describe(slowAfter, localAfter)));

    // 02:59:00 at +02:00 and half a second, for the last photo; the rest
    // left as they were, the cut one failing.
    QVERIFY(sameTime(slowAfter.at("IMG_1119.jpg").second, {1623718740, 500000000}));
    for (const char *left : {"notes.txt", "pipe.jpg", "damaged.jpg"})
        QVERIFY2(sameTime(slowAfter.at(left).second, before.at(left).second), left);
    QCOMPARE(slow.outcome.failureCount, 1);
    QCOMPARE(local.outcome.failureCount, 1);
    QCOMPARE(slow.outcome.failures.first().inside, QStringLiteral("damaged.jpg"));

    const RunJournal::RestoreResult restored = RunRestore::Restore(slow.journal);
    QCOMPARE(restored.failed, 0);
    const Times undone = timesBelow(m_backing + "/photos");
    QVERIFY2(describe(undone, before).isEmpty(), qPrintable(describe(undone, before)));
}


namespace {

// Folders their owner may not read, search, or either, some inside
// another, with files; every item at old times. The modes by path inside.
// Several of each beside one another, so that some are opened ahead.
const std::vector<std::pair<QByteArray, mode_t>> ClosedFolders {
    {"readonly1", 0400}, {"readonly1/none", 0000}, {"readonly1/readonly", 0400}, {"readonly2", 0600},
    {"readonly3", 0400}, {"none1", 0000},          {"none2", 0000},              {"searchonly1", 0100},
    {"searchonly2", 0300}, {"open", 0755},         {"open/readonly1", 0600},     {"open/readonly2", 0400},
    {"open/none", 0000},   {"open/open", 0700},
};

bool makeClosedFolders(const QByteArray &root)
{
    if (::mkdir(root.constData(), 0755) != 0 || !makeFile(root + "/top.txt"))
        return false;
    for (const auto &[inside, mode] : ClosedFolders) {
        const QByteArray folder = root + '/' + inside;
        if (::mkdir(folder.constData(), 0755) != 0)
            return false;
        for (int i = 0; i < 3; ++i) {
            if (!makeFile(folder + "/f" + QByteArray::number(i)))
                return false;
        }
    }
    for (const auto &[inside, times] : timesBelow(root)) {
        if (!setOldTimes(inside.isEmpty() ? root : root + '/' + inside))
            return false;
    }
    if (!chownTree(root, NobodyId))
        return false;
    // Closed from the bottom up, each keeping its old times.
    for (auto it = ClosedFolders.crbegin(); it != ClosedFolders.crend(); ++it) {
        const QByteArray folder = root + '/' + it->first;
        if (::chmod(folder.constData(), it->second) != 0 || !setOldTimes(folder))
            return false;
    }
    return true;
}

} // namespace

void TstSlowVolume::ownersClosedFoldersOpenedUp_data()
{
    QTest::addColumn<bool>("onTheVolume");
    QTest::newRow("on the latency volume, checked by the kernel") << true;
    QTest::newRow("a local folder walked as a slow one") << false;
}

// An owner's folder it may not read or search is opened up for the owner
// while its contents are touched, then closed again exactly: on a slow
// volume, where the next folders are opened ahead, as on a local disk.
void TstSlowVolume::ownersClosedFoldersOpenedUp()
{
    QFETCH(bool, onTheVolume);
    if (::geteuid() != 0)
        QSKIP("needs root to run the walk as the owner nobody");
    // A volume of its own where the kernel checks permissions as for any
    // other user, and nobody may enter it.
    QByteArray backing = m_local, walked = m_local + "/closed-tree";
    std::unique_ptr<QProcess> fs;
    bool mountedHere = false;
    const QByteArray mountPoint = enc(m_dir->path()) + "/checked";
    QVERIFY(::chmod(enc(m_dir->path()).constData(), 0755) == 0);
    auto unmount = qScopeGuard([&] {
        endMount(mountPoint, mountedHere, fs);
        ::rmdir(mountPoint.constData());
    });
    if (onTheVolume) {
        if (!mounted())
            QSKIP(qPrintable(m_whyNot));
        backing = m_backing;
        QVERIFY(::mkdir(mountPoint.constData(), 0755) == 0);
        const dev_t localDev = lstatOf(mountPoint).st_dev;
        fs = std::make_unique<QProcess>();
        fs->setProcessChannelMode(QProcess::MergedChannels);
        fs->start(QStringLiteral(STAMPWRIGHT_LATENCY_FS),
                  {QFile::decodeName(m_backing), QFile::decodeName(mountPoint), u"--delay-us=100"_qs, u"-f"_qs, u"-o"_qs,
                   u"allow_other,default_permissions"_qs});
        QVERIFY(fs->waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (lstatOf(mountPoint).st_dev == localDev && fs->state() == QProcess::Running && waited.elapsed() < 20000)
            QTest::qWait(20);
        mountedHere = lstatOf(mountPoint).st_dev != localDev;
        if (!mountedHere)
            QSKIP(qPrintable(u"the latency volume could not be mounted for other users: "_qs
                             + QString::fromLocal8Bit(fs->readAll())));
        walked = mountPoint + "/closed-tree";
    }
    const QByteArray made = backing + "/closed-tree";
    auto removeMade = qScopeGuard([&] { removeTree(made); });
    QVERIFY(makeClosedFolders(made));
    const Times before = timesBelow(made);

    // The run's journal where nobody may write it.
    const QByteArray state = enc(m_dir->path()) + "/nobody-state";
    auto removeState = qScopeGuard([&] { removeTree(state); });
    QVERIFY(::mkdir(state.constData(), 0700) == 0 && ::chown(state.constData(), NobodyId, NobodyId) == 0);

    // As the owner, in this process: the threads kept for requests in
    // flight are this process's, which a child made by fork would lack.
    ParallelRequests::SetSlowVolumes(onTheVolume ? -1 : 1);
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state);
    auto restoreState = qScopeGuard([&] {
        qputenv("XDG_STATE_HOME", oldState);
        ParallelRequests::SetSlowVolumes(-1);
    });
    Run run;
    {
        const ScopedNobody nobody;
        QVERIFY(nobody.Valid());
        if (onTheVolume) {
            const UniqueFd fd(::open(walked.constData(), O_PATH | O_CLOEXEC));
            QVERIFY(fd && ParallelRequests::SlowVolume(fd.get()));
        }
        run = touchJournaled(walked);
    }
    for (const TouchFailure &f : std::as_const(run.outcome.failures))
        qWarning("%s: %s", qPrintable(f.inside), std::strerror(f.error));
    QCOMPARE(run.outcome.failureCount, 0);
    QVERIFY(!run.journal.isEmpty());
    // Every item has its new dates; every folder its mode again.
    const struct timespec newTime = NewDate.ToTimespec();
    const Times after = timesBelow(made);
    QCOMPARE(after.size(), before.size());
    for (const auto &[inside, times] : after)
        QVERIFY2(sameTime(times.second, newTime), qPrintable(QString::fromUtf8(inside)));
    for (const auto &[inside, mode] : ClosedFolders)
        QCOMPARE(lstatOf(made + '/' + inside).st_mode & 07777, mode);

    // Undone by its owner, the same way: every date back to the nanosecond.
    RunJournal::RestoreResult restored;
    {
        const ScopedNobody nobody;
        QVERIFY(nobody.Valid());
        restored = RunRestore::Restore(run.journal);
    }
    QCOMPARE(restored.failed, 0);
    QVERIFY(restored.restored > 0);
    const Times back = timesBelow(made);
    QVERIFY2(describe(back, before).isEmpty(), qPrintable(describe(back, before)));
    for (const auto &[inside, mode] : ClosedFolders)
        QCOMPARE(lstatOf(made + '/' + inside).st_mode & 07777, mode);
}


namespace {

// What the latency volume's statistics file says, by name ("looks",
// "most-looks-at-once" and so on); reading it starts its counts again.
std::map<QByteArray, long> latencyStats(const QByteArray &mount)
{
    std::map<QByteArray, long> stats;
    QFile file(QFile::decodeName(mount + "/.latency-stats"));
    if (!file.open(QIODevice::ReadOnly))
        return stats;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            stats[parts[0]] = parts[1].toLong();
    }
    return stats;
}

} // namespace

void TstSlowVolume::firstLooksAtATreeKeptInFlight()
{
    // A volume that keeps names and attributes a while, as a network client
    // does: a name looked at once is not asked for again, so what the server
    // sees of a run are its first looks. The kernel looks up one new name of
    // a folder at a time; over a tree never looked at before the run still
    // has many looks in flight, across its folders.
#ifndef STAMPWRIGHT_LATENCY_FS
    QSKIP("built without libfuse3");
#else
    if (!mounted())
        QSKIP(qPrintable(m_whyNot));
    const QByteArray backing = enc(m_dir->path()) + "/cached-backing";
    const QByteArray mount = enc(m_dir->path()) + "/cached-mount";
    QCOMPARE(::mkdir(backing.constData(), 0755), 0);
    QCOMPARE(::mkdir(mount.constData(), 0755), 0);
    const QByteArray tree = backing + "/tree";
    QCOMPARE(::mkdir(tree.constData(), 0755), 0);
    for (int f = 0; f < 20; ++f) {
        const QByteArray folder = tree + "/folder " + QByteArray::number(f);
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        for (int i = 0; i < 10; ++i)
            QVERIFY(makeFile(folder + "/file" + QByteArray::number(i)));
    }
    const dev_t localDev = lstatOf(mount).st_dev;
    std::unique_ptr<QProcess> fs;
    bool cachedMounted = false;
    auto unmount = qScopeGuard([&] { endMount(mount, cachedMounted, fs); });
    // A fresh mount: nothing of the tree known to the kernel.
    const auto mountFresh = [&] {
        endMount(mount, cachedMounted, fs);
        fs = std::make_unique<QProcess>();
        fs->setProcessChannelMode(QProcess::MergedChannels);
        fs->start(QStringLiteral(STAMPWRIGHT_LATENCY_FS),
                  {QFile::decodeName(backing), QFile::decodeName(mount), u"--delay-us=300"_qs, u"--cache-ms=600000"_qs,
                   u"-f"_qs, u"-o"_qs, u"max_threads=64,max_idle_threads=64"_qs});
        QVERIFY(fs->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(lstatOf(mount).st_dev != localDev || fs->state() != QProcess::Running, 20000);
        cachedMounted = lstatOf(mount).st_dev != localDev;
        QVERIFY2(cachedMounted, fs->readAll().constData());
    };
    mountFresh();
    if (QTest::currentTestFailed())
        return;

    (void)latencyStats(mount); // counted from here
    const Run run = touchJournaled(mount + "/tree");
    QCOMPARE(run.result, TouchEngine::RowResult::Touched);
    QCOMPARE(run.outcome.failureCount, 0);
    const std::map<QByteArray, long> stats = latencyStats(mount);
    QVERIFY2(stats.count("most-looks-at-once"), "the statistics file could not be read");
    // Every item looked at: at least once each, the tree's top included.
    QVERIFY2(stats.at("looks") >= 221, qPrintable(QString::number(stats.at("looks"))));
    // One at a time, a folder after another, would hold one or two.
    QVERIFY2(stats.at("most-looks-at-once") >= 4,
             qPrintable(u"at most %1 looks at once"_qs.arg(stats.at("most-looks-at-once"))));
    // And the run did what it does anywhere.
    QVERIFY(sameTime(lstatOf(tree + "/folder 7/file3").st_mtim, NewDate.ToTimespec()));

    // Its undo after a remount: the same.
    mountFresh();
    if (QTest::currentTestFailed())
        return;
    (void)latencyStats(mount);
    const RunJournal::RestoreResult restored = RunRestore::Restore(run.journal);
    QCOMPARE(restored.failed, 0);
    QCOMPARE(restored.restored, 221);
    const std::map<QByteArray, long> undone = latencyStats(mount);
    QVERIFY2(undone.count("most-looks-at-once"), "the statistics file could not be read");
    QVERIFY2(undone.at("most-looks-at-once") >= 4,
             qPrintable(u"at most %1 looks at once in the undo"_qs.arg(undone.at("most-looks-at-once"))));
    QVERIFY(!sameTime(lstatOf(tree + "/folder 7/file3").st_mtim, NewDate.ToTimespec()));
#endif
}

QTEST_GUILESS_MAIN(TstSlowVolume)
#include "tst_slowvolume.moc"
