#include "tests/stress/KillPlan.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Kills a child doing the program's real writes with SIGKILL at moments drawn
// from a fixed seed, and looks at what it leaves on disk.
class TstSuddenDeath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prefsAndListAreOldOrNew();
    void firstStartWritesAllDefaultsOrNone();
    void touchRunLeavesModesAsTheyWere();
};

namespace {

constexpr uid_t Nobody = 65534;

struct Child {
    pid_t pid = -1;
    int out = -1; // the read end of the child's standard output
};

// Starts the program with args; its standard output becomes a pipe.
Child start(const QStringList &args, const QByteArray &program = QByteArrayLiteral(SUDDENDEATH_HELPER),
            const std::vector<QByteArray> &environment = {})
{
    QList<QByteArray> bytes {program};
    for (const QString &a : args)
        bytes.append(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &e : environment)
        envp.push_back(const_cast<char *>(e.constData()));
    envp.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        if (environment.empty())
            ::execv(argv[0], argv.data());
        else
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

bool readWhole(int fd, void *data, size_t size)
{
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Kills the child and tells whether SIGKILL is what ended it (and not an
// early exit or a crash of its own).
bool killChild(const Child &c)
{
    ::kill(c.pid, SIGKILL);
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void sleepMicroseconds(int us)
{
    timespec t {us / 1000000, long(us % 1000000) * 1000};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// The file's bytes, or a null array when there is no file.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    if (data.isNull())
        data = QByteArray(""); // an empty file is not a missing one
    return data;
}

QByteArray show(const QByteArray &content)
{
    return content.isNull() ? QByteArrayLiteral("<no file>") : content.left(300);
}

// The preferences file as lines; PutPref changes one key's line in place.
struct Prefs {
    QList<QByteArray> lines;
    QByteArray bytes() const
    {
        QByteArray data;
        for (const QByteArray &l : lines)
            data += l + '\n';
        return data;
    }
    Prefs with(const QString &key, const QString &value) const
    {
        Prefs p = *this;
        const QByteArray k = key.toUtf8() + '=';
        for (QByteArray &l : p.lines) {
            if (l.startsWith(k)) {
                l = k + value.toUtf8();
                return p;
            }
        }
        p.lines.append(k + value.toUtf8());
        return p;
    }
};

QByteArray listBytes(qint32 generation, const QString &items, int itemCount)
{
    const QList<int> listed = KillPlan::ListedItems(generation, itemCount);
    if (listed.isEmpty())
        return {};
    QByteArray data;
    for (int i : listed)
        data += (items + u'/' + KillPlan::ItemName(i)).toUtf8() + '\n';
    return data;
}

} // namespace

// The writer child stores the quit's preference keys and saves a list of up
// to 250 rows, generation after generation, announcing each write before it
// starts. After each kill every file must hold exactly the content it had
// before the announced write or exactly the content that write gives; every
// write announced earlier must be complete. The next child goes on from what
// the last one left, doing the write that was cut short again.
void TstSuddenDeath::prefsAndListAreOldOrNew()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString prefsFile = dir.filePath(QStringLiteral("config/Brackenfold/stampwright.prefs"));
    const QString docs = dir.filePath(QStringLiteral("Documents"));
    const QString listFile = docs + QStringLiteral("/Stampwright.items");
    const QString items = dir.filePath(QStringLiteral("items"));
    constexpr int ItemCount = 250; // the plan's steps are coprime to it
    QVERIFY(QDir().mkpath(QFileInfo(prefsFile).path()));
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(QDir().mkpath(items));
    for (int i = 0; i < ItemCount; ++i) {
        QFile f(items + u'/' + KillPlan::ItemName(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // As a first start leaves it.
    Prefs prefs;
    for (const char *line : {"X=-1", "Y=-1", "W=460", "H=320", "ColWidths=55%,25%,*", "ConfirmTouch=True",
                             "Remove=False", "Save=True", "What=0", "How=0", "RandomHow=0", "Date=24-12-2009",
                             "Time=18:30", "Creation=True", "Modified=True"})
        prefs.lines.append(line);
    QByteArray list = listBytes(0, items, ItemCount);
    {
        QFile p(prefsFile), l(listFile);
        QVERIFY(p.open(QIODevice::WriteOnly) && p.write(prefs.bytes()) > 0);
        QVERIFY(l.open(QIODevice::WriteOnly) && l.write(list) > 0);
    }

    QRandomGenerator moments(20261213);
    constexpr int Kills = 200;
    // Each child takes up the plan at the write its predecessor was cut in.
    qint32 generation = 1;
    int step = 0;
    int caughtInPrefs = 0, caughtInList = 0, leftNew = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const Child c = start({QStringLiteral("files"), prefsFile, docs, items, QString::number(ItemCount),
                               QString::number(generation), QString::number(step)});
        QVERIFY(c.pid > 0);
        KillPlan::Record r {};
        QVERIFY2(readWhole(c.out, &r, sizeof r), "the writer did not start");
        QList<KillPlan::Record> records {r};
        // From the first write on: the moments span a few generations.
        sleepMicroseconds(int(moments.bounded(30000)));
        QVERIFY2(killChild(c), "the writer ended before it was killed");
        while (readWhole(c.out, &r, sizeof r))
            records.append(r);
        ::close(c.out);

        // Every announced write but the last one is complete.
        for (qsizetype i = 0; i + 1 < records.size(); ++i) {
            const KillPlan::Record &done = records.at(i);
            if (done.kind == 'P')
                prefs = prefs.with(KillPlan::QuitKeys.at(done.key), KillPlan::QuitValue(done.generation, done.key));
            else
                list = listBytes(done.generation, items, ItemCount);
        }
        const KillPlan::Record last = records.constLast();
        const QByteArray prefsNow = contentOf(prefsFile);
        const QByteArray listNow = contentOf(listFile);
        if (last.kind == 'P') {
            ++caughtInPrefs;
            const Prefs after = prefs.with(KillPlan::QuitKeys.at(last.key), KillPlan::QuitValue(last.generation, last.key));
            QVERIFY2(prefsNow == prefs.bytes() || prefsNow == after.bytes(),
                     qPrintable(QStringLiteral("kill %1: torn preferences file:\n%2").arg(kill).arg(QString::fromUtf8(show(prefsNow)))));
            if (prefsNow == after.bytes() && prefsNow != prefs.bytes()) {
                ++leftNew;
                prefs = after;
            }
            QVERIFY2(listNow == list, qPrintable(QStringLiteral("kill %1: list file changed outside a write").arg(kill)));
        } else {
            ++caughtInList;
            const QByteArray after = listBytes(last.generation, items, ItemCount);
            QVERIFY2(listNow == list || listNow == after,
                     qPrintable(QStringLiteral("kill %1: torn list file (%2 bytes, old %3, new %4):\n%5")
                                    .arg(kill).arg(listNow.size()).arg(list.size()).arg(after.size())
                                    .arg(QString::fromUtf8(show(listNow)))));
            if (listNow == after && listNow != list) {
                ++leftNew;
                list = after;
            }
            QVERIFY2(prefsNow == prefs.bytes(), qPrintable(QStringLiteral("kill %1: preferences file changed outside a write").arg(kill)));
        }
        generation = last.generation;
        step = last.kind == 'P' ? last.key : int(KillPlan::QuitKeys.size());
    }
    // A kill between the moment the new file gets its temporary name and the
    // moment it replaces the old one can leave that temporary file behind,
    // named after the file; nothing else may appear.
    int leftBehind = 0;
    for (const QString &file : {listFile, prefsFile}) {
        const QFileInfo info(file);
        const QRegularExpression temporary(u'^' + QRegularExpression::escape(info.fileName()) + u"\\.\\w{6}$");
        for (const QString &name : QDir(info.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name == info.fileName())
                continue;
            QVERIFY2(temporary.match(name).hasMatch(), qPrintable(name));
            ++leftBehind;
        }
    }
    qInfo("%d kills: %d during a preference write, %d during a list write, %d after the write was in place; "
          "%d generations; %d temporary files left behind",
          Kills, caughtInPrefs, caughtInList, leftNew, generation, leftBehind);
}

// The real program, started offscreen with a private home and no
// preferences file, writes its fifteen first-run defaults. It is killed at
// moments drawn from a fixed seed, counted from when it makes the
// preferences folder, just before the defaults are written. A first start cut
// short must leave either no file, so that the next start writes the
// defaults again, or the whole of them: a file that exists is never
// completed, and the keys it lacks would read as empty.
void TstSuddenDeath::firstStartWritesAllDefaultsOrNone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString run = dir.filePath(QStringLiteral("run"));
    const QString folder = home + QStringLiteral("/.config/Brackenfold");
    const QString prefsFile = folder + QStringLiteral("/stampwright.prefs");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
    QVERIFY(QDir().mkpath(run));
    QVERIFY(::chmod(QFile::encodeName(run).constData(), 0700) == 0);
    std::vector<QByteArray> env;
    for (const QString &v : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (!v.startsWith(u"HOME=") && !v.startsWith(u"XDG_") && !v.startsWith(u"QT_QPA_PLATFORM=")
            && !v.startsWith(u"WAYLAND_DISPLAY=") && !v.startsWith(u"DISPLAY="))
            env.push_back(QFile::encodeName(v));
    }
    env.push_back(QFile::encodeName(u"HOME=" + home));
    env.push_back(QFile::encodeName(u"XDG_CONFIG_HOME=" + home + u"/.config"));
    env.push_back(QFile::encodeName(u"XDG_RUNTIME_DIR=" + run));
    env.push_back("QT_QPA_PLATFORM=offscreen");

    // Waits for path to exist, at most about ten seconds.
    auto await = [](const QString &path) {
        const QByteArray p = QFile::encodeName(path);
        struct stat st {};
        for (int i = 0; i < 100000; ++i) {
            if (::lstat(p.constData(), &st) == 0)
                return true;
            sleepMicroseconds(100);
        }
        return false;
    };
    auto keysOf = [](const QByteArray &content) {
        QList<QByteArray> keys;
        for (const QByteArray &line : content.split('\n'))
            keys.append(line.left(line.indexOf('=')));
        return keys;
    };
    auto fresh = [&] {
        QDir(folder).removeRecursively();
        for (const QString &name : QDir(run).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(run + u'/' + name);
    };

    // A start left to finish gives the whole file: one line per key.
    fresh();
    Child c = start({}, QByteArrayLiteral(STAMPWRIGHT_BINARY), env);
    QVERIFY(c.pid > 0);
    QByteArray whole;
    for (int i = 0; i < 1000 && keysOf(whole).size() < 16; ++i) {
        sleepMicroseconds(10000);
        whole = contentOf(prefsFile);
    }
    QVERIFY(killChild(c));
    ::close(c.out);
    const QList<QByteArray> keys = keysOf(whole);
    QCOMPARE(keys.size(), 16); // fifteen lines, each ended
    QVERIFY(whole.endsWith('\n'));

    QRandomGenerator moments(4711);
    constexpr int Kills = 25;
    int none = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        fresh();
        c = start({}, QByteArrayLiteral(STAMPWRIGHT_BINARY), env);
        QVERIFY(c.pid > 0);
        QVERIFY2(await(folder), "the program made no preferences folder");
        sleepMicroseconds(int(moments.bounded(20000)));
        QVERIFY(killChild(c));
        ::close(c.out);
        const QByteArray now = contentOf(prefsFile);
        if (now.isNull()) {
            ++none;
            continue;
        }
        QVERIFY2(keysOf(now) == keys && now.endsWith('\n'),
                 qPrintable(QStringLiteral("kill %1 left:\n%2").arg(kill).arg(QString::fromUtf8(now))));
    }
    qInfo("%d kills of a first start: %d left no file, %d the whole file", Kills, none, Kills - none);
}

namespace {

struct Entry {
    mode_t mode = 0;
    bool folder = false;
};
using Tree = std::map<QByteArray, Entry>;

Tree &walked()
{
    static Tree t;
    return t;
}

// Every item below root (root included) with its mode, links not followed.
Tree snapshot(const QByteArray &root)
{
    walked().clear();
    ::nftw(
        root.constData(),
        [](const char *p, const struct stat *st, int, struct FTW *) {
            walked()[QByteArray(p)] = {mode_t(st->st_mode & 07777), S_ISDIR(st->st_mode)};
            return 0;
        },
        16, FTW_PHYS);
    return walked();
}

bool ownerCanList(mode_t mode) { return (mode & S_IRUSR) && (mode & S_IXUSR); }

} // namespace

// A child running as an unprivileged user touches a tree of some thousands of
// items pass after pass, as a touch run's row does, and is killed at a moment
// drawn from a fixed seed: a yield of the walk, then a short wait. No item's
// mode may differ from before, except folders their owner could not list:
// those may stay opened for the owner (u+rx) and nothing more, and only along
// the one path the walk was on when it died.
void TstSuddenDeath::touchRunLeavesModesAsTheyWere()
{
    if (::geteuid() != 0)
        QSKIP("needs root to hand the tree to an unprivileged user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0711) == 0);
    const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("tree")));

    // Folder modes the owner can and cannot list, with the special bits;
    // file modes from none at all to set-user-ID.
    static constexpr mode_t folderModes[] = {0755, 0, 0300, 0600, 0500, 0100, 0200, 0400, 01777, 02750, 0700};
    static constexpr mode_t fileModes[] = {0644, 0, 0200, 0111, 04755, 02711, 01644, 0444, 0600, 0777, 04000};
    std::vector<std::pair<QByteArray, mode_t>> modes;
    QVERIFY(::mkdir(root.constData(), 0755) == 0);
    int items = 1;
    for (int d = 0; d < 33; ++d) {
        const QByteArray folder = root + "/folder " + QByteArray::number(d);
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        modes.emplace_back(folder, folderModes[d % std::size(folderModes)]);
        const QByteArray sub = folder + "/sub";
        QVERIFY(::mkdir(sub.constData(), 0700) == 0);
        modes.emplace_back(sub, folderModes[(d * 3 + 1) % std::size(folderModes)]);
        items += 2;
        for (int f = 0; f < 90; ++f) {
            const QByteArray file = (f < 70 ? folder : sub) + "/file " + QByteArray::number(f);
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
            modes.emplace_back(file, fileModes[(d + f) % std::size(fileModes)]);
            ++items;
        }
    }
    // Handed to the user first: a change of owner clears the set-ID bits.
    QVERIFY(::nftw(root.constData(),
                   [](const char *p, const struct stat *, int, struct FTW *) { return ::lchown(p, Nobody, Nobody); },
                   16, FTW_PHYS) == 0);
    // Deepest first, so that every folder can still be reached.
    for (auto it = modes.rbegin(); it != modes.rend(); ++it)
        QVERIFY(::chmod(it->first.constData(), it->second) == 0);
    const Tree before = snapshot(root);
    QCOMPARE(int(before.size()), items);

    QRandomGenerator moments(1213);
    constexpr int Kills = 20;
    int widenedSeen = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const qint64 mark = 1 + moments.bounded(items);
        const Child c = start({QStringLiteral("touch"), QString::number(Nobody), QFile::decodeName(root),
                               QString::number(mark)});
        QVERIFY(c.pid > 0);
        char m = 0;
        QVERIFY2(readWhole(c.out, &m, 1) && m == 'm', "the touching child did not reach its mark");
        sleepMicroseconds(int(moments.bounded(3000)));
        QVERIFY2(killChild(c), "the touching child ended before it was killed");
        ::close(c.out);

        const Tree after = snapshot(root);
        QCOMPARE(after.size(), before.size());
        QList<QByteArray> widened;
        for (const auto &[path, was] : before) {
            const auto now = after.find(path);
            QVERIFY2(now != after.end(), path.constData());
            const mode_t m = now->second.mode;
            if (m == was.mode)
                continue;
            const QByteArray what = QStringLiteral("kill %1: %2 was %3, now %4")
                                        .arg(kill).arg(QString::fromUtf8(path))
                                        .arg(was.mode, 4, 8, QLatin1Char('0')).arg(m, 4, 8, QLatin1Char('0')).toUtf8();
            QVERIFY2(was.folder && !ownerCanList(was.mode) && m == (was.mode | S_IRUSR | S_IXUSR), what.constData());
            widened.append(path);
        }
        // std::map orders a folder before everything inside it.
        for (qsizetype i = 1; i < widened.size(); ++i)
            QVERIFY2(widened.at(i).startsWith(QByteArray(widened.at(i - 1) + '/')),
                     QByteArray(widened.at(i - 1) + " and " + widened.at(i) + " are not on one path").constData());
        widenedSeen += int(widened.size());
        // Put back for the next kill.
        for (const QByteArray &path : std::as_const(widened))
            QVERIFY(::chmod(path.constData(), before.at(path).mode) == 0);
    }
    qInfo("%d kills over %d items; %d folders left opened for their owner", Kills, items, widenedSeen);
}

QTEST_GUILESS_MAIN(TstSuddenDeath)
#include "tst_suddendeath.moc"
