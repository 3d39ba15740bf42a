// stampwright-cli as a real process on real trees in a temporary folder:
// options, exit status, the dates it leaves, what it prints, its journal.

#include "cli/CliOutput.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/touch/TouchTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <utility>

using namespace TouchTest;

namespace {

// The starting times of every tree item. BaseAtime is the access time, which the tests treat as
// the creation date because the program reports creation as stored in the access time. Under
// TZ=UTC the two print as 2001-09-09 01:46:40.123456789 and 2004-11-09 11:33:20.987654321, which
// is how the dry-run tests expect them.
constexpr struct timespec BaseAtime = {1000000000, 123456789};
constexpr struct timespec BaseMtime = {1100000000, 987654321};

// The items of the small tree, relative to it ("" is the tree's folder).
const QStringList TreeItems = {u""_qs, u"a.txt"_qs, u"b.txt"_qs, u"sub"_qs, u"sub/c.txt"_qs, u"sub/link"_qs};

using CliTest::Result;

// The empty item stands for the tree's folder itself. So "" maps to the bare tree path and
// "sub/c.txt" to tree + "/sub/c.txt", and the folder never gets a trailing slash, which
// trailingSlash shows changes how a path is resolved.
QString itemPath(const QString &tree, const QString &item) { return item.isEmpty() ? tree : tree + u'/' + item; }

} // namespace

// Each test slot gets a fresh temporary folder from init and loses it in cleanup, so no two slots
// or data rows share trees or journals. The helpers start the program as a child process with an
// isolated environment, and the checks read each item's dates back with lstat.
class TstCli : public QObject
{
    Q_OBJECT

private:
    // Made anew in init and reset in cleanup. Every tree, every journal and every run's working
    // folder lie inside it, so relative arguments such as "tree" resolve there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Files a test made immutable. Cleanup clears the flag on each one before it deletes the
    // folder, because an immutable file cannot be removed.
    QStringList m_immutable;

    // Absolute path of an entry in the temporary folder. It is only usable between init and
    // cleanup, while m_dir is set.
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }

    QProcessEnvironment environment() const
    {
        // The journals go to the "state" subfolder. journalThatCannotBeWrittenTouchesNothing
        // replaces that subfolder with a plain file so that no journal can be written.
        return CliTest::Environment(m_dir->path(), path(u"state"_qs));
    }

    // Where a run's standard output goes: read by the test, a full disk, or a
    // pipe whose reader has gone.
    enum class Out { Read, Full, ClosedPipe };

    // Starts the program with the isolated environment and the temporary folder as its working
    // folder, then waits up to two minutes. The result keeps status -1 when the process times out,
    // crashes, or the closed pipe cannot be made. With Out::Read, QProcess keeps the standard
    // output so the test can read it back afterwards.
    Result run(const QStringList &args, const QString &program = QStringLiteral(STAMPWRIGHT_CLI), Out out = Out::Read)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(m_dir->path());
        int pipeEnds[2] = {-1, -1};
        if (out == Out::Full) {
            // Every write to /dev/full fails with "No space left on device", the reason the
            // writeErrors rows expect.
            p.setStandardOutputFile(u"/dev/full"_qs);
        } else if (out == Out::ClosedPipe) {
            // O_CLOEXEC keeps both ends out of the executed program. Only the dup2 copy on
            // standard output survives exec, because dup2 clears the close-on-exec flag on the
            // descriptor it makes.
            if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
                return {};
            ::close(pipeEnds[0]);
            const int writeEnd = pipeEnds[1];
            // Runs in the child between fork and exec. It makes the child's standard output the
            // write end of a pipe whose read end is already closed, so every write finds no
            // reader.
            p.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        }
        p.start(program, args);
        // pipeEnds[1] is only set for Out::ClosedPipe. For the other two modes this block is
        // skipped.
        if (pipeEnds[1] >= 0) {
            // The parent may close its copy of the write end only after the child has been forked
            // with it. Closed earlier, dup2 in the child would have no descriptor to copy. Once it
            // is closed here, the child holds the only write end.
            p.waitForStarted();
            ::close(pipeEnds[1]);
        }
        // Finish leaves status at -1 when the two minutes pass, so a hung run fails the status
        // comparison instead of blocking the test.
        return CliTest::Finish(p, 120000);
    }

    // A folder "name" with two files, a subfolder with a file and a link to
    // the first file, every item at the base times.
    QString makeTree(const QString &name)
    {
        // Any failed step returns an empty string, and callers check for it with isEmpty. The link
        // target "../a.txt" is relative to sub, so it names tree/a.txt.
        const QString tree = path(name);
        if (!QDir().mkpath(tree + u"/sub"_qs) || !makeFile(enc(tree + u"/a.txt"_qs)) || !makeFile(enc(tree + u"/b.txt"_qs))
            || !makeFile(enc(tree + u"/sub/c.txt"_qs)) || ::symlink("../a.txt", enc(tree + u"/sub/link"_qs).constData()) != 0)
            return {};
        // The dates are set only after every item exists, because adding an entry to a folder
        // moves that folder's modification time. Setting them last keeps the two folders at the
        // base times too. A failed setBase is not checked here, but any later atBase check would
        // catch it.
        for (const QString &item : TreeItems)
            setBase(itemPath(tree, item));
        return tree;
    }

    // Sets both times to the base values. AT_SYMLINK_NOFOLLOW changes a link's own times and not
    // its target's, so sub/link and a.txt keep separate dates that the tests can tell apart.
    static bool setBase(const QString &item)
    {
        const struct timespec t[2] = {BaseAtime, BaseMtime};
        return ::utimensat(AT_FDCWD, enc(item).constData(), t, AT_SYMLINK_NOFOLLOW) == 0;
    }

    // True only when the item exists and both of its times equal the base to the nanosecond. A
    // zero inode from lstatOf counts as no item, so a missing path fails the check.
    static bool atBase(const QString &item)
    {
        const struct stat st = lstatOf(item);
        return st.st_ino != 0 && sameTime(st.st_atim, BaseAtime) && sameTime(st.st_mtim, BaseMtime);
    }

    // Names of the journal files the runs left in the isolated state folder, sorted by name. A
    // folder that was never made gives an empty list, which is what the dry-run and usage-error
    // checks count on.
    QList<QByteArray> journals() const
    {
        QDir dir(path(u"state/Brackenfold/Stampwright"_qs));
        QList<QByteArray> names;
        for (const QString &name : dir.entryList({u"run-*.journal"_qs}, QDir::Files, QDir::Name))
            names.append(name.toUtf8());
        return names;
    }

    // The history's lines below its header, split into their columns.
    QList<QList<QByteArray>> history() { return CliTest::HistoryRows(run({u"--history"_qs}).out); }

private Q_SLOTS:
    void init()
    {
        // A fresh folder for each test slot, and for each data row of it, so a row never sees
        // another row's trees or journals.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The immutable flag comes off first; otherwise removeTree could not delete those files.
        for (const QString &item : std::as_const(m_immutable))
            makeMutable(item);
        m_immutable.clear();
        if (m_dir)
            removeTree(enc(m_dir->path()));
        // Resetting destroys the QTemporaryDir, which removes the folder itself and anything
        // removeTree left behind.
        m_dir.reset();
    }

    // Each row holds the arguments, the expected exit status, a piece of the expected stderr, the
    // items whose creation and modification dates should change, and the target time as seconds
    // since the epoch plus nanoseconds. An empty message means stderr must stay empty.
    void invocations_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("creationNew");
        QTest::addColumn<QStringList>("modificationNew");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("nanoseconds");

        const QStringList all = TreeItems;
        const QStringList none;
        // 2020-01-02 03:04:05 UTC
        const qint64 date = 1577934245;
        QTest::newRow("date, both dates") << QStringList {u"--date"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}
                                          << 0 << QString() << all << all << date << 0;
        // Missing seconds count as zero, so 03:04:00 is date - 5 = 1577934240. The next row's
        // midnight is date - 11045 = 1577923200.
        QTest::newRow("date without seconds") << QStringList {u"-d"_qs, u"2020-01-02 03:04"_qs, u"tree"_qs}
                                              << 0 << QString() << all << all << date - 5 << 0;
        // A date alone is its midnight, as touch -d has it.
        QTest::newRow("date without a time") << QStringList {u"-d"_qs, u"2020-01-02"_qs, u"tree"_qs}
                                             << 0 << QString() << all << all << date - 3 * 3600 - 4 * 60 - 5 << 0;
        // Any year the platform holds: which dates it keeps is the volume's to say.
        QTest::newRow("year 2200") << QStringList {u"-d"_qs, u"2200-01-01 00:00"_qs, u"tree"_qs}
                                   << 0 << QString() << all << all << qint64(7258118400) << 0;
        // Dates before 1970 have negative seconds: 1910-01-01 00:00 UTC is -1893456000.
        QTest::newRow("year 1910") << QStringList {u"-d"_qs, u"1910-01-01"_qs, u"tree"_qs}
                                   << 0 << QString() << all << all << qint64(-1893456000) << 0;
        // -c changes only the creation date, so modificationNew is empty and every modification
        // time must stay at BaseMtime.
        QTest::newRow("creation only") << QStringList {u"-c"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}
                                       << 0 << QString() << all << none << date << 0;
        // Also shows that a "T" between the date and the time is accepted, the same as a blank.
        QTest::newRow("modification only") << QStringList {u"--modification"_qs, u"-d"_qs, u"2020-01-02T03:04:05"_qs, u"tree"_qs}
                                           << 0 << QString() << none << all << date << 0;
        const QStringList files = {u"a.txt"_qs, u"b.txt"_qs, u"sub/c.txt"_qs, u"sub/link"_qs};
        // The files include the link, which is touched itself. The two folders keep their base
        // dates.
        QTest::newRow("files only") << QStringList {u"--files-only"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}
                                    << 0 << QString() << files << files << date << 0;
        const QStringList folders = {u""_qs, u"sub"_qs};
        QTest::newRow("folders only") << QStringList {u"--folders-only"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}
                                      << 0 << QString() << folders << folders << date << 0;
        // With --no-recurse the named folder is touched but not walked. The trailing slash still
        // names the same folder, so only "" changes.
        QTest::newRow("no recurse") << QStringList {u"--no-recurse"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree/"_qs}
                                    << 0 << QString() << QStringList {u""_qs} << QStringList {u""_qs} << date << 0;
        // Naming the link touches the link and not a.txt; invocations checks that a.txt stays at
        // base.
        QTest::newRow("one file and a link") << QStringList {u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree/b.txt"_qs, u"tree/sub/link"_qs}
                                             << 0 << QString() << QStringList {u"b.txt"_qs, u"sub/link"_qs}
                                             << QStringList {u"b.txt"_qs, u"sub/link"_qs} << date << 0;
        // 05:04:05.25 at +02:00 is 03:04:05.25 UTC, so the target is the same date with 250000000
        // nanoseconds.
        QTest::newRow("zone offset and fraction") << QStringList {u"-d"_qs, u"2020-01-02T05:04:05.25+02:00"_qs, u"tree"_qs}
                                                  << 0 << QString() << all << all << date << 250000000;
        QTest::newRow("zone Z") << QStringList {u"-d"_qs, u"2020-01-02T03:04:05Z"_qs, u"tree"_qs}
                                << 0 << QString() << all << all << date << 0;

        // Usage errors: status 2, one line naming the problem, nothing touched.
        auto usage = [&](const char *name, const QStringList &args, const QString &message) {
            // A usage row expects nothing touched, so both item lists are empty and the target
            // time is never compared.
            QTest::newRow(name) << args << 2 << message << none << none << qint64(0) << 0;
        };
        usage("unknown option", {u"--sideways"_qs, u"tree"_qs}, u"stampwright-cli: Unknown option 'sideways'."_qs);
        usage("no path", {u"-d"_qs, u"2020-01-02 03:04"_qs}, u"stampwright-cli: no path given"_qs);
        usage("no day 30 February", {u"-d"_qs, u"2020-02-30 10:00"_qs, u"tree"_qs}, u"stampwright-cli: invalid date: 2020-02-30 10:00"_qs);
        usage("year 0", {u"-d"_qs, u"0000-01-01 10:00"_qs, u"tree"_qs}, u"stampwright-cli: invalid date: 0000"_qs);
        usage("time without minutes", {u"-d"_qs, u"2020-01-02 10"_qs, u"tree"_qs}, u"stampwright-cli: invalid date"_qs);
        usage("hour 24", {u"-d"_qs, u"2020-01-02 24:00"_qs, u"tree"_qs}, u"stampwright-cli: invalid date"_qs);
        usage("not a date", {u"-d"_qs, u"yesterday"_qs, u"tree"_qs}, u"stampwright-cli: invalid date: yesterday"_qs);
        usage("bad zone", {u"-d"_qs, u"2020-01-02T03:04:05+25:00"_qs, u"tree"_qs}, u"stampwright-cli: invalid date"_qs);
        usage("unknown random", {u"--random"_qs, u"sideways"_qs, u"tree"_qs}, u"stampwright-cli: invalid --random: sideways"_qs);
        // Some messages are checked only in part, as a substring of the single stderr line.
        usage("files and folders only", {u"--files-only"_qs, u"--folders-only"_qs, u"tree"_qs}, u"--files-only and --folders-only"_qs);
        usage("two date sources", {u"--now"_qs, u"-d"_qs, u"2020-01-02 03:04"_qs, u"tree"_qs}, u"choose one of"_qs);
        usage("seed without random", {u"--seed"_qs, u"4"_qs, u"tree"_qs}, u"--seed needs --random"_qs);
        usage("seed not a number", {u"--random"_qs, u"between"_qs, u"--seed"_qs, u"x"_qs, u"tree"_qs}, u"invalid --seed: x"_qs);
        usage("undo with a path", {u"--undo"_qs, u"tree"_qs}, u"take no path"_qs);
        // A run id that holds a path is refused as a usage error with status 2, and no journal is
        // written.
        usage("run id that is a path", {u"--undo-run"_qs, u"../run-1-2"_qs}, u"not a run id: ../run-1-2"_qs);
        // The option comes after the path and has no value, so the value is missing even though a
        // path was given.
        usage("missing value", {u"tree"_qs, u"--date"_qs}, u"Missing value after '--date'."_qs);
    }

    // Each row builds the same tree, runs the program once, and compares each item's two times
    // with either the row's target or the base. Usage rows must also leave no journal, and real
    // runs exactly one.
    void invocations()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QStringList, creationNew);
        QFETCH(QStringList, modificationNew);
        QFETCH(qint64, seconds);
        QFETCH(int, nanoseconds);
        const QString tree = makeTree(u"tree"_qs);
        QVERIFY(!tree.isEmpty());

        const Result r = run(args);
        QCOMPARE(r.status, status);
        if (message.isEmpty()) {
            QCOMPARE(r.err, QByteArray());
        } else {
            // The message may be only part of the line, but stderr must be exactly one line.
            QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
            QCOMPARE(r.err.count('\n'), 1);
        }
        QCOMPARE(r.out, QByteArray()); // nothing printed without --verbose
        // Built from the row. For usage rows both item lists are empty, so this value is never
        // used.
        const struct timespec target = {time_t(seconds), long(nanoseconds)};
        for (const QString &item : TreeItems) {
            const struct stat st = lstatOf(itemPath(tree, item));
            // The creation date is read from the access time, where the program stores it.
            const struct timespec creation = creationNew.contains(item) ? target : BaseAtime;
            const struct timespec modification = modificationNew.contains(item) ? target : BaseMtime;
            QVERIFY2(sameTime(st.st_atim, creation), qPrintable(item + u": creation "_qs + showTime(st.st_atim)));
            QVERIFY2(sameTime(st.st_mtim, modification), qPrintable(item + u": modification "_qs + showTime(st.st_mtim)));
        }
        // The link's target is never changed through it.
        if (!creationNew.contains(u"a.txt"_qs) && !modificationNew.contains(u"a.txt"_qs))
            QVERIFY(atBase(tree + u"/a.txt"_qs));
        // Every real run is journaled; a usage error writes nothing.
        QCOMPARE(journals().size(), status == 0 ? 1 : 0);
    }

    // With no date option the current time is used. The run is bracketed by whole seconds read
    // before and after it, so a run that crosses a second boundary still passes.
    void nowIsTheDefault()
    {
        const QString tree = makeTree(u"tree"_qs);
        const time_t before = ::time(nullptr);
        const Result r = run({u"tree"_qs});
        const time_t after = ::time(nullptr);
        QCOMPARE(r.status, 0);
        for (const QString &item : TreeItems) {
            const struct stat st = lstatOf(itemPath(tree, item));
            QVERIFY(st.st_mtim.tv_sec >= before && st.st_mtim.tv_sec <= after);
            QVERIFY(st.st_atim.tv_sec >= before && st.st_atim.tv_sec <= after);
        }
    }

    void helpAndVersion()
    {
        Result r = run({u"--help"_qs});
        QCOMPARE(r.status, 0);
        // The usage line must come first, and every option the tests use must be named somewhere
        // in the help text.
        QVERIFY(r.out.startsWith("Usage: stampwright-cli [options] PATH..."));
        for (const char *option : {"--creation", "--modification", "--files-only", "--folders-only", "--now", "--date",
                                   "--random", "--reference", "--seed", "--no-recurse", "--dry-run", "--json",
                                   "--verbose", "--undo", "--history", "--undo-run"})
            QVERIFY2(r.out.contains(option), option);
        r = run({u"--version"_qs});
        QCOMPARE(r.status, 0);
        // The whole version output is compared, trailing newline included. The text comes from a
        // macro the build defines.
        QCOMPARE(r.out, QByteArray("stampwright-cli " STAMPWRIGHT_VERSION_TEXT "\n"));
    }

    // Output that cannot be written is an error (status 1, "write error" on
    // stderr), as in coreutils, whether it is all there is (help, history, a
    // dry run) or beside a real run; the run itself goes on to its end, and
    // its journal is closed as Done, so nothing is left half undoable.
    void writeErrors_data()
    {
        // The out column is an int because the test framework must know the column's type.
        // writeErrors casts it back to Out.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("out");
        QTest::addColumn<bool>("runFirst");
        QTest::addColumn<QString>("after"); // "base", "touched" or "restored": the tree afterwards
        QTest::addColumn<QByteArray>("reason");

        const QString date = u"2020-01-02 03:04:05"_qs;
        const int full = int(Out::Full);
        const int closed = int(Out::ClosedPipe);
        const QByteArray noSpace = "No space left on device";
        const QByteArray brokenPipe = "Broken pipe";
        // Help and version make no real run, so the tree stays at base and the history stays
        // empty.
        QTest::newRow("help") << QStringList {u"--help"_qs} << full << false << u"base"_qs << noSpace;
        QTest::newRow("version") << QStringList {u"--version"_qs} << full << false << u"base"_qs << noSpace;
        // History needs a real run to list, so runFirst makes one. That run leaves the tree at the
        // 2020 date and one Done line in the history.
        QTest::newRow("history") << QStringList {u"--history"_qs} << full << true << u"touched"_qs << noSpace;
        QTest::newRow("history json") << QStringList {u"--history"_qs, u"--json"_qs} << full << true << u"touched"_qs << noSpace;
        QTest::newRow("dry run") << QStringList {u"-n"_qs, u"-d"_qs, date, u"tree"_qs} << full << false << u"base"_qs << noSpace;
        QTest::newRow("dry run json") << QStringList {u"-n"_qs, u"--json"_qs, u"-d"_qs, date, u"tree"_qs} << full << false
                                      << u"base"_qs << noSpace;
        QTest::newRow("verbose run") << QStringList {u"-v"_qs, u"-d"_qs, date, u"tree"_qs} << full << false << u"touched"_qs << noSpace;
        QTest::newRow("verbose json run") << QStringList {u"-v"_qs, u"--json"_qs, u"-d"_qs, date, u"tree"_qs} << full << false
                                          << u"touched"_qs << noSpace;
        // The undo rows restore the first run's dates even though their report cannot be written.
        // The history then shows that run as Restored.
        QTest::newRow("undo") << QStringList {u"--undo"_qs} << full << true << u"restored"_qs << noSpace;
        QTest::newRow("undo json") << QStringList {u"--undo"_qs, u"--json"_qs} << full << true << u"restored"_qs << noSpace;
        // A reader that goes away (… | head) does not end a run midway.
        QTest::newRow("verbose run, reader gone") << QStringList {u"-v"_qs, u"-d"_qs, date, u"tree"_qs} << closed << false
                                                  << u"touched"_qs << brokenPipe;
        QTest::newRow("undo, reader gone") << QStringList {u"--undo"_qs} << closed << true << u"restored"_qs << brokenPipe;
        // Nothing to write, nothing lost.
        QTest::newRow("quiet run") << QStringList {u"-d"_qs, date, u"tree"_qs} << full << false << u"touched"_qs << QByteArray();
    }

    // Writes to a full disk or a gone reader must give status 1 and one exact stderr line. The
    // tree and the history must still show the whole run, or none at all for rows that make no
    // real run.
    void writeErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, out);
        QFETCH(bool, runFirst);
        QFETCH(QString, after);
        QFETCH(QByteArray, reason);
        const QString tree = makeTree(u"tree"_qs);
        QVERIFY(!tree.isEmpty());
        // The preparing run uses the normal output, so only the run under test meets the failing
        // output.
        if (runFirst)
            QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs}).status, 0);

        const Result r = run(args, QStringLiteral(STAMPWRIGHT_CLI), Out(out));
        if (reason.isEmpty()) {
            QCOMPARE(r.status, 0);
            QCOMPARE(r.err, QByteArray());
        } else {
            // The exact line is the program's prefix, "write error: ", the system's reason text
            // and a newline.
            QCOMPARE(r.status, 1);
            QCOMPARE(r.err, "stampwright-cli: write error: " + reason + '\n');
        }
        for (const QString &item : TreeItems) {
            const struct stat st = lstatOf(itemPath(tree, item));
            // 1577934245 is 2020-01-02 03:04:05 UTC, the date every run in these rows uses. Whole
            // seconds are enough here.
            if (after == u"touched")
                QVERIFY2(st.st_mtim.tv_sec == 1577934245 && st.st_atim.tv_sec == 1577934245, qPrintable(item));
            else
                QVERIFY2(atBase(itemPath(tree, item)), qPrintable(item));
        }
        // Read with the normal output. Base rows never made a real run and so have no journal;
        // every other row has exactly one, whose STATE column shows whether it was undone.
        const QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), after == u"base" ? 0 : 1);
        if (!runs.isEmpty())
            QCOMPARE(runs[0].value(2), after == u"restored" ? QByteArray("Restored") : QByteArray("Done"));
    }

    // A final slash makes a path name a folder, as POSIX resolves paths: a
    // link before it is followed to its folder, which is walked in its place;
    // anything else fails with the system's reason and changes nothing.
    // Without the slash, every item is touched itself and no link followed.
    void trailingSlash_data()
    {
        // Each row holds the arguments, the expected status, the exact stderr, and which of the
        // prepared items a real run changes.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QStringList>("touched");

        const QStringList folder = {u"folder"_qs, u"folder/in.txt"_qs};
        auto row = [](const char *name, const QStringList &args, int status, const QByteArray &err, const QStringList &touched) {
            QTest::newRow(name) << args << status << err << touched;
        };
        // A plain file named with a trailing slash fails with the system's "Not a directory", and
        // nothing is touched.
        row("file/", {u"file/"_qs}, 1, "stampwright-cli: file/: Not a directory\n", {});
        row("dangling/", {u"dangling/"_qs}, 1, "stampwright-cli: dangling/: No such file or directory\n", {});
        // The self-link cannot be resolved through the slash, so the row fails with "Too many
        // levels of symbolic links".
        row("loop/", {u"loop/"_qs}, 1, "stampwright-cli: loop/: Too many levels of symbolic links\n", {});
        row("link-to-file/", {u"link-to-file/"_qs}, 1, "stampwright-cli: link-to-file/: Not a directory\n", {});
        row("link-to-folder/", {u"link-to-folder/"_qs}, 0, {}, folder);
        // Repeated slashes resolve like one: the folder is walked the same way.
        row("link-to-folder//", {u"link-to-folder//"_qs}, 0, {}, folder);
        // With --no-recurse only the folder the link leads to is touched, and in.txt is left
        // alone.
        row("link-to-folder/, no recurse", {u"--no-recurse"_qs, u"link-to-folder/"_qs}, 0, {}, {u"folder"_qs});
        row("folder/", {u"folder/"_qs}, 0, {}, folder);
        row("dry run of file/", {u"-n"_qs, u"file/"_qs}, 1, "stampwright-cli: file/: Not a directory\n", {});
        // A failing row does not stop the others. "file" and "folder/" are still touched, but the
        // exit status is 1.
        row("file/ among good rows", {u"file"_qs, u"file/"_qs, u"folder/"_qs}, 1,
            "stampwright-cli: file/: Not a directory\n", QStringList {u"file"_qs} + folder);
        row("file", {u"file"_qs}, 0, {}, {u"file"_qs});
        // Without the slash a dangling link is touched itself, with no target to follow.
        row("dangling", {u"dangling"_qs}, 0, {}, {u"dangling"_qs});
        row("loop", {u"loop"_qs}, 0, {}, {u"loop"_qs});
        row("link-to-file", {u"link-to-file"_qs}, 0, {}, {u"link-to-file"_qs});
        row("link-to-folder", {u"link-to-folder"_qs}, 0, {}, {u"link-to-folder"_qs});
        row("folder", {u"folder"_qs}, 0, {}, folder);
    }

    // Builds a folder, a file and four links in the temporary folder's root, runs with -v and the
    // row's paths, and checks each item's dates. It also checks the report lines, and for real
    // runs that --undo puts everything back.
    void trailingSlash()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, err);
        QFETCH(QStringList, touched);
        // The folder, its file, the plain file and the four links: every item a row might reach.
        const QStringList items = {u"folder"_qs, u"folder/in.txt"_qs, u"file"_qs, u"dangling"_qs, u"loop"_qs,
                                   u"link-to-file"_qs, u"link-to-folder"_qs};
        QVERIFY(QDir().mkpath(path(u"folder"_qs)));
        QVERIFY(makeFile(enc(path(u"folder/in.txt"_qs))));
        QVERIFY(makeFile(enc(path(u"file"_qs))));
        // The links sit in the temporary folder's root, so their targets are relative to it.
        // "loop" points at itself and "dangling" at a name that does not exist.
        for (const auto &[link, target] : {std::pair {"dangling", "nowhere"}, std::pair {"loop", "loop"},
                                           std::pair {"link-to-file", "file"}, std::pair {"link-to-folder", "folder"}})
            QVERIFY(::symlink(target, enc(path(QString::fromLatin1(link))).constData()) == 0);
        // setBase does not follow links, so each link gets its own base dates, separate from its
        // target's.
        for (const QString &item : items)
            QVERIFY(setBase(path(item)));

        // A dry run reports the items it would touch but changes no date, so its touched items are
        // checked as left alone.
        const bool dryRun = args.contains(u"-n"_qs);
        // -v is always added, so each touched item gives exactly one line on stdout, which the
        // line count below relies on.
        const Result r = run(QStringList {u"-v"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs} + args);
        QCOMPARE(r.status, status);
        QCOMPARE(r.err, err);
        // An item left alone has its dates from before. A link the path goes
        // through is read, which may move its access time (the kernel's
        // relatime): its modification time, which a run sets with the
        // other, shows it was not touched.
        auto leftAlone = [&](const QString &item) {
            // Only a link named with a slash is read on the way to its folder; for every other
            // item both base times must hold.
            if (args.contains(item + u'/') || args.contains(item + u"//"_qs))
                return sameTime(lstatOf(path(item)).st_mtim, BaseMtime);
            return atBase(path(item));
        };
        for (const QString &item : items) {
            const struct stat st = lstatOf(path(item));
            // Touched items must carry the run's date in both times, 1577934245 seconds.
            if (touched.contains(item) && !dryRun)
                QVERIFY2(st.st_mtim.tv_sec == 1577934245 && st.st_atim.tv_sec == 1577934245, qPrintable(item));
            else
                QVERIFY2(leftAlone(item), qPrintable(item));
        }
        // Each item is reported under the path as given, the slash kept.
        QList<QByteArray> lines = r.out.split('\n');
        // Splitting leaves an empty element after the last newline; removing the empty elements
        // leaves one element per reported item.
        lines.removeAll(QByteArray());
        QCOMPARE(lines.size(), touched.size());
        for (const QByteArray &line : std::as_const(lines)) {
            // The shown path is everything before ": creation ".
            const QByteArray shown = line.left(line.indexOf(": creation "));
            QVERIFY2(std::any_of(args.cbegin(), args.cend(), [&](const QString &arg) {
                         const QByteArray given = arg.toUtf8();
                         // A line matches an argument when it is that argument, or begins with it
                         // and a slash. An argument that already ends in a slash is used as it is,
                         // so "link-to-folder//in.txt" matches "link-to-folder//".
                         return shown == given || shown.startsWith(given.endsWith('/') ? given : given + '/');
                     }), line.constData());
        }
        // The journal names the folder touched: undo gives it its dates back.
        if (!touched.isEmpty() && !dryRun) {
            // Undoing the newest run must bring every touched item back, through the journal that
            // names the walked folder.
            const Result undo = run({u"--undo"_qs});
            QCOMPARE(undo.status, 0);
            for (const QString &item : items)
                QVERIFY2(leftAlone(item), qPrintable(item));
        }
    }

    // A row through a file ("a.txt/x") fails for root too; the rows around
    // it are touched, and the failure is one line with the path as given.
    void failingRowAmongGoodOnes()
    {
        // Three rows: a file, a path through that file, and a folder. Only the middle one can
        // fail.
        const QString tree = makeTree(u"tree"_qs);
        const Result r = run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree/a.txt"_qs, u"tree/a.txt/x"_qs, u"tree/sub"_qs});
        QCOMPARE(r.status, 1);
        // Going through a.txt as if it were a folder fails with "Not a directory", and the message
        // keeps the path as given.
        QCOMPARE(r.err, QByteArray("stampwright-cli: tree/a.txt/x: could not look at the item: Not a directory\n"));
        QCOMPARE(lstatOf(tree + u"/a.txt"_qs).st_mtim.tv_sec, time_t(1577934245));
        QCOMPARE(lstatOf(tree + u"/sub/c.txt"_qs).st_mtim.tv_sec, time_t(1577934245));
        // b.txt was named by no row, so it keeps the base dates.
        QVERIFY(atBase(tree + u"/b.txt"_qs));
        const QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), 1);
        // A failed row does not change the run's state: it still ends as Done.
        QCOMPARE(runs[0].value(2), QByteArray("Done"));
        QCOMPARE(runs[0].value(4), QByteArray("1")); // one failure kept with the run
    }

    // An item inside a walked folder that not even root may change.
    void failingItemInsideAFolder()
    {
        // Makes sub/c.txt immutable so that setting its dates fails inside a walk, while the rest
        // of the tree can still be changed.
        const QString tree = makeTree(u"tree"_qs);
        // Making a file immutable needs a file system and a user that allow it; otherwise the test
        // is skipped rather than failed.
        if (!makeImmutable(tree + u"/sub/c.txt"_qs))
            QSKIP("this file system or user cannot make a file immutable (chattr +i)");
        m_immutable.append(tree + u"/sub/c.txt"_qs);
        const Result r = run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs});
        QCOMPARE(r.status, 1);
        // The failing item is named as the walk reached it, under the given "tree". The run goes
        // on to every other item but ends with status 1.
        QCOMPARE(r.err, QByteArray("stampwright-cli: tree/sub/c.txt: could not set the dates: Operation not permitted\n"));
        QVERIFY(atBase(tree + u"/sub/c.txt"_qs));
        // Every other item of the tree is touched, c.txt's folder included.
        for (const QString &item : {u""_qs, u"a.txt"_qs, u"b.txt"_qs, u"sub"_qs, u"sub/link"_qs})
            QCOMPARE(lstatOf(itemPath(tree, item)).st_mtim.tv_sec, time_t(1577934245));
    }

    void journalThatCannotBeWrittenTouchesNothing()
    {
        const QString tree = makeTree(u"tree"_qs);
        // The state folder is a file: no journal can be made there.
        QVERIFY(makeFile(enc(path(u"state"_qs))));
        const Result r = run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith("stampwright-cli: cannot write the run's journal in "), r.err.constData());
        // The journal comes before any change, so a journal that cannot be written leaves every
        // item at its base dates.
        QVERIFY(r.err.endsWith("nothing was touched\n"));
        for (const QString &item : TreeItems)
            QVERIFY2(atBase(itemPath(tree, item)), qPrintable(item));
    }

    void dryRunChangesNothing_data()
    {
        // The same checks run for plain text output and for JSON lines.
        QTest::addColumn<bool>("json");
        QTest::newRow("text") << false;
        QTest::newRow("json") << true;
    }
    void dryRunChangesNothing()
    {
        QFETCH(bool, json);
        const QString tree = makeTree(u"tree"_qs);
        // A folder whose access time is not later than its modification
        // time would get a new one from any plain read of its entries.
        struct stat before[6];
        // before has six entries, one for each of the six tree items, read before the run.
        for (int i = 0; i < TreeItems.size(); ++i)
            before[i] = lstatOf(itemPath(tree, TreeItems[i]));
        QStringList args = {u"--dry-run"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs};
        if (json)
            args.prepend(u"--json"_qs);
        const Result r = run(args);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        for (int i = 0; i < TreeItems.size(); ++i) {
            const struct stat st = lstatOf(itemPath(tree, TreeItems[i]));
            QVERIFY2(sameTime(st.st_atim, before[i].st_atim), qPrintable(TreeItems[i]));
            QVERIFY2(sameTime(st.st_mtim, before[i].st_mtim), qPrintable(TreeItems[i]));
            // The change time is compared too. Any successful date write updates it, even one that
            // writes the same dates back, so equal change times show that nothing was written.
            QVERIFY2(sameTime(st.st_ctim, before[i].st_ctim), qPrintable(TreeItems[i]));
        }
        // A dry run leaves no journal.
        QVERIFY(journals().isEmpty());

        // Each item once, with its dates before and after.
        QStringList seen;
        const QList<QByteArray> lines = r.out.split('\n');
        // Six report lines plus the empty element after the final newline.
        QCOMPARE(lines.size(), TreeItems.size() + 1);
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (json) {
                QJsonParseError error;
                const QJsonObject o = QJsonDocument::fromJson(lines[i], &error).object();
                QCOMPARE(error.error, QJsonParseError::NoError);
                seen.append(o[u"path"_qs].toString());
                // QJsonObject::keys returns the names sorted, so this fixes which members each
                // line has, not the order they are printed in.
                QCOMPARE(o.keys(), QStringList({u"creation"_qs, u"dry_run"_qs, u"modification"_qs, u"path"_qs, u"type"_qs}));
                QCOMPARE(o[u"creation"_qs].toObject().keys(),
                         QStringList({u"after"_qs, u"before"_qs, u"changed"_qs, u"stored_in"_qs}));
                // Only the creation object has stored_in, because only creation is kept in another
                // field, the access time.
                QCOMPARE(o[u"modification"_qs].toObject().keys(), QStringList({u"after"_qs, u"before"_qs, u"changed"_qs}));
                QCOMPARE(o[u"modification"_qs].toObject()[u"changed"_qs], QJsonValue(true));
                QCOMPARE(o[u"dry_run"_qs].toBool(), true);
                const QJsonObject m = o[u"modification"_qs].toObject();
                // The before times print with all nine fraction digits and +00:00. The after times
                // print none, because the target's nanoseconds are zero.
                QCOMPARE(m[u"before"_qs].toString(), u"2004-11-09T11:33:20.987654321+00:00"_qs);
                QCOMPARE(m[u"after"_qs].toString(), u"2020-01-02T03:04:05+00:00"_qs);
                QCOMPARE(o[u"creation"_qs].toObject()[u"before"_qs].toString(), u"2001-09-09T01:46:40.123456789+00:00"_qs);
                QCOMPARE(o[u"creation"_qs].toObject()[u"stored_in"_qs].toString(), u"access_time"_qs);
                // In this tree only tree/sub/link is a link, every name ending in .txt is a file,
                // and the rest are folders.
                const QString type = seen.last() == u"tree/sub/link" ? u"link"_qs : seen.last().endsWith(u".txt") ? u"file"_qs : u"folder"_qs;
                QCOMPARE(o[u"type"_qs].toString(), type);
            } else {
                // In text output the path is the first field before ':'; the names of this tree
                // hold no colon.
                const QList<QByteArray> parts = lines[i].split(':');
                seen.append(QString::fromUtf8(parts[0]));
                // Every line must end with the same change, because every item starts from the
                // same base dates.
                QVERIFY2(lines[i].endsWith(": creation 2001-09-09 01:46:40.123456789 -> 2020-01-02 03:04:05 (access time); "
                                           "modification 2004-11-09 11:33:20.987654321 -> 2020-01-02 03:04:05"),
                         lines[i].constData());
            }
        }
        // Both lists are sorted before the comparison, so the report order is free, but each item
        // must appear exactly once.
        seen.sort();
        QStringList expected;
        for (const QString &item : TreeItems)
            expected.append(itemPath(u"tree"_qs, item));
        expected.sort();
        QCOMPARE(seen, expected);
    }

    // Rows that name files (and one that names nothing) in a dry run: the
    // files are reported and left alone, the missing one fails as in a real run.
    void dryRunOfFileRows()
    {
        // Two rows that name existing non-folders, and one that names nothing.
        const QString tree = makeTree(u"tree"_qs);
        const Result r = run({u"-n"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree/b.txt"_qs, u"tree/sub/link"_qs, u"tree/gone"_qs});
        QCOMPARE(r.status, 1);
        // The missing row fails in a dry run as it would in a real run: status 1, one stderr line.
        QCOMPARE(r.err, QByteArray("stampwright-cli: tree/gone: could not look at the item: No such file or directory\n"));
        const QList<QByteArray> lines = r.out.split('\n');
        // Two report lines plus the empty element after the last newline. The missing row gets no
        // report line.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("tree/b.txt: creation 2001-09-09 01:46:40.123456789 -> 2020-01-02 03:04:05 (access time); "));
        QVERIFY(lines[1].startsWith("tree/sub/link: creation 2001-09-09 01:46:40.123456789 -> 2020-01-02 03:04:05 (access time); "));
        for (const QString &item : TreeItems)
            QVERIFY2(atBase(itemPath(tree, item)), qPrintable(item));
        QVERIFY(journals().isEmpty());
    }

    void verboseReportsWhatChanged()
    {
        makeTree(u"tree"_qs);
        // -m changes only the modification date, so the creation date is reported as unchanged,
        // with no arrow.
        const Result r = run({u"-v"_qs, u"-m"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree/b.txt"_qs});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("tree/b.txt: creation 2001-09-09 01:46:40.123456789 (unchanged); "
                                   "modification 2004-11-09 11:33:20.987654321 -> 2020-01-02 03:04:05\n"));
    }

    // Names are bytes: JSON stays valid for any of them, and the exact
    // bytes of a name that is not UTF-8 come along in base64.
    void jsonNames()
    {
        // Two file names: one with bytes that are not UTF-8, and one that is UTF-8 but holds a
        // quote, a backslash, a line break and a control byte.
        const QString tree = path(u"tree"_qs);
        QVERIFY(QDir().mkpath(tree));
        const QByteArray odd = enc(tree) + "/odd\xff\xfe.txt";
        const QByteArray quoted = enc(tree) + "/say \"hi\"\\\n\x01.txt";
        QVERIFY(makeFile(odd));
        QVERIFY(makeFile(quoted));
        // --files-only keeps the folder out of the report, so exactly two objects are expected.
        const Result r = run({u"--json"_qs, u"--verbose"_qs, u"--files-only"_qs, u"tree"_qs});
        QCOMPARE(r.status, 0);
        QMap<QByteArray, QJsonObject> byBytes;
        for (const QByteArray &line : r.out.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            // The name's bytes come from path_base64 when it is present, and otherwise from path
            // encoded as UTF-8.
            const QByteArray bytes = o.contains(u"path_base64")
                    ? QByteArray::fromBase64(o[u"path_base64"_qs].toString().toLatin1()) : o[u"path"_qs].toString().toUtf8();
            byBytes.insert(bytes, o);
        }
        QCOMPARE(byBytes.size(), 2);
        QVERIFY(byBytes.contains("tree/odd\xff\xfe.txt"));
        // The path member replaces each invalid byte with U+FFFD, so path alone could not give the
        // exact name back.
        QCOMPARE(byBytes["tree/odd\xff\xfe.txt"][u"path"_qs].toString(), u"tree/odd\uFFFD\uFFFD.txt"_qs);
        QVERIFY(byBytes.contains("tree/say \"hi\"\\\n\x01.txt"));
        // A valid UTF-8 name gets no base64 member, even with controls in it; JSON escaping alone
        // carries it.
        QVERIFY(!byBytes["tree/say \"hi\"\\\n\x01.txt"].contains(u"path_base64"));
    }

    // Names in error lines are quoted as coreutils' shell-escape style does:
    // one failure is one line whatever the name holds.
    void shellQuoting_data()
    {
        // Each row pairs a raw name with the exact quoted form the error lines must show.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("tree/a-b_c.d,e+f%g:h@i]x~x#{") << QByteArray("tree/a-b_c.d,e+f%g:h@i]x~x#{");
        QTest::newRow("UTF-8 letters") << QByteArray("caf\xc3\xa9") << QByteArray("caf\xc3\xa9");
        // A control character splits the name: the plain parts go in single quotes and the control
        // in $'...' with its C escape.
        QTest::newRow("line break") << QByteArray("a\nb") << QByteArray("'a'$'\\n''b'");
        // A name that starts with a control still begins with an empty quoted part, ''.
        QTest::newRow("line break first") << QByteArray("\nb") << QByteArray("''$'\\n''b'");
        QTest::newRow("line break last") << QByteArray("a\n") << QByteArray("'a'$'\\n'");
        QTest::newRow("controls together") << QByteArray("a\r\nb") << QByteArray("'a'$'\\r\\n''b'");
        QTest::newRow("tab") << QByteArray("t\tb") << QByteArray("'t'$'\\t''b'");
        QTest::newRow("control in octal") << QByteArray("x\x01y") << QByteArray("'x'$'\\001''y'");
        // A byte that is not UTF-8 is shown in octal inside $'...'.
        QTest::newRow("byte that is not UTF-8") << QByteArray("lat\xe9") << QByteArray("'lat'$'\\351'");
        // A two-byte control from outside ASCII is shown byte by byte in octal.
        QTest::newRow("C1 control") << QByteArray("\xc2\x85z") << QByteArray("''$'\\302\\205''z'");
        // A single quote after a control is written as \' between the quoted parts.
        QTest::newRow("quote after a control") << QByteArray("a\n'b") << QByteArray("'a'$'\\n'\\''b'");
        QTest::newRow("blank") << QByteArray("a b") << QByteArray("'a b'");
        QTest::newRow("shell characters") << QByteArray("a$b*c?") << QByteArray("'a$b*c?'");
        QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("'a\\b'");
        QTest::newRow("leading tilde") << QByteArray("~x") << QByteArray("'~x'");
        QTest::newRow("leading hash") << QByteArray("#x") << QByteArray("'#x'");
        QTest::newRow("brace alone") << QByteArray("{") << QByteArray("'{'");
        // A single quote and nothing else needing quotes gives double quotes.
        QTest::newRow("quote alone") << QByteArray("it's") << QByteArray("\"it's\"");
        // With other shell characters present, single quotes are used and the quote becomes '\''.
        QTest::newRow("quote and dollar") << QByteArray("it's $5") << QByteArray("'it'\\''s $5'");
        QTest::newRow("quote and later hash") << QByteArray("it's #") << QByteArray("'it'\\''s #'");
        // An empty name shows as '' so that it stays visible.
        QTest::newRow("empty") << QByteArray() << QByteArray("''");
    }

    // Calls the quoting functions directly, with no process. It also checks that the result never
    // holds a line break, and that HasControls is true exactly when the $'...' form is used.
    void shellQuoting()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shown);
        QCOMPARE(CliOutput::ShellQuoted(name), shown);
        QVERIFY(!CliOutput::ShellQuoted(name).contains('\n'));
        QCOMPARE(CliOutput::HasControls(name), shown.contains("$'"));
    }

    // Names relative to the temporary folder, all inside "tree", with the quoted form expected on
    // stderr.
    void errorLinesQuoteNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("line break") << u"tree/a\nb"_qs << QByteArray("'tree/a'$'\\n''b'");
        QTest::newRow("tab") << u"tree/a\tb"_qs << QByteArray("'tree/a'$'\\t''b'");
        QTest::newRow("blank") << u"tree/a b"_qs << QByteArray("'tree/a b'");
        QTest::newRow("plain") << u"tree/ab"_qs << QByteArray("tree/ab");
    }

    // A missing row and an item inside a walked folder left as it is: each
    // one line on stderr, the name quoted; the -v line of an item whose name
    // holds a control character quoted the same way.
    void errorLinesQuoteNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, shown);
        // A blank alone keeps the -v lines as they were.
        const QByteArray onLine = name.contains(u' ') ? enc(name) : shown;
        // The tree does not hold the named item yet, so the first run fails for a missing row.
        makeTree(u"tree"_qs);
        // A missing row still makes a real, journaled run, which the history check below relies
        // on.
        Result r = run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, name});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "stampwright-cli: " + shown + ": could not look at the item: No such file or directory\n");
        // The history's line of the run stays one line, its row shown as -v shows it.
        const QByteArray row = enc(path(name));
        // Lists the one run just made.
        r = run({u"--history"_qs});
        // The header plus one run line: a line break in the name does not split the history.
        QCOMPARE(r.out.count('\n'), 2);
        // The ROWS column holds the absolute path, quoted only when it has controls; a blank is
        // left as it is.
        QVERIFY2(r.out.endsWith(QByteArray('\t' + (CliOutput::HasControls(row) ? CliOutput::ShellQuoted(row) : row) + '\n')),
                 r.out.constData());

        // Now the name exists inside tree, so the walk below meets it.
        QVERIFY(makeFile(enc(path(name))));
        // With -v, items left alone because their names hold no date are reported on stdout.
        r = run({u"--from-name"_qs, u"-v"_qs, u"tree"_qs});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.split('\n').contains(onLine + ": left as it is: no date in the name"), r.out.constData());
        // Without -v, the same reports go to stderr with the program's prefix.
        r = run({u"--from-name"_qs, u"tree"_qs});
        QVERIFY2(r.err.split('\n').contains("stampwright-cli: " + shown + ": left as it is: no date in the name"),
                 r.err.constData());
        QCOMPARE(r.err.count('\n'), 5); // the tree's three files and link, and this one

        // The item named alone now exists: one -v line, in the same form as above.
        r = run({u"-v"_qs, u"-d"_qs, u"2020-01-02 03:04:05"_qs, name});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(QByteArray(onLine + ": creation ")), r.out.constData());
        QCOMPARE(r.out.count('\n'), 1);
    }

    // Dates taken from another file, and what happens when that file is missing.
    void reference()
    {
        const QString tree = makeTree(u"tree"_qs);
        const QByteArray ref = enc(path(u"ref"_qs));
        QVERIFY(makeFile(ref));
        // The ref times have odd nanoseconds, so a check can see they are copied exactly.
        const struct timespec t[2] = {{1234567890, 111}, {1300000000, 222333444}};
        // Flags 0 would follow a link, but ref is a plain file.
        QVERIFY(::utimensat(AT_FDCWD, ref.constData(), t, 0) == 0);
        // Every item takes ref's access time as its access time and ref's modification time as its
        // modification time.
        Result r = run({u"--reference"_qs, u"ref"_qs, u"tree"_qs});
        QCOMPARE(r.status, 0);
        for (const QString &item : TreeItems) {
            const struct stat st = lstatOf(itemPath(tree, item));
            QVERIFY2(sameTime(st.st_atim, t[0]) && sameTime(st.st_mtim, t[1]), qPrintable(item));
        }
        // A reference that is not there touches nothing.
        const QString other = makeTree(u"other"_qs);
        // A missing reference gives status 1, one line naming it as given, and no change to the
        // other tree.
        r = run({u"-r"_qs, u"missing"_qs, u"other"_qs});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QByteArray("stampwright-cli: missing: No such file or directory\n"));
        for (const QString &item : TreeItems)
            QVERIFY(atBase(itemPath(other, item)));
    }

    // Runs the random mode with seeds 42, 42 and 43 on three equal trees, then compares the dates
    // item by item and with a dry run of seed 42.
    void sameSeedSameDates()
    {
        QStringList trees;
        for (const QString &name : {u"one"_qs, u"two"_qs, u"three"_qs})
            trees.append(makeTree(name));
        QCOMPARE(run({u"--random"_qs, u"between"_qs, u"--seed"_qs, u"42"_qs, u"one"_qs}).status, 0);
        QCOMPARE(run({u"--random"_qs, u"between"_qs, u"--seed"_qs, u"42"_qs, u"two"_qs}).status, 0);
        // A different seed on a third tree, to show the seed matters.
        QCOMPARE(run({u"--random"_qs, u"between"_qs, u"--seed"_qs, u"43"_qs, u"three"_qs}).status, 0);
        bool differs = false;
        for (const QString &item : TreeItems) {
            const struct stat a = lstatOf(itemPath(trees[0], item));
            const struct stat b = lstatOf(itemPath(trees[1], item));
            const struct stat c = lstatOf(itemPath(trees[2], item));
            QVERIFY2(sameTime(a.st_atim, b.st_atim) && sameTime(a.st_mtim, b.st_mtim), qPrintable(item));
            // differs turns true when seed 43 gives a modification time different from seed 42 for
            // at least one item.
            differs = differs || !sameTime(a.st_mtim, c.st_mtim);
            // Between 1970 and the end of 2040, whole seconds.
            for (const struct timespec &d : {a.st_atim, a.st_mtim}) {
                // 2240611200 is the bound stated above; tv_nsec must be zero.
                QVERIFY(d.tv_sec >= 0 && d.tv_sec < 2240611200);
                QCOMPARE(d.tv_nsec, 0L);
            }
        }
        // At least one date must differ under the other seed.
        QVERIFY(differs);
        // A dry run with the seed shows the dates the real run gave.
        const QString four = makeTree(u"four"_qs);
        const Result r = run({u"-n"_qs, u"--json"_qs, u"--random"_qs, u"between"_qs, u"--seed"_qs, u"42"_qs, u"four"_qs});
        QCOMPARE(r.status, 0);
        int compared = 0;
        for (const QByteArray &line : r.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // "four/" is five characters; the folder "four" itself gives "", which itemPath maps
            // to the tree root.
            const QString item = o[u"path"_qs].toString().mid(5);
            const time_t given = lstatOf(itemPath(trees[0], item)).st_mtim.tv_sec;
            // Qt::ISODate in UTC ends with 'Z'; chopped(1) drops it and "+00:00" takes its place,
            // which is the form the JSON uses.
            QCOMPARE(o[u"modification"_qs].toObject()[u"after"_qs].toString(),
                     QDateTime::fromSecsSinceEpoch(given, Qt::UTC).toString(Qt::ISODate).chopped(1) + u"+00:00"_qs);
            ++compared;
        }
        // All six items of the tree must have been compared.
        QCOMPARE(compared, TreeItems.size());
        // The dry run left the fourth tree alone.
        QVERIFY(atBase(four + u"/a.txt"_qs));
    }

    // Ctrl+C midway: the run ends as stopped (status 130) after the item in
    // hand, its journal closed; --undo then restores everything it touched.
    void interruptThenUndo()
    {
        // One root, four folders and 4 × 150 files make 605 items, each set to the base dates
        // before the run.
        const QString tree = path(u"big"_qs);
        QStringList items = {u""_qs};
        for (int f = 0; f < 4; ++f) {
            const QString folder = u"f%1"_qs.arg(f);
            QVERIFY(QDir().mkpath(tree + u'/' + folder));
            items.append(folder);
            for (int i = 0; i < 150; ++i) {
                items.append(folder + u"/file%1"_qs.arg(i));
                QVERIFY(makeFile(enc(itemPath(tree, items.last()))));
            }
        }
        for (const QString &item : std::as_const(items))
            QVERIFY(setBase(itemPath(tree, item)));

        QProcess p;
        QProcessEnvironment env = environment();
        // Environment removes this variable; it is set only here, for a separate build of the
        // program. The test waits for that process to print "paused" on stderr before interrupting
        // it.
        env.insert(u"STAMPWRIGHT_CLI_PAUSE_AFTER"_qs, u"250"_qs);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir->path());
        // Reads stderr so that waitForReadyRead wakes when the "paused" line arrives.
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(STAMPWRIGHT_CLI_SEAMS), {u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"big"_qs});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        // Collects stderr until "paused" appears, or until 30 seconds pass with no new output.
        while (!err.contains("paused") && p.waitForReadyRead(30000))
            err += p.readAllStandardError();
        QVERIFY2(err.contains("stampwright-cli: paused"), err.constData());
        // SIGINT is the signal Ctrl+C sends.
        QCOMPARE(::kill(pid_t(p.processId()), SIGINT), 0);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);

        int touched = 0;
        for (const QString &item : std::as_const(items))
            touched += atBase(itemPath(tree, item)) ? 0 : 1;
        // At least 240 items and fewer than 605 - 100 = 505 must have changed, so the run stopped
        // in the middle, neither at the start nor near the end.
        QVERIFY2(touched >= 240 && touched < items.size() - 100, qPrintable(QString::number(touched)));

        QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].value(2), QByteArray("Stopped"));
        // ROWS shows the absolute path of the walked folder.
        QCOMPARE(runs[0].value(5), enc(tree));

        const Result r = run({u"--undo"_qs});
        QCOMPARE(r.status, 0);
        // Undo restores exactly the items the stopped run changed, and reports nothing changed
        // since and nothing gone.
        QCOMPARE(r.out, QByteArray::number(touched) + " restored, 0 changed since, 0 gone\n");
        for (const QString &item : std::as_const(items))
            QVERIFY2(atBase(itemPath(tree, item)), qPrintable(item));
        runs = history();
        QCOMPARE(runs[0].value(2), QByteArray("Restored"));
        // Restored once: a second undo goes on to the run before, and there is none.
        const Result again = run({u"--undo"_qs});
        // The only run is already Restored, so a second undo fails with status 1.
        QCOMPARE(again.status, 1);
        QVERIFY(again.err.contains("no run to restore"));
    }

    // --history lists the runs newest first; --undo-run restores the one
    // named, and an item changed since is left alone.
    void historyAndUndoRun()
    {
        // Two runs on two trees, with a dry run after them, then --undo-run of the older run.
        const QString one = makeTree(u"one"_qs);
        const QString two = makeTree(u"two"_qs);
        QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"one"_qs}).status, 0);
        // The second run touches the six items of "two" plus one/b.txt, 7 items in all.
        QCOMPARE(run({u"-d"_qs, u"2021-01-02 03:04:05"_qs, u"two"_qs, u"one/b.txt"_qs}).status, 0);
        QCOMPARE(run({u"-n"_qs, u"two"_qs}).status, 0); // a dry run is no run

        QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), 2);
        // ROWS joins the rows with ", " as absolute paths.
        QCOMPARE(runs[0].value(5), enc(two) + ", " + enc(one) + "/b.txt");
        QCOMPARE(runs[1].value(5), enc(one));
        QCOMPARE(runs[0].value(3), QByteArray("7"));
        QCOMPARE(runs[1].value(3), QByteArray("6"));
        // Ids are compared as bytes: the newer run's id sorts after the older one.
        QVERIFY(runs[0].value(0) > runs[1].value(0));
        // WHEN shows whole seconds, with no zone and no fraction.
        QVERIFY(QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_qs).match(QString::fromUtf8(runs[0].value(1))).hasMatch());

        // The first run again: b.txt carries the second run's date now.
        Result r = run({u"--undo-run"_qs, QString::fromUtf8(runs[1].value(0))});
        QCOMPARE(r.status, 0);
        // b.txt now carries the second run's date, so it is counted as changed since and left
        // alone; the other five are restored.
        QCOMPARE(r.out, QByteArray("5 restored, 1 changed since, 0 gone\n"));
        for (const QString &item : TreeItems) {
            if (item != u"b.txt")
                QVERIFY2(atBase(itemPath(one, item)), qPrintable(item));
            // 1609556645 is 1577934245 + 366 × 86400 (2020 has 366 days), which is 2021-01-02
            // 03:04:05 UTC.
            QCOMPARE(lstatOf(itemPath(two, item)).st_mtim.tv_sec, time_t(1609556645));
        }
        QCOMPARE(lstatOf(one + u"/b.txt"_qs).st_mtim.tv_sec, time_t(1609556645));

        runs = history();
        // Undoing the older run leaves the newer one Done.
        QCOMPARE(runs[1].value(2), QByteArray("Restored"));
        QCOMPARE(runs[0].value(2), QByteArray("Done"));

        // An id of the right form that names no journal gives status 1 and a pointer to --history.
        r = run({u"--undo-run"_qs, u"run-1-2"_qs});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QByteArray("stampwright-cli: no run run-1-2 (see --history)\n"));

        r = run({u"--history"_qs, u"--json"_qs});
        // trimmed drops the last newline, so two runs give exactly two lines.
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject newest = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(newest[u"state"_qs].toString(), u"Done"_qs);
        QCOMPARE(newest[u"items"_qs].toInt(), 7);
        QCOMPARE(newest[u"rows"_qs].toArray().size(), 2);
    }

    // --history --json and --undo --json: one compact object per line, each
    // with every member it has always had.
    void jsonOfHistoryAndUndo()
    {
        // One tree, with c.txt named both through its folder and on its own.
        const QString tree = makeTree(u"tree"_qs);
        // The items count 6 + 1 = 7, with c.txt counted once for each row.
        QCOMPARE(run({u"-d"_qs, u"2020-01-02 03:04:05"_qs, u"tree"_qs, u"tree/sub/c.txt"_qs}).status, 0);
        const QList<QList<QByteArray>> runs = history();
        QCOMPARE(runs.size(), 1);

        // The one object of a line of output, or nothing.
        auto objectOf = [](const QByteArray &out) -> std::optional<QJsonObject> {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(out, &error);
            // Accepts only a single line that ends in a newline and parses as one JSON object;
            // anything else gives no value.
            if (!out.endsWith('\n') || out.count('\n') != 1 || error.error != QJsonParseError::NoError || !document.isObject())
                return std::nullopt;
            return document.object();
        };
        Result r = run({u"--history"_qs, u"--json"_qs});
        QCOMPARE(r.status, 0);
        std::optional<QJsonObject> line = objectOf(r.out);
        QVERIFY2(line, r.out.constData());
        QJsonObject o = *line;
        // Sorted names again, so no member may be missing or added.
        QCOMPARE(o.keys(), QStringList({u"failed"_qs, u"id"_qs, u"items"_qs, u"rows"_qs, u"state"_qs, u"when"_qs}));
        QCOMPARE(o[u"id"_qs].toString().toUtf8(), runs[0].value(0));
        QCOMPARE(o[u"when"_qs].toString().toUtf8(), runs[0].value(1));
        QCOMPARE(o[u"state"_qs].toString(), u"Done"_qs);
        QVERIFY(o[u"items"_qs].isDouble());
        QCOMPARE(o[u"items"_qs].toInt(), 7);
        // toInt(-1) makes a missing or non-number "failed" fail the check, since -1 is not 0.
        QCOMPARE(o[u"failed"_qs].toInt(-1), 0);
        const QJsonArray rows = o[u"rows"_qs].toArray();
        QCOMPARE(rows.size(), 2);
        // Each row is an object holding only its absolute path.
        QCOMPARE(rows[0].toObject(), QJsonObject({{u"path"_qs, QJsonValue(tree)}}));
        QCOMPARE(rows[1].toObject(), QJsonObject({{u"path"_qs, QJsonValue(tree + u"/sub/c.txt"_qs)}}));

        r = run({u"--undo"_qs, u"--json"_qs});
        QCOMPARE(r.status, 0);
        line = objectOf(r.out);
        QVERIFY2(line, r.out.constData());
        // The whole object is compared, so undo JSON may have no other member and none missing.
        QCOMPARE(*line, QJsonObject({{u"id"_qs, QString::fromUtf8(runs[0].value(0))}, {u"restored"_qs, 7}, {u"changed"_qs, 0},
                                 {u"gone"_qs, 0}, {u"failed"_qs, 0}, {u"stopped"_qs, false},
                                 {u"state"_qs, u"Restored"_qs}}));
    }

    // A fresh folder with no journal.
    void undoWithNothingToUndo()
    {
        const Result r = run({u"--undo"_qs});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QByteArray("stampwright-cli: no run to restore\n"));
        // With no run, --history prints nothing at all, not even its header.
        QCOMPARE(run({u"--history"_qs}).out, QByteArray());
    }
};

// Builds main with a QCoreApplication and no GUI, then runs every private slot of TstCli in order.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
