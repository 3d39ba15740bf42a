#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "platform/Clock.h"
#include "platform/EventLoopYield.h"
#include "settings/Globals.h"
#include "tests/common/LogCapture.h"
#include "dates/ItemSources.h"
#include "touch/TouchEngine.h"
#include "tests/touch/TouchTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <map>
#include <sys/resource.h>
#include <sys/sysmacros.h>

using namespace TouchTest;

namespace {

const DateTime Creation = DateTime::FromParts(2009, 12, 24, 18, 30, 12);
const DateTime Modified = DateTime::FromParts(2011, 5, 6, 7, 8, 9);

// Every item gets two calls, creation first: the access time must show
// Creation and the modification time Modified.
// The engine asks for both dates while it lives.
class TwoDates
{
public:
    explicit TwoDates(TouchEngine &e)
    {
        e.prefCurrent = true;
        e.prefCreation = true;
        e.prefModified = true;
    }

private:
    int m_calls = 0;
    ScopedClock m_clock {[this] { return m_calls++ % 2 == 0 ? Creation : Modified; }};
};

bool hasBothDates(const struct stat &st)
{
    return sameTime(st.st_atim, Creation.ToTimespec()) && sameTime(st.st_mtim, Modified.ToTimespec());
}

// The names of a folder in the order the file system lists them.
QList<QByteArray> listed(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const struct dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    return names;
}

// A chain of folders named "d", `depth` below `root`, each holding `files`
// files, built relative to open folders since its paths outgrow PATH_MAX.
bool buildChain(const QByteArray &root, int depth, int files, mode_t folderMode, uid_t owner)
{
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level <= depth; ++level) {
        for (int f = 1; f <= files; ++f) {
            const QByteArray name = "f" + QByteArray::number(f);
            const int file = ::openat(fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (file < 0 || ::close(file) != 0 || ::fchownat(fd, name.constData(), owner, owner, 0) != 0)
                return false;
        }
        if (level == depth)
            break;
        if (::mkdirat(fd, "d", 0755) != 0 || ::fchownat(fd, "d", owner, owner, 0) != 0)
            return false;
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    // The modes from the bottom up, so an owner who is not root could build it.
    for (int level = depth; fd >= 0 && level > 0; --level) {
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        if (fd < 0 || ::fchmodat(fd, "d", folderMode, 0) != 0)
            return false;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Counts the items of such a chain that lack the two dates or the folder mode.
int wrongInChain(const QByteArray &root, int depth, int files, mode_t folderMode)
{
    int wrong = hasBothDates(lstatOf(root)) ? 0 : 1;
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level <= depth; ++level) {
        struct stat st {};
        for (int f = 1; f <= files; ++f) {
            const QByteArray name = "f" + QByteArray::number(f);
            if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !hasBothDates(st))
                ++wrong;
        }
        if (level == depth)
            break;
        if (::fstatat(fd, "d", &st, AT_SYMLINK_NOFOLLOW) != 0 || !hasBothDates(st)
            || (st.st_mode & 07777) != folderMode)
            ++wrong;
        // An owner who is not root must open the folder up to look inside.
        if (::geteuid() != 0 && (folderMode & 0500) != 0500)
            ::fchmodat(fd, "d", folderMode | 0500, 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return wrong + 1;
    ::close(fd);
    return wrong;
}

} // namespace

class TstFolderWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void whatChoosesTheItems_data();
    void whatChoosesTheItems();
    void folderFirstThenLastChildFirst();
    void stopLandsAtTheYield_data();
    void stopLandsAtTheYield();
    void modesComeBackExactly_data();
    void modesComeBackExactly();
    void othersItemsFailTheRestIsTouched();
    void immutableFileDeepInside();
    void failureLoggedForAMaintainer_data();
    void failureLoggedForAMaintainer();
    void awkwardEntries();
    void childrenVanishOrTurnIntoLinks();
    void ancestorMovedWhileBelowIt_data();
    void ancestorMovedWhileBelowIt();
    void deepTree_data();
    void deepTree();
    void folderDatesFromContentsAtAnyDepth_data();
    void folderDatesFromContentsAtAnyDepth();
    void dryRunReportsAndChangesNothing_data();
    void dryRunReportsAndChangesNothing();

private:
    QString path(const QString &rel) const { return m_dir->filePath(rel); }
    QByteArray bytes(const QString &rel) const { return enc(path(rel)); }
    // root/ with a.txt, b.txt, sub1/c.txt, sub1/sub2/d.txt, empty/, and a link
    // to outside/, a folder beside root that the walk must never enter.
    void makeTree();
    QStringList treeItems() const;

    QTemporaryDir *m_dir = nullptr;
    QStringList m_immutable;
};

void TstFolderWalk::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TstFolderWalk::cleanup()
{
    for (const QString &p : std::as_const(m_immutable))
        makeMutable(p);
    m_immutable.clear();
    // Deep trees outgrow PATH_MAX and may hold folders without permissions.
    removeTree(enc(m_dir->path()));
    delete m_dir;
    m_dir = nullptr;
}

QStringList TstFolderWalk::treeItems() const
{
    return {u"root"_qs, u"root/a.txt"_qs, u"root/b.txt"_qs, u"root/sub1"_qs, u"root/sub1/c.txt"_qs,
            u"root/sub1/sub2"_qs, u"root/sub1/sub2/d.txt"_qs, u"root/empty"_qs, u"root/tolink"_qs};
}

void TstFolderWalk::makeTree()
{
    for (const char *folder : {"root", "root/sub1", "root/sub1/sub2", "root/empty", "outside"})
        QVERIFY(::mkdir(bytes(QString::fromLatin1(folder)).constData(), 0755) == 0);
    for (const char *file : {"root/a.txt", "root/b.txt", "root/sub1/c.txt", "root/sub1/sub2/d.txt", "outside/o.txt"})
        QVERIFY(makeFile(bytes(QString::fromLatin1(file))));
    QVERIFY(::symlink("../outside", bytes(u"root/tolink"_qs).constData()) == 0);
    for (const QString &rel : treeItems() + QStringList {u"outside"_qs, u"outside/o.txt"_qs})
        QVERIFY(setOldTimes(bytes(rel)));
}

void TstFolderWalk::whatChoosesTheItems_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<QStringList>("touched");
    QTest::newRow("files and folders") << 0
        << QStringList {u"root"_qs, u"root/a.txt"_qs, u"root/b.txt"_qs, u"root/sub1"_qs, u"root/sub1/c.txt"_qs,
                        u"root/sub1/sub2"_qs, u"root/sub1/sub2/d.txt"_qs, u"root/empty"_qs, u"root/tolink"_qs};
    QTest::newRow("files only") << 1
        << QStringList {u"root/a.txt"_qs, u"root/b.txt"_qs, u"root/sub1/c.txt"_qs, u"root/sub1/sub2/d.txt"_qs,
                        u"root/tolink"_qs};
    QTest::newRow("folders only") << 2
        << QStringList {u"root"_qs, u"root/sub1"_qs, u"root/sub1/sub2"_qs, u"root/empty"_qs};
}

void TstFolderWalk::whatChoosesTheItems()
{
    QFETCH(int, what);
    QFETCH(QStringList, touched);
    makeTree();
    std::map<QString, struct stat> before;
    for (const QString &rel : treeItems() + QStringList {u"outside"_qs, u"outside/o.txt"_qs})
        before[rel] = lstatOf(path(rel));
    int yields = 0;
    const ScopedYieldHook yieldHook([&] { ++yields; });

    TouchEngine e;
    e.prefWhat = Settings::WhatFromStored(what);
    const TwoDates twoDates(e);
    e.WalkFolder(FolderItem(path(u"root"_qs)));

    QVERIFY(!e.WalkFolderErr);
    QCOMPARE(yields, 8); // one per item below the folder; the link is not entered
    for (const auto &[rel, old] : before) {
        const struct stat now = lstatOf(path(rel));
        if (touched.contains(rel)) {
            QVERIFY2(hasBothDates(now), qPrintable(rel));
        } else {
            // Passed over, and not even its access time moved by the walk's reading.
            QVERIFY2(sameTime(now.st_atim, old.st_atim), qPrintable(rel));
            QVERIFY2(sameTime(now.st_mtim, old.st_mtim), qPrintable(rel));
        }
        QCOMPARE(now.st_mode, old.st_mode);
    }
}

void TstFolderWalk::folderFirstThenLastChildFirst()
{
    makeTree();
    // The clock moves a minute per call, so each item's date tells when it was touched.
    int calls = 0;
    const qint64 start = Modified.TotalSeconds();
    const ScopedClock setClock([&] { return DateTime::FromTotalSeconds(start + 60 * calls++); });
    QList<int> touchedAtYield;
    const ScopedYieldHook yieldHook([&] { touchedAtYield << calls; });

    TouchEngine e;
    e.prefCurrent = true;
    e.prefModified = true;
    e.WalkFolder(FolderItem(path(u"root/"_qs)));
    QVERIFY(!e.WalkFolderErr);

    // A yield before each child, after everything before it was touched.
    QCOMPARE(touchedAtYield, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8}));
    auto when = [&](const QByteArray &p) { return lstatOf(p).st_mtim.tv_sec; };
    for (const char *folder : {"root", "root/sub1", "root/sub1/sub2"}) {
        const QByteArray f = bytes(QString::fromLatin1(folder));
        const QList<QByteArray> names = listed(f);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QVERIFY2(when(f) < when(QByteArray(f + '/' + names[i])), folder);
            if (i > 0) // the later in the listing is touched first
                QVERIFY2(when(QByteArray(f + '/' + names[i])) < when(QByteArray(f + '/' + names[i - 1])), names[i].constData());
        }
    }
    QVERIFY(when(bytes(u"root/sub1"_qs)) < when(bytes(u"root/sub1/sub2/d.txt"_qs)));
}

void TstFolderWalk::stopLandsAtTheYield_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::newRow("first yield") << 1;
    QTest::newRow("fourth yield") << 4;
    QTest::newRow("last yield") << 8;
}

void TstFolderWalk::stopLandsAtTheYield()
{
    QFETCH(int, stopAt);
    makeTree();
    int yields = 0;
    bool stop = false;
    const ScopedYieldHook yieldHook([&] {
        if (++yields == stopAt)
            stop = true; // what the Stop button does to the run
    });

    TouchEngine e;
    const TwoDates twoDates(e);
    e.SetStopCondition([&stop] { return stop; });
    e.WalkFolder(FolderItem(path(u"root"_qs)));

    // The folder and the children before the stopping yield, nothing after.
    int touched = 0;
    for (const QString &rel : treeItems())
        touched += hasBothDates(lstatOf(path(rel))) ? 1 : 0;
    QCOMPARE(touched, stopAt);
    QCOMPARE(yields, stopAt);
    QVERIFY(!e.WalkFolderErr);
}

void TstFolderWalk::modesComeBackExactly_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::newRow("this user") << false;
    QTest::newRow("owner without rights on its own folders (nobody)") << true;
}

void TstFolderWalk::modesComeBackExactly()
{
    QFETCH(bool, asNobody);
    const QList<std::pair<QString, mode_t>> items {
        {u"root"_qs, 0755},
        {u"root/locked"_qs, 0000},
        {u"root/locked/inner.txt"_qs, 0600},
        {u"root/locked/searchonly"_qs, 0100},
        {u"root/locked/searchonly/x.txt"_qs, 0000},
        {u"root/locked/readonly"_qs, 0400},
        {u"root/locked/readonly/y.txt"_qs, 0644},
        {u"root/writeonly"_qs, 02200},
        {u"root/writeonly/z.txt"_qs, 0444},
        {u"root/ro.txt"_qs, 0444},
        {u"root/setid"_qs, 06755},
    };
    for (const auto &[rel, mode] : items)
        QVERIFY(rel.endsWith(u".txt") || rel.endsWith(u"setid") ? makeFile(bytes(rel)) : ::mkdir(bytes(rel).constData(), 0755) == 0);
    if (asNobody && ::geteuid() == 0)
        QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
    // Modes from the bottom up, so the tree could still be built.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QVERIFY(::chmod(bytes(it->first).constData(), it->second) == 0);
        QVERIFY(setOldTimes(bytes(it->first)));
    }

    TouchEngine e;
    const TwoDates twoDates(e);
    auto walk = [&] {
        e.WalkFolder(FolderItem(path(u"root"_qs)));
        return e.WalkFolderErr ? 1 : 0;
    };
    const int rc = asNobody ? runAsNobody(walk) : walk();
    QCOMPARE(rc == -1 ? walk() : rc, 0); // not root: this process is the owner already

    // Parents come before their children: an owner who is not root opens
    // each folder up after reading it, to read what it holds.
    for (const auto &[rel, mode] : items) {
        const struct stat st = lstatOf(path(rel));
        QCOMPARE(st.st_mode & 07777, mode);
        QVERIFY2(hasBothDates(st), qPrintable(rel));
        if (::geteuid() != 0 && S_ISDIR(st.st_mode) && (mode & 0500) != 0500)
            ::chmod(bytes(rel).constData(), mode | 0500);
    }
}

void TstFolderWalk::othersItemsFailTheRestIsTouched()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make items of another user and to run the walk as nobody");
    makeTree();
    // Owned by root inside a tree that nobody owns: a folder nobody may not
    // read, a file nobody may write but not set times on.
    QVERIFY(::mkdir(bytes(u"root/private"_qs).constData(), 0700) == 0);
    QVERIFY(makeFile(bytes(u"root/private/secret.txt"_qs)));
    QVERIFY(chownTree(bytes(u"root"_qs), NobodyId));
    QVERIFY(::lchown(bytes(u"root/private"_qs).constData(), 0, 0) == 0);
    QVERIFY(::lchown(bytes(u"root/private/secret.txt"_qs).constData(), 0, 0) == 0);
    QVERIFY(makeFile(bytes(u"root/rootfile.txt"_qs), 0666));
    QVERIFY(::chmod(enc(m_dir->path()).constData(), 0755) == 0);
    const QStringList others {u"root/private"_qs, u"root/private/secret.txt"_qs, u"root/rootfile.txt"_qs};
    for (const QString &rel : others)
        QVERIFY(setOldTimes(bytes(rel)));

    TouchEngine e;
    const TwoDates twoDates(e);
    TouchOutcome log;
    e.SetFailureLog(&log);
    int hooked = 0;
    e.SetFailureHook([&hooked](const QByteArray &, int, TouchStep, const QString &) { ++hooked; });
    const int rc = runAsNobody([&] {
        e.WalkFolder(FolderItem(path(u"root"_qs)));
        if (!e.WalkFolderErr)
            return 0;
        // Each failed item counted once: the folder that could not be
        // opened (whose dates could not be set either) and the file.
        QStringList failed;
        for (const TouchFailure &f : std::as_const(log.failures))
            failed << f.inside;
        failed.sort();
        if (failed != QStringList {u"private"_qs, u"rootfile.txt"_qs} || log.failureCount != 2 || hooked != 2) {
            qWarning("%lld failures: %s", static_cast<long long>(log.failureCount), qPrintable(failed.join(u", ")));
            return 2;
        }
        return 1;
    });
    QCOMPARE(rc, 1);
    for (const QString &rel : treeItems())
        QVERIFY2(hasBothDates(lstatOf(path(rel))), qPrintable(rel));
    for (const QString &rel : others) {
        const struct stat st = lstatOf(path(rel));
        QVERIFY2(st.st_mtim.tv_sec == 1100000000 && st.st_uid == 0, qPrintable(rel));
    }
    QCOMPARE(lstatOf(path(u"root/private"_qs)).st_mode & 07777, mode_t(0700));
}

void TstFolderWalk::immutableFileDeepInside()
{
    makeTree();
    QVERIFY(::mkdir(bytes(u"root/sub1/sub2/deeper"_qs).constData(), 0755) == 0);
    const QString locked = path(u"root/sub1/sub2/deeper/locked.txt"_qs);
    QVERIFY(makeFile(enc(locked)));
    QVERIFY(makeFile(bytes(u"root/sub1/sub2/deeper/free.txt"_qs)));
    QVERIFY(setOldTimes(enc(locked)));
    const ScopedFailures failures;
    if (makeImmutable(locked))
        m_immutable << locked;
    else // the file system refuses the flag: the seam stands in
        QVERIFY(failures.Inject(locked, EPERM));

    TouchEngine e;
    const TwoDates twoDates(e);
    TouchOutcome log;
    e.SetFailureLog(&log);
    e.WalkFolder(FolderItem(path(u"root"_qs)));

    QVERIFY(e.WalkFolderErr);
    QCOMPARE(lstatOf(locked).st_mtim.tv_sec, time_t(1100000000));
    // The failure names the file below the walked folder and why.
    QCOMPARE(log.failureCount, 1);
    QCOMPARE(log.failures.at(0).inside, u"sub1/sub2/deeper/locked.txt"_qs);
    QCOMPARE(log.failures.at(0).error, EPERM);
    QCOMPARE(log.failures.at(0).step, TouchStep::SetTimes);
    for (const QString &rel : treeItems() + QStringList {u"root/sub1/sub2/deeper"_qs, u"root/sub1/sub2/deeper/free.txt"_qs})
        QVERIFY2(hasBothDates(lstatOf(path(rel))), qPrintable(rel));
}

void TstFolderWalk::failureLoggedForAMaintainer_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("withOutcome");
    QTest::addColumn<bool>("logged");
    QTest::newRow("off by default") << QString() << true << false;
    QTest::newRow("turned on, outcome kept") << u"stampwright.touch.debug=true"_qs << true << true;
    QTest::newRow("turned on, no outcome") << u"stampwright.*.debug=true"_qs << false << true;
    QTest::newRow("another library's turned on") << u"stampwright.settings.debug=true"_qs << true << false;
}

void TstFolderWalk::failureLoggedForAMaintainer()
{
    QFETCH(QString, rules);
    QFETCH(bool, withOutcome);
    QFETCH(bool, logged);
    makeTree();
    const ScopedFailures failures;
    QVERIFY(failures.Inject(path(u"root/sub1/c.txt"_qs), EPERM));

    const LogCapture capture("stampwright.touch", rules);
    TouchEngine e;
    const TwoDates twoDates(e);
    TouchOutcome log;
    if (withOutcome)
        e.SetFailureLog(&log);
    // As a run touches a row.
    QCOMPARE(e.TouchPath(path(u"root"_qs)), TouchEngine::RowResult::Failed);

    if (!logged) {
        QVERIFY2(capture.Messages().isEmpty(), qPrintable(capture.Messages().join(u'\n')));
        return;
    }
    // One line: the row, the item inside it, the step and the errno.
    QCOMPARE(capture.Messages().size(), 1);
    const QString line = capture.Messages().first();
    QVERIFY2(line.contains(path(u"root"_qs)), qPrintable(line));
    QVERIFY2(line.contains(u"sub1/c.txt"_qs), qPrintable(line));
    QVERIFY2(line.contains(u"set the dates"_qs), qPrintable(line));
    QVERIFY2(line.contains(u"errno %1"_qs.arg(EPERM)), qPrintable(line));
}

void TstFolderWalk::awkwardEntries()
{
    QVERIFY(::mkdir(bytes(u"root"_qs).constData(), 0755) == 0);
    const QByteArray root = bytes(u"root"_qs) + '/';
    QList<QByteArray> names {"new\nline", "bad-\xff\xfe-bytes", " lead and trail ", "fifo", "socket",
                             "loop-a", "loop-b", "self", "dangling", "folder\n\xc3"};
    QVERIFY(makeFile(QByteArray(root + names[0])));
    QVERIFY(makeFile(QByteArray(root + names[1])));
    QVERIFY(makeFile(QByteArray(root + names[2])));
    auto at = [&](const QByteArray &name) { return QByteArray(root + name); };
    QVERIFY(::mkfifo(at("fifo").constData(), 0600) == 0);
    QVERIFY(::mknod(at("socket").constData(), S_IFSOCK | 0600, 0) == 0);
    QVERIFY(::symlink("loop-b", at("loop-a").constData()) == 0);
    QVERIFY(::symlink("loop-a", at("loop-b").constData()) == 0);
    QVERIFY(::symlink(".", at("self").constData()) == 0);
    QVERIFY(::symlink("nowhere/at/all", at("dangling").constData()) == 0);
    QVERIFY(::mkdir(at(names[9]).constData(), 0755) == 0);
    names << QByteArray(names[9] + "/inner fifo");
    QVERIFY(::mkfifo(at(names.last()).constData(), 0600) == 0);
    if (::mknod(at("device").constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        names << "device";
    for (const QByteArray &name : names)
        QVERIFY(setOldTimes(QByteArray(root + name)));

    TouchEngine e;
    const TwoDates twoDates(e);
    // A FIFO opened by the walk would block here for good.
    e.WalkFolder(FolderItem(path(u"root"_qs)));

    QVERIFY(!e.WalkFolderErr);
    QVERIFY(hasBothDates(lstatOf(bytes(u"root"_qs))));
    for (const QByteArray &name : std::as_const(names))
        QVERIFY2(hasBothDates(lstatOf(QByteArray(root + name))), name.toPercentEncoding().constData());
}

void TstFolderWalk::childrenVanishOrTurnIntoLinks()
{
    makeTree();
    QVERIFY(::mkdir(bytes(u"elsewhere"_qs).constData(), 0755) == 0);
    bool swapped = false;
    // Before the first child, another program removes a file and replaces a
    // folder by a link to a folder outside the walked tree.
    const ScopedYieldHook yieldHook([&] {
        if (swapped)
            return;
        swapped = true;
        ::unlink(bytes(u"root/a.txt"_qs).constData());
        ::rename(bytes(u"root/sub1"_qs).constData(), bytes(u"elsewhere/sub1"_qs).constData());
        ::symlink("../outside", bytes(u"root/sub1"_qs).constData());
    });

    TouchEngine e;
    const TwoDates twoDates(e);
    e.WalkFolder(FolderItem(path(u"root"_qs)));

    QVERIFY(swapped);
    QVERIFY(e.WalkFolderErr); // a.txt could not be touched
    // (root's own dates moved again by the other program's changes in it)
    for (const char *rel : {"root/b.txt", "root/empty", "root/tolink", "root/sub1"})
        QVERIFY2(hasBothDates(lstatOf(bytes(QString::fromLatin1(rel)))), rel);
    for (const char *rel : {"outside", "outside/o.txt", "elsewhere/sub1", "elsewhere/sub1/c.txt",
                            "elsewhere/sub1/sub2/d.txt"})
        QVERIFY2(lstatOf(bytes(QString::fromLatin1(rel))).st_mtim.tv_sec == 1100000000, rel);
}

void TstFolderWalk::ancestorMovedWhileBelowIt_data()
{
    QTest::addColumn<bool>("childMovedToo");
    QTest::newRow("folder moved away, a link in its place") << false;
    QTest::newRow("folder and its child moved apart") << true;
}

void TstFolderWalk::ancestorMovedWhileBelowIt()
{
    QFETCH(bool, childMovedToo);
    // Deeper than the walk keeps open, so it must open the folders above again.
    const int depth = 120;
    const QByteArray root = bytes(u"root"_qs);
    QVERIFY(::mkdir(root.constData(), 0755) == 0);
    QVERIFY(buildChain(root, depth, 3, 0755, ::geteuid()));
    QVERIFY(::mkdir(bytes(u"decoy"_qs).constData(), 0755) == 0);
    QVERIFY(makeFile(bytes(u"decoy/f1"_qs)));
    QVERIFY(::mkdir(bytes(u"decoy/d"_qs).constData(), 0755) == 0);
    QVERIFY(setOldTimes(bytes(u"decoy/f1"_qs)));
    QVERIFY(setOldTimes(bytes(u"decoy/d"_qs)));

    QByteArray level10 = root, level9 = root;
    for (int i = 0; i < 10; ++i)
        level10 += "/d";
    level9 = level10.chopped(2);
    QByteArray bottom = level10;
    for (int i = 10; i < depth; ++i)
        bottom += "/d";
    const QByteArray bottomFile = bottom + "/f1";

    bool moved = false;
    const ScopedYieldHook yieldHook([&] {
        // Once the walk has reached the bottom, level 10 is moved out of the
        // tree and a link to the decoy takes its name.
        if (moved || lstatOf(bottomFile).st_mtim.tv_sec != Modified.ToTimespec().tv_sec)
            return;
        moved = true;
        ::rename(level10.constData(), bytes(u"moved10"_qs).constData());
        if (childMovedToo)
            ::rename(bytes(u"moved10/d"_qs).constData(), bytes(u"moved11"_qs).constData());
        ::symlink("../../../../../../../../../../decoy", level10.constData());
    });

    TouchEngine e;
    const TwoDates twoDates(e);
    TouchOutcome log;
    e.SetFailureLog(&log);
    e.WalkFolder(FolderItem(path(u"root"_qs)));

    QVERIFY(moved);
    // The walk stayed out of the decoy and finished the folders above.
    QCOMPARE(lstatOf(bytes(u"decoy/f1"_qs)).st_mtim.tv_sec, time_t(1100000000));
    QCOMPARE(lstatOf(bytes(u"decoy/d"_qs)).st_mtim.tv_sec, time_t(1100000000));
    // (level 9's own modification date moved again by the other program's rename in it)
    QCOMPARE(wrongInChain(root, 8, 3, 0755), 0);
    for (const char *file : {"/f1", "/f2", "/f3"})
        QVERIFY(hasBothDates(lstatOf(QByteArray(level9 + file))));
    // Moved whole, the folder is still the one the walk was in and is
    // finished where it now lies. Torn from its child, it cannot be proven
    // the same by either way back, and the walk reports the failure.
    QCOMPARE(e.WalkFolderErr, childMovedToo);
    if (!childMovedToo) {
        QCOMPARE(wrongInChain(bytes(u"moved10"_qs), depth - 10, 3, 0755), 0);
        QCOMPARE(log.failureCount, 0);
    } else {
        // The folder that could not be found again, by its path in the walk.
        QCOMPARE(log.failureCount, 1);
        QCOMPARE(log.failures.at(0).step, TouchStep::Reach);
        QCOMPARE(log.failures.at(0).inside, QStringList(10, u"d"_qs).join(u'/'));
        QVERIFY(log.failures.at(0).error != 0);
    }
}

void TstFolderWalk::deepTree_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::newRow("5,000 folders deep") << false;
    QTest::newRow("5,000 folders deep, mode 000, owner nobody") << true;
}

void TstFolderWalk::deepTree()
{
    QFETCH(bool, asNobody);
    // Thousands of folders are quick to make and to remove in memory; a disk
    // that discards every freed block takes many seconds to remove them.
    if (QFileInfo(u"/dev/shm"_qs).isDir() && QFileInfo(u"/dev/shm"_qs).isWritable()) {
        delete m_dir;
        m_dir = new QTemporaryDir(u"/dev/shm/tst_folderwalk-XXXXXX"_qs);
        QVERIFY(m_dir->isValid());
    }
    const int depth = 5000;
    const mode_t folderMode = asNobody ? 0000 : 0755;
    const QByteArray root = bytes(u"root"_qs);
    QVERIFY(::mkdir(root.constData(), 0755) == 0);
    const uid_t owner = asNobody && ::geteuid() == 0 ? NobodyId : ::geteuid();
    QVERIFY(::chown(enc(m_dir->path()).constData(), owner, owner) == 0);
    QVERIFY(::chown(root.constData(), owner, owner) == 0);
    QVERIFY(buildChain(root, depth, 1, folderMode, owner));

    int yields = 0;
    const ScopedYieldHook yieldHook([&] { ++yields; });
    TouchEngine e;
    const TwoDates twoDates(e);
    auto walk = [&] {
        // Far fewer descriptors than folders.
        struct rlimit old {};
        ::getrlimit(RLIMIT_NOFILE, &old);
        struct rlimit low = old;
        low.rlim_cur = 1024;
        ::setrlimit(RLIMIT_NOFILE, &low);
        e.WalkFolder(FolderItem(path(u"root"_qs)));
        ::setrlimit(RLIMIT_NOFILE, &old);
        return e.WalkFolderErr ? 1 : 0;
    };
    const int rc = asNobody ? runAsNobody(walk) : walk();
    QCOMPARE(rc == -1 ? walk() : rc, 0);
    if (!asNobody)
        QCOMPARE(yields, 2 * depth + 1);
    QCOMPARE(wrongInChain(root, depth, 1, folderMode), 0);
}

void TstFolderWalk::folderDatesFromContentsAtAnyDepth_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("year");
    QTest::newRow("newest") << int(Settings::FolderDates::Newest) << 2021;
    QTest::newRow("oldest") << int(Settings::FolderDates::Oldest) << 2019;
}

// Folders get the newest (oldest) date of what they hold however far above
// the files they are: deeper than the folders the walk keeps open, each
// folder above is found again to be given its date.
void TstFolderWalk::folderDatesFromContentsAtAnyDepth()
{
    QFETCH(int, how);
    QFETCH(int, year);
    const int depth = 80;
    const QByteArray root = bytes(u"root"_qs);
    QVERIFY(::mkdir(root.constData(), 0755) == 0);
    QVERIFY(buildChain(root, depth, 0, 0755, ::geteuid()));
    QByteArray bottom = root;
    for (int level = 0; level < depth; ++level)
        bottom += "/d";
    QVERIFY(makeFile(bottom + "/IMG_20190701_120000.jpg"));
    QVERIFY(makeFile(bottom + "/IMG_20210701_120000.jpg"));
    // Old dates from the bottom up.
    for (QByteArray at = bottom + "/IMG_20190701_120000.jpg"; at.size() >= root.size(); at.truncate(at.lastIndexOf('/')))
        QVERIFY2(setOldTimes(at), at.constData());
    QVERIFY(setOldTimes(bottom + "/IMG_20210701_120000.jpg"));

    const std::unique_ptr<ItemDates> names = Dates::NameSource(QTimeZone::utc());
    TouchEngine e;
    e.prefModified = true;
    e.prefItemDates = names.get();
    e.prefItemDatesFromName = true;
    e.prefFolders = Settings::FolderDates(how);
    TouchOutcome log;
    e.SetFailureLog(&log);
    e.WalkFolder(FolderItem(path(u"root"_qs)));
    QVERIFY(!e.WalkFolderErr);
    QCOMPARE(log.failureCount, 0);

    const time_t expected = time_t(QDateTime(QDate(year, 7, 1), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch());
    int wrong = 0;
    QByteArray firstWrong;
    for (QByteArray at = bottom; at.size() >= root.size(); at.truncate(at.lastIndexOf('/'))) {
        if (lstatOf(at).st_mtim.tv_sec != expected && wrong++ == 0)
            firstWrong = at.mid(root.size());
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 folders keep their dates, the lowest %2 levels down")
                                        .arg(wrong)
                                        .arg(firstWrong.count('/'))));
}

QTEST_GUILESS_MAIN(TstFolderWalk)
// A dry run hands every item to the hook with its path inside the row and
// the times it would get, and changes nothing: no time, no mode, not even
// the access time a plain read of a folder would move. An owner's folder it
// may not read stays closed (a real run opens it for the owner).
void TstFolderWalk::dryRunReportsAndChangesNothing_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::newRow("this user") << false;
    QTest::newRow("owner without rights on a folder (nobody)") << true;
}

void TstFolderWalk::dryRunReportsAndChangesNothing()
{
    QFETCH(bool, asNobody);
    makeTree();
    QVERIFY(::mkdir(bytes(u"root/locked"_qs).constData(), 0755) == 0);
    QVERIFY(makeFile(bytes(u"root/locked/in.txt"_qs)));
    if (asNobody) {
        if (::geteuid() != 0)
            QSKIP("needs root to run the walk as another user");
        QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
    }
    QVERIFY(::chmod(bytes(u"root/locked"_qs).constData(), 0) == 0);
    const QStringList items = treeItems() + QStringList {u"root/locked"_qs, u"root/locked/in.txt"_qs};
    for (const QString &rel : items)
        QVERIFY(setOldTimes(bytes(rel)));
    std::map<QString, struct stat> before;
    for (const QString &rel : items)
        before[rel] = lstatOf(path(rel));

    TouchEngine e;
    const TwoDates twoDates(e);
    e.dryRun = true;
    auto walk = [&] {
        QStringList seen;
        bool timesRight = true;
        e.SetItemHook([&](const QByteArray &inside, const struct stat &old, const struct timespec times[2],
                          const CreationDate::Change *) {
            const QString rel = inside.isEmpty() ? u"root"_qs : u"root/"_qs + QString::fromUtf8(inside);
            seen << rel;
            timesRight = timesRight && sameTime(old.st_mtim, before[rel].st_mtim)
                    && sameTime(times[0], Creation.ToTimespec()) && sameTime(times[1], Modified.ToTimespec());
        });
        QList<std::pair<QByteArray, int>> failures;
        e.SetFailureHook([&](const QByteArray &inside, int error, TouchStep, const QString &) { failures.append({inside, error}); });
        e.WalkFolder(FolderItem(path(u"root"_qs)));
        QStringList expected = treeItems() + QStringList {u"root/locked"_qs};
        const bool locked = ::geteuid() != 0;
        if (!locked)
            expected << u"root/locked/in.txt"_qs;
        seen.sort();
        expected.sort();
        if (seen != expected || !timesRight)
            return 1;
        if (locked != (failures == QList<std::pair<QByteArray, int>> {{"locked", EACCES}}))
            return 2;
        return 0;
    };
    const int rc = asNobody ? runAsNobody(walk) : walk();
    QCOMPARE(rc, 0);
    for (const QString &rel : items) {
        const struct stat st = lstatOf(path(rel));
        QVERIFY2(sameTime(st.st_atim, before[rel].st_atim) && sameTime(st.st_mtim, before[rel].st_mtim)
                         && sameTime(st.st_ctim, before[rel].st_ctim) && st.st_mode == before[rel].st_mode,
                 qPrintable(rel));
    }
}

#include "tst_folderwalk.moc"
