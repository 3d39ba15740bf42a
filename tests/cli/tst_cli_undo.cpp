// Undo through stampwright-cli, run as a process on real files in a
// temporary folder: after the files were read, over hard links, while the
// run is still going on, after a failed, a killed and a journal-starved run, and the
// start-up recovery of a folder a dead run had opened for its owner; an undo
// that finds its items gone or on a read-only volume, then back; two runs
// at once.

#include "tests/cli/CliTestSupport.h"
#include "tests/touch/TouchTestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/mount.h>

using namespace TouchTest;

namespace {

using CliTest::Result;

// The times of known items. Looked at with lstat only: listing a folder to
// find them would give it a new access time.
struct Snapshot {
    QStringList items;
    std::vector<struct stat> stats;
};

QByteArray undone(qint64 restored, qint64 changed = 0)
{
    return QByteArray::number(restored) + " restored, " + QByteArray::number(changed) + " changed since, 0 gone\n";
}

constexpr char PartlyNote[] = " (partly restored; undo again to restore the rest once it is back)\n";

} // namespace

class TstCliUndo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_state;   // XDG_STATE_HOME of the processes
    QString m_mounted; // a tmpfs to unmount in cleanup
    bool m_asNobody = false;

    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }

    QProcessEnvironment environment() const
    {
        return CliTest::Environment(m_dir->path(), m_state);
    }

    void prepare(QProcess &p, const QProcessEnvironment &env) const
    {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir->path());
        if (m_asNobody) {
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                    ::_exit(120);
            });
        }
    }

    Result run(const QStringList &args)
    {
        QProcess p;
        prepare(p, environment());
        p.start(QStringLiteral(STAMPWRIGHT_CLI), args);
        return CliTest::Finish(p, 60000);
    }

    // Starts the program with its test seam, which waits after `after` items
    // until a stop signal comes; true once it says so.
    bool startPaused(QProcess &p, const QStringList &args, int after)
    {
        QProcessEnvironment env = environment();
        env.insert(u"STAMPWRIGHT_CLI_PAUSE_AFTER"_qs, QString::number(after));
        prepare(p, env);
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(STAMPWRIGHT_CLI_SEAMS), args);
        if (!p.waitForStarted())
            return false;
        QByteArray err;
        while (!err.contains("stampwright-cli: paused\n") && p.waitForReadyRead(30000))
            err += p.readAllStandardError();
        if (!err.contains("stampwright-cli: paused\n"))
            qWarning("%s", err.constData());
        return err.contains("stampwright-cli: paused\n");
    }

    // Files `prefix`0 ... `prefix`N-1 in `folder` (made if needed), added to
    // `items` by their paths relative to the temporary folder.
    bool makeFiles(const QString &folder, int count, QStringList &items, const QString &prefix = u"f"_qs)
    {
        if (!QDir().mkpath(path(folder)))
            return false;
        for (int i = 0; i < count; ++i) {
            items.append(folder + u'/' + prefix + QString::number(i));
            if (!makeFile(enc(path(items.last()))))
                return false;
        }
        return true;
    }

    // Each item times of its own, nanoseconds included, so an item given
    // another's times shows.
    bool giveOldTimes(const QStringList &items) const
    {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const struct timespec t[2] = {{time_t(1000000000 + i * 1000), long(123456789 + i)},
                                          {time_t(1100000000 + i * 1000), long(987654321 - i)}};
            if (::utimensat(AT_FDCWD, enc(path(items[i])).constData(), t, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
        }
        return true;
    }

    Snapshot snapshot(const QStringList &items) const
    {
        Snapshot s;
        s.items = items;
        for (const QString &item : items)
            s.stats.push_back(lstatOf(path(item)));
        return s;
    }

    // The items whose access or modification time is no longer what
    // `before` holds, but for those in `skip`.
    QStringList differing(const Snapshot &before, const QStringList &skip = {}) const
    {
        QStringList items;
        for (qsizetype i = 0; i < before.items.size(); ++i) {
            if (skip.contains(before.items[i]))
                continue;
            const struct stat now = lstatOf(path(before.items[i]));
            const struct stat &then = before.stats[size_t(i)];
            if (now.st_ino != then.st_ino || !sameTime(now.st_atim, then.st_atim) || !sameTime(now.st_mtim, then.st_mtim))
                items.append(before.items[i] + u": "_qs + showTime(now.st_atim) + u' ' + showTime(now.st_mtim)
                             + u" was "_qs + showTime(then.st_atim) + u' ' + showTime(then.st_mtim));
        }
        return items;
    }

    QList<QByteArray> journals() const
    {
        QDir dir(m_state + u"/Brackenfold/Stampwright"_qs);
        QList<QByteArray> ids;
        for (QString name : dir.entryList({u"run-*.journal"_qs}, QDir::Files, QDir::Name))
            ids.append(name.chopped(8).toUtf8());
        return ids;
    }

    // The history's lines below its header, split into their columns
    // (ID, WHEN, STATE, ITEMS, FAILED, ROWS), newest first.
    QList<QList<QByteArray>> history() { return CliTest::HistoryRows(run({u"--history"_qs}).out); }

    // A tmpfs at `relative`, unmounted in cleanup; false (with the reason in
    // `why`) where none can be mounted.
    bool mountTmpfs(const QString &relative, QString &why)
    {
        if (::geteuid() != 0) {
            why = u"needs root to mount a tmpfs"_qs;
            return false;
        }
        const QString at = path(relative);
        if (!QDir().mkpath(at)) {
            why = u"cannot make the mount point"_qs;
            return false;
        }
        if (::mount("tmpfs", enc(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0) {
            why = u"cannot mount a tmpfs here: "_qs + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_mounted = at;
        return true;
    }
    bool remount(bool readOnly)
    {
        return ::mount(nullptr, enc(m_mounted).constData(), nullptr,
                       MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), "size=1m,mode=0755")
            == 0;
    }

    // The line a refused run or undo gives while `holder` holds the run lock.
    static QByteArray refused(const QProcess &holder, const char *nothing)
    {
        return "stampwright-cli: another run or undo is going on (stampwright-cli, process "
            + QByteArray::number(holder.processId()) + "); nothing was " + nothing + " (--wait waits for it to end)\n";
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_state = path(u"state"_qs);
        m_asNobody = false;
    }
    void cleanup()
    {
        if (!m_mounted.isEmpty())
            ::umount2(enc(m_mounted).constData(), MNT_DETACH);
        m_mounted.clear();
        if (m_dir)
            removeTree(enc(m_dir->path()));
        m_dir.reset();
    }

    // Reading the files after the run moves their access times (as any read
    // on a relatime volume does, once): that is no change to the run's work,
    // and the undo gives back the access times from before the run too. A
    // file written since has a new modification time and is left alone.
    void readAfterTheRun_data()
    {
        QTest::addColumn<int>("written");
        QTest::newRow("read") << -1;
        QTest::newRow("read, one file written") << 2;
    }
    void readAfterTheRun()
    {
        QFETCH(int, written);
        QStringList items = {u"photos"_qs};
        QVERIFY(makeFiles(u"photos"_qs, 5, items, u"img"_qs));
        for (qsizetype i = 1; i < items.size(); ++i) {
            QFile file(path(items[i]));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(100 + int(i), 'x')) > 0);
        }
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);

        const Result r = run({u"--date"_qs, u"2001-02-03 04:05:06"_qs, u"photos/"_qs});
        QCOMPARE(r.status, 0);
        for (const QString &item : std::as_const(items))
            QCOMPARE(lstatOf(path(item)).st_mtim.tv_sec, time_t(981173106));

        struct timespec writtenAt {};
        for (qsizetype i = 1; i < items.size(); ++i) {
            const QByteArray file = enc(path(items[i]));
            const int fd = ::open(file.constData(), i == written ? O_RDWR | O_APPEND : O_RDONLY);
            QVERIFY(fd >= 0);
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            if (i == written)
                QCOMPARE(::write(fd, "more", 4), ssize_t(4));
            ::close(fd);
            // Whatever this volume's mount options: the access time moves as
            // a relatime read moves it.
            const struct timespec readNow[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
            QCOMPARE(::utimensat(AT_FDCWD, file.constData(), readNow, 0), 0);
            QVERIFY(lstatOf(file).st_atim.tv_sec > 981173106);
            if (i == written)
                writtenAt = lstatOf(file).st_mtim;
        }

        const Result u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        const int changed = written > 0 ? 1 : 0;
        QCOMPARE(u.out, undone(items.size() - changed, changed));
        QStringList skip;
        if (written > 0) {
            skip.append(items[written]);
            QVERIFY(sameTime(lstatOf(path(items[written])).st_mtim, writtenAt));
        }
        const QStringList wrong = differing(before, skip);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // One file under two names in two folders, given a random date under
    // each: the undo gives it the times it had before the run, and neither
    // name counts as changed since.
    void hardLinksInTwoFolders()
    {
        QVERIFY(QDir().mkpath(path(u"tree/a"_qs)) && QDir().mkpath(path(u"tree/b"_qs)));
        QVERIFY(makeFile(enc(path(u"tree/a/f"_qs))));
        QCOMPARE(::link(enc(path(u"tree/a/f"_qs)).constData(), enc(path(u"tree/b/g"_qs)).constData()), 0);
        QVERIFY(makeFile(enc(path(u"tree/b/plain"_qs))));
        const QStringList items = {u"tree"_qs, u"tree/a"_qs, u"tree/b"_qs, u"tree/a/f"_qs, u"tree/b/plain"_qs};
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items + QStringList {u"tree/b/g"_qs});

        const Result r = run({u"--random"_qs, u"between"_qs, u"--seed"_qs, u"7"_qs, u"tree"_qs});
        QCOMPARE(r.status, 0);
        QCOMPARE(differing(before).size(), 6);

        const Result u = run({u"--undo"_qs});
        QCOMPARE(u.status, 0);
        QCOMPARE(u.err, QByteArray());
        QVERIFY2(u.out.endsWith(" restored, 0 changed since, 0 gone\n"), u.out.constData());
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(history().value(0).value(2), QByteArray("Restored"));
    }

    // A run held in the middle: the history lists it as running, and an
    // undo of it is refused while it goes on (it holds the run lock, so no
    // other run comes and goes meanwhile); once it ends it can be undone.
    void heldRunIsUndoneOnceItEnds()
    {
        QStringList items = {u"held"_qs};
        QVERIFY(makeFiles(u"held"_qs, 20, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);

        QProcess held;
        QVERIFY(startPaused(held, {u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"held"_qs}, 5));
        const QList<QByteArray> first = journals();
        QCOMPARE(first.size(), 1);
        const QByteArray id = first.first();
        const QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.last().value(0), id);
        QCOMPARE(runs.last().value(2), QByteArray("Running"));
        Result u = run({u"--undo-run"_qs, QString::fromLatin1(id)});
        QCOMPARE(u.status, 1);
        QCOMPARE(u.err, refused(held, "restored"));

        QCOMPARE(::kill(pid_t(held.processId()), SIGINT), 0);
        QVERIFY(held.waitForFinished(30000));
        QCOMPARE(held.exitStatus(), QProcess::NormalExit);
        QCOMPARE(held.exitCode(), 130);
        const qsizetype touched = differing(before).size();
        QVERIFY2(touched >= 5 && touched < items.size(), qPrintable(QString::number(touched)));

        u = run({u"--undo-run"_qs, QString::fromLatin1(id)});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(touched));
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A run that changed nothing (its only path is not there) comes after
    // a real one: undo passes over it to the real one, and then there is
    // nothing left to undo.
    void undoPassesOverAFailedRun()
    {
        QStringList items = {u"one"_qs};
        QVERIFY(makeFiles(u"one"_qs, 3, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);
        QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"one"_qs}).status, 0);
        const Result failed = run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"missing"_qs});
        QCOMPARE(failed.status, 1);
        QCOMPARE(failed.err, QByteArray("stampwright-cli: missing: could not look at the item: No such file or directory\n"));
        QCOMPARE(journals().size(), 2);

        Result u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(items.size()));
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));

        u = run({u"--undo"_qs});
        QCOMPARE(u.status, 1);
        QCOMPARE(u.err, QByteArray("stampwright-cli: no run to restore\n"));
        QCOMPARE(u.out, QByteArray());
    }

    // Two runs, the newer over a file of the older too: undo takes back the
    // newer, undo again the older, as an editor's undo goes back step by step.
    void undoAgainTakesTheRunBefore()
    {
        QStringList items = {u"one"_qs, u"two"_qs};
        QVERIFY(makeFiles(u"one"_qs, 3, items) && makeFiles(u"two"_qs, 3, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot base = snapshot(items);
        QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"one"_qs}).status, 0);
        const Snapshot afterOlder = snapshot(items);
        QCOMPARE(run({u"-d"_qs, u"2021-01-02 03:04:05"_qs, u"two"_qs, u"one/f1"_qs}).status, 0);
        const QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), 2);

        Result u = run({u"--undo"_qs});
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(5));
        QStringList wrong = differing(afterOlder);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QList<QList<QByteArray>> now = history();
        QCOMPARE(now[0].value(2), QByteArray("Restored"));
        QCOMPARE(now[1].value(2), QByteArray("Done"));

        u = run({u"--undo"_qs});
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(4));
        wrong = differing(base);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        now = history();
        QCOMPARE(now[1].value(0), runs[1].value(0));
        QCOMPARE(now[1].value(2), QByteArray("Restored"));

        u = run({u"--undo"_qs});
        QCOMPARE(u.status, 1);
        QCOMPARE(u.err, QByteArray("stampwright-cli: no run to restore\n"));
    }

    // A run killed outright inside a folder: it reads Interrupted, undo gives
    // back what it changed, then it reads Restored and is not offered again.
    void killedRunUndoneOnce()
    {
        QStringList items = {u"tree"_qs, u"tree/a"_qs, u"tree/b"_qs};
        QVERIFY(makeFiles(u"tree/a"_qs, 30, items) && makeFiles(u"tree/b"_qs, 30, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);

        QProcess p;
        QVERIFY(startPaused(p, {u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}, 40));
        p.kill();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const qsizetype touched = differing(before).size();
        QVERIFY2(touched > 0 && touched < items.size(), qPrintable(QString::number(touched)));

        QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].value(2), QByteArray("Interrupted"));

        Result u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(touched));
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        runs = history();
        QCOMPARE(runs[0].value(2), QByteArray("Restored"));

        u = run({u"--undo"_qs});
        QCOMPARE(u.status, 1);
        QCOMPARE(u.err, QByteArray("stampwright-cli: no run to restore\n"));
    }

    // The journal's volume fills up during a run: the run stops with its
    // message, having changed only what its journal holds; with room again,
    // undo gives every item back.
    void fullJournalDiskStopsTheRun()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to mount a small tmpfs");
        const QString small = path(u"small"_qs);
        QVERIFY(QDir().mkpath(small));
        if (::mount("tmpfs", enc(small).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
            QSKIP(qPrintable(u"cannot mount a tmpfs here: "_qs + QString::fromLocal8Bit(std::strerror(errno))));
        m_mounted = small;
        m_state = small;
        {
            QFile filler(small + u"/filler"_qs);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            QCOMPARE(filler.write(QByteArray(40 * 1024, '\0')), qint64(40 * 1024));
        }

        // Long names make long records: the journal's room is gone after a
        // few dozen of these.
        const QString longName = u"photo-"_qs + QString(200, u'x') + u'-';
        QStringList items = {u"tree"_qs};
        for (int f = 0; f < 3; ++f) {
            const QString folder = u"tree/folder%1"_qs.arg(f);
            items.append(folder);
            QVERIFY(makeFiles(folder, 1000, items, longName));
        }
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);

        const Result r = run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.endsWith("stampwright-cli: the run's journal could not be written (No space left on device): "
                                "the run stopped before changing anything it could not undo\n"),
                 r.err.constData());
        const qsizetype touched = differing(before).size();
        QVERIFY2(touched > 0 && touched < items.size() / 2, qPrintable(QString::number(touched)));
        QCOMPARE(history().value(0).value(2), QByteArray("Interrupted"));

        QVERIFY(QFile::remove(small + u"/filler"_qs));
        const Result u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(touched));
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(u'\n')));
        QCOMPARE(history().value(0).value(2), QByteArray("Restored"));
    }

    // A run killed inside a folder of mode 0 that it had opened for its owner:
    // the next start of the command line puts the mode back, once; a mode
    // the user set since is theirs, and an undo leaves it too.
    void deadRunsFolderModeRecoveredOnce()
    {
        // Root reads any folder without opening it: the run is made by
        // another user then.
        m_asNobody = ::geteuid() == 0;
        QStringList items = {u"tree"_qs, u"tree/closed"_qs};
        QVERIFY(makeFiles(u"tree/closed"_qs, 12, items));
        QVERIFY(giveOldTimes(items));
        if (m_asNobody) {
            QVERIFY(::chmod(enc(m_dir->path()).constData(), 0755) == 0);
            QVERIFY(chownTree(enc(m_dir->path()), NobodyId));
            if (run({u"--version"_qs}).status != 0)
                QSKIP("the user nobody cannot run the program from this build or temporary folder");
        }
        // Looked at while the folder lets its owner in.
        const Snapshot before = snapshot(items);
        const QByteArray closed = enc(path(u"tree/closed"_qs));
        QCOMPARE(::chmod(closed.constData(), 0), 0);

        QProcess p;
        QVERIFY(startPaused(p, {u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}, 5));
        QCOMPARE(lstatOf(closed).st_mode & 07777, 0500u); // inside, opened for the walk
        p.kill();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(lstatOf(closed).st_mode & 07777, 0500u);

        Result r = run({u"--history"_qs});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray("stampwright-cli: put back the permissions of 1 folder an interrupted run had opened\n"));
        QCOMPARE(lstatOf(closed).st_mode & 07777, 0u);
        QVERIFY2(r.out.contains("\tInterrupted\t"), r.out.constData());

        // Once only: a mode set since is the user's own.
        QCOMPARE(::chmod(closed.constData(), 0700), 0);
        r = run({u"--history"_qs});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(lstatOf(closed).st_mode & 07777, 0700u);

        // What the run changed before it died comes back; the mode stays.
        const qsizetype touched = differing(before).size();
        QVERIFY(touched > 0);
        r = run({u"--undo"_qs});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, undone(touched));
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(lstatOf(closed).st_mode & 07777, 0700u);
    }

    // An undo whose items are not there (their folder renamed away, as a
    // volume not mounted leaves them) gives back what it reaches and leaves
    // the run partly restored, exit 1; with the folder back, undo takes the
    // same run again and gives back the rest, without counting again what
    // it gave back before.
    void undoWithItsFolderAway()
    {
        QStringList items = {u"here"_qs, u"away"_qs};
        QVERIFY(makeFiles(u"here"_qs, 2, items) && makeFiles(u"away"_qs, 3, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);
        QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"here"_qs, u"away"_qs}).status, 0);
        QCOMPARE(differing(before).size(), items.size());

        QVERIFY(QDir().rename(path(u"away"_qs), path(u"elsewhere"_qs)));
        Result u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 1);
        // The folder "away" and its three files.
        QCOMPARE(u.out, "3 restored, 0 changed since, 4 gone" + QByteArray(PartlyNote));
        QCOMPARE(history().value(0).value(2), QByteArray("Partly restored"));
        QCOMPARE(differing(before, {u"away"_qs, u"away/f0"_qs, u"away/f1"_qs, u"away/f2"_qs}), QStringList());

        QVERIFY(QDir().rename(path(u"elsewhere"_qs), path(u"away"_qs)));
        u = run({u"--undo"_qs, u"--json"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        const QJsonObject result = QJsonDocument::fromJson(u.out).object();
        QCOMPARE(result.value(u"restored").toInteger(), 4);
        QCOMPARE(result.value(u"changed").toInteger(), 0);
        QCOMPARE(result.value(u"gone").toInteger(), 0);
        QCOMPARE(result.value(u"state").toString(), u"Restored"_qs);
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(history().value(0).value(2), QByteArray("Restored"));
        u = run({u"--undo"_qs});
        QCOMPARE(u.status, 1);
        QCOMPARE(u.err, QByteArray("stampwright-cli: no run to restore\n"));
    }

    // A volume that turned read-only: the undo fails on its items and
    // leaves the run partly restored, and a run on it whose every item
    // failed changed nothing: undo passes over it. Writable again, undo
    // gives the items back.
    void readOnlyVolume()
    {
        QString why;
        if (!mountTmpfs(u"volume"_qs, why))
            QSKIP(qPrintable(why));
        QStringList items = {u"volume/a"_qs};
        QVERIFY(makeFiles(u"volume/a"_qs, 3, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);
        QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"volume/a"_qs}).status, 0);
        const QByteArray onVolume = journals().last();
        QVERIFY(remount(true));
        const Result failed = run({u"-d"_qs, u"2021-01-02 03:04:05"_qs, u"volume/a"_qs});
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("Read-only file system"), failed.err.constData());
        const QByteArray changedNothing = journals().last();
        QCOMPARE(history().value(0).value(3), QByteArray("4")); // written down, every one failed

        Result u = run({u"--undo-run"_qs, QString::fromLatin1(changedNothing)});
        QCOMPARE(u.status, 1);
        QCOMPARE(u.err, "stampwright-cli: run " + changedNothing + " changed no item; there is nothing to restore\n");
        u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 1);
        QCOMPARE(u.out, "0 restored, 0 changed since, 0 gone, 4 failed" + QByteArray(PartlyNote));
        QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.value(1).value(0), onVolume);
        QCOMPARE(runs.value(1).value(2), QByteArray("Partly restored"));
        QCOMPARE(runs.value(0).value(2), QByteArray("Done"));

        QVERIFY(remount(false));
        u = run({u"--undo"_qs});
        QCOMPARE(u.err, QByteArray());
        QCOMPARE(u.status, 0);
        QCOMPARE(u.out, undone(4));
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(history().value(1).value(2), QByteArray("Restored"));
    }

    // Two runs over the same items at once: the second is refused while
    // the first holds the run lock (an undo too, a dry run is not), and with
    // --wait it runs once the first has ended; undone one after the other,
    // every item has its first dates again.
    void oneRunAtATime()
    {
        QStringList items = {u"tree"_qs};
        QVERIFY(makeFiles(u"tree"_qs, 20, items));
        QVERIFY(giveOldTimes(items));
        const Snapshot before = snapshot(items);

        QProcess first;
        QVERIFY(startPaused(first, {u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}, 5));
        // Stopped, so the seam's own time limit does not run out meanwhile.
        QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
        const Snapshot held = snapshot(items);

        Result r = run({u"-d"_qs, u"2021-01-02 03:04:05"_qs, u"tree"_qs});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, refused(first, "touched"));
        r = run({u"--undo"_qs});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, refused(first, "restored"));
        QCOMPARE(differing(held), QStringList());
        QCOMPARE(journals().size(), 1);
        r = run({u"-n"_qs, u"-d"_qs, u"2021-01-02 03:04:05"_qs, u"tree/f0"_qs});
        QCOMPARE(r.status, 0);

        QProcess second;
        prepare(second, environment());
        second.setReadChannel(QProcess::StandardError);
        second.start(QStringLiteral(STAMPWRIGHT_CLI), {u"--wait"_qs, u"-d"_qs, u"2021-01-02 03:04:05"_qs, u"tree"_qs});
        QVERIFY(second.waitForStarted());
        const QByteArray waiting = "stampwright-cli: waiting for the run or undo going on (stampwright-cli, process "
            + QByteArray::number(first.processId()) + ") to end\n";
        QByteArray err;
        while (!err.contains(waiting) && second.waitForReadyRead(30000))
            err += second.readAllStandardError();
        QCOMPARE(err, waiting);
        QCOMPARE(second.state(), QProcess::Running);
        QCOMPARE(differing(held), QStringList());

        QCOMPARE(::kill(pid_t(first.processId()), SIGCONT), 0);
        QCOMPARE(::kill(pid_t(first.processId()), SIGINT), 0);
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 130);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        for (const QString &item : std::as_const(items))
            QCOMPARE(lstatOf(path(item)).st_mtim.tv_sec, time_t(1609556645));
        QCOMPARE(journals().size(), 2);

        r = run({u"--undo"_qs});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, undone(items.size()));
        r = run({u"--undo"_qs});
        QCOMPARE(r.status, 0);
        const QStringList wrong = differing(before);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TstCliUndo)
#include "tst_cli_undo.moc"
