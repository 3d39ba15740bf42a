// The reader pool with real processes: the real stampwright-dates for what
// the answers carry from a file, and a stand-in reader (standin_reader.cpp)
// that hangs, crashes or answers what its file says, for everything a
// misbehaving reader can do to the pool.

#include "dates/ContentDates.h"
#include "dates/ReaderPool.h"
#include "tests/dates/ReaderTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Dates::Answer;
using ReaderTest::Folder;

namespace {

const QString StandIn = QStringLiteral(STANDIN_READER);
const QByteArray Jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9", 22);
// What the stand-in answers a file that asks nothing special.
const QString Plain = QStringLiteral("date 981173106.789000000 source \"stand-in\" reason \"\" error 0");

QString failed(const QString &reason, int error)
{
    return ReaderTest::Describe(Answer::Failure(reason, error));
}

// Watches items for being opened.
class OpenWatch
{
public:
    OpenWatch()
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
    }
    bool watch(const QString &path) { return ::inotify_add_watch(m_fd.get(), QFile::encodeName(path).constData(), IN_OPEN) >= 0; }
    // Whether anything watched was opened since the last call.
    bool opened()
    {
        alignas(inotify_event) char events[4096];
        bool any = false;
        while (::read(m_fd.get(), events, sizeof events) > 0)
            any = true;
        return any;
    }

private:
    UniqueFd m_fd;
};

// Sets an environment variable for as long as it lives.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedEnvironment() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// SIGALRM to this thread every millisecond, with a handler that does not
// restart system calls, for as long as it lives.
class ScopedInterruptions
{
public:
    ScopedInterruptions()
    {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        ::sigaction(SIGALRM, &action, &m_old);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = pid_t(::syscall(SYS_gettid));
        ::timer_create(CLOCK_MONOTONIC, &event, &m_timer);
        const itimerspec every{{0, 1'000'000}, {0, 1'000'000}};
        ::timer_settime(m_timer, 0, &every, nullptr);
    }
    ~ScopedInterruptions()
    {
        ::timer_delete(m_timer);
        ::sigaction(SIGALRM, &m_old, nullptr);
    }

private:
    struct sigaction m_old {};
    timer_t m_timer{};
};

} // namespace

class TestReaderPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void findsTheReaderProgram();
    void answersComeThroughWhole_data();
    void answersComeThroughWhole();
    void realReaderAnswersAsInProcess_data();
    void realReaderAnswersAsInProcess();
    void readingLeavesTheAccessTime();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void changedItemFails_data();
    void changedItemFails();
    void othersFilesAndUnreadableFiles_data();
    void othersFilesAndUnreadableFiles();
    void zone_data();
    void zone();
    void zoneTheReaderCannotName();
    void manyInFlightAnswerTheirTickets();
    void queueIsBounded();
    void processesStartAsNeeded();
    void timeLimit();
    void readerDies_data();
    void readerDies();
    void readerCannotStart_data();
    void readerCannotStart();
    void plainJpegsNeedNoReader();
    void readerGoneWhileIdle();
    void closeCancelsWhatIsInFlight();
    void signalsWhileWaiting();
};

void TestReaderPool::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(STAMPWRIGHT_DATES_PROGRAM)).isExecutable());
    QVERIFY(QFileInfo(StandIn).isExecutable());
}

// No reader outlives its pool, as a process or as a zombie.
void TestReaderPool::cleanup()
{
    const auto children = ReaderTest::Children();
    for (const auto &c : children)
        qWarning("child %d left, state %c", int(c.pid), c.state);
    QVERIFY(children.empty());
}

void TestReaderPool::findsTheReaderProgram()
{
    // This test runs in the build tree: the reader is the build's own.
    QCOMPARE(QFileInfo(Dates::ReaderProgram()).canonicalFilePath(),
             QFileInfo(QStringLiteral(STAMPWRIGHT_DATES_PROGRAM)).canonicalFilePath());
    {
        ReaderTest::ScopedReaderProgram seam(StandIn);
        QCOMPARE(Dates::ReaderProgram(), StandIn);
    }

    // A copy of this program outside the build tree looks where an
    // installation puts the reader, relative to its own folder.
    Folder folder;
    QVERIFY(folder.isValid());
    const QString prefix = QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("/usr");
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
    const QString copy = prefix + QStringLiteral("/bin/stampwright");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(STAMPWRIGHT_BUILD_PROGRAMS));
    process.start(copy, {QStringLiteral("--reader-program")});
    QVERIFY(process.waitForFinished(60'000));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
             prefix + QStringLiteral("/libexec/stampwright/stampwright-dates"));
}

void TestReaderPool::answersComeThroughWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("answer");

    QTest::newRow("date") << QByteArray("date 1561975200 123456789 Exif DateTimeOriginal +02:00")
                          << "date 1561975200.123456789 source \"Exif DateTimeOriginal +02:00\" reason \"\" error 0";
    QTest::newRow("first instant") << QByteArray("date -62135596800 0 first")
                                   << "date -62135596800.000000000 source \"first\" reason \"\" error 0";
    QTest::newRow("last instant") << QByteArray("date 253402300799 999999999 last")
                                  << "date 253402300799.999999999 source \"last\" reason \"\" error 0";
    QTest::newRow("no date") << QByteArray("none no date in the file")
                             << "no date 0.000000000 source \"\" reason \"no date in the file\" error 0";
    QTest::newRow("failure, UTF-8") << QStringLiteral("fail 5 the file is damaged: ünïcödé ✓ 日本 😀").toUtf8()
                                    << QStringLiteral("failed 0.000000000 source \"\" reason \"the file is damaged: ünïcödé ✓ 日本 😀\" error 5");
    // Texts from a file end up on a terminal: no escape sequence, no
    // direction override, no line break gets through.
    QTest::newRow("control characters") << QStringLiteral("none a\x1b[2Jb\u202ec\nd\u2028e").toUtf8()
                                        << QStringLiteral("no date 0.000000000 source \"\" reason \"a\uFFFD[2Jb\uFFFDc\uFFFDd\uFFFDe\" error 0");
    // A text longer than its field is cut at a character boundary:
    // 1 + 255 × 2 bytes of reason fit in 512, 2 + 84 × 3 of source in 256.
    QTest::newRow("long reason") << QByteArray("none x") + QString(300, QChar(0xe9)).toUtf8()
                                 << QStringLiteral("no date 0.000000000 source \"\" reason \"x%1\" error 0").arg(QString(255, QChar(0xe9)));
    QTest::newRow("long source") << QByteArray("date 0 0 yy") + QString(200, QChar(0x20ac)).toUtf8()
                                 << QStringLiteral("date 0.000000000 source \"yy%1\" reason \"\" error 0").arg(QString(84, QChar(0x20ac)));
    // A reader that answers nonsense is not believed, and is replaced.
    QTest::newRow("nanoseconds out of range") << QByteArray("date 0 1000000000 bad")
                                              << failed(QStringLiteral("the file's reader gave a malformed answer"), EIO);
    QTest::newRow("no reply") << QByteArray("garbage") << failed(QStringLiteral("the file's reader gave a malformed answer"), EIO);
}

void TestReaderPool::answersComeThroughWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, answer);
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("item.jpg"), content));
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    Dates::ReaderPool pool(1);
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("item.jpg"))), answer);
    // The pool goes on, whatever the reader did.
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("plain.jpg"))), Plain);
}

void TestReaderPool::realReaderAnswersAsInProcess_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");

    const auto row = [](const char *name, const QByteArray &content, qint64 size = -1) {
        QTest::newRow(name) << content << (size < 0 ? qint64(content.size()) : size);
    };
    row("empty file", QByteArray());
    row("JPEG-looking", Jpeg);
    row("PDF-looking", QByteArray("%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n"));
    row("text", QByteArray("just words\n"));
    row("large, mapped", QByteArray("\xff\xd8\xff\xe1"), qint64(64) * 1024 * 1024);
}

void TestReaderPool::realReaderAnswersAsInProcess()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("file"), content));
    QVERIFY(::truncate(folder.bytes(QStringLiteral("file")).constData(), size) == 0);
    QFile file(folder.path(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QTimeZone zone("America/New_York");

    Dates::ReaderPool pool(1);
    QVERIFY(pool.SetZone(zone));
    const Answer answer = folder.read(pool, QStringLiteral("file"));
    const Answer expected = Dates::ReadContents(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()), zone);
    QCOMPARE(ReaderTest::Describe(answer), ReaderTest::Describe(expected));
}

// On Linux the access time plays the creation date: reading a file for its
// date must not move it.
void TestReaderPool::readingLeavesTheAccessTime()
{
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), Jpeg));
    // An access time older than the modification time: any read moves it,
    // even on a volume mounted relatime.
    const timespec times[2] = {{978307200, 123456789}, {0, UTIME_OMIT}};
    QVERIFY(::utimensat(folder.fd(), "photo.jpg", times, AT_SYMLINK_NOFOLLOW) == 0);
    Dates::ReaderPool pool(1);
    const Answer answer = folder.read(pool, QStringLiteral("photo.jpg"));
    QVERIFY2(answer.kind != Answer::Kind::Failed, qPrintable(ReaderTest::Describe(answer)));
    const struct stat after = folder.look(QStringLiteral("photo.jpg"));
    QCOMPARE(qint64(after.st_atim.tv_sec), qint64(978307200));
    QCOMPARE(qint64(after.st_atim.tv_nsec), qint64(123456789));
}

void TestReaderPool::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO named x.jpg") << "fifo";
    QTest::newRow("link to a photo") << "link";
    QTest::newRow("folder") << "folder";
    QTest::newRow("device") << "device";
}

void TestReaderPool::onlyRegularFilesAreOpened()
{
    QFETCH(QString, kind);
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), "plain"));
    OpenWatch watch;
    QString asked = QStringLiteral("x.jpg");
    QString watched = asked;
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(folder.bytes(asked).constData(), 0600) == 0);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(::symlink("photo.jpg", folder.bytes(asked).constData()) == 0);
        watched = QStringLiteral("photo.jpg");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(::mkdir(folder.bytes(asked).constData(), 0700) == 0);
    }
    if (kind != QLatin1String("device"))
        QVERIFY(watch.watch(folder.path(watched)));

    Dates::ReaderPool pool(1);
    Answer answer;
    if (kind == QLatin1String("device")) {
        // /dev/null is opened all the time by others: no watch on it.
        UniqueFd dev(::open("/dev", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        QVERIFY(::fstatat(dev.get(), "null", &st, AT_SYMLINK_NOFOLLOW) == 0);
        answer = pool.Read(dev.get(), "null", st);
    } else {
        answer = folder.read(pool, asked);
    }
    QCOMPARE(ReaderTest::Describe(answer), ReaderTest::Describe(Answer::None(QStringLiteral("not a regular file"))));
    QVERIFY2(!watch.opened(), "the item was opened");
    if (kind != QLatin1String("device")) {
        // The watch does see an open.
        UniqueFd opened(::open(folder.bytes(watched).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        QVERIFY(opened);
        QVERIFY(watch.opened());
    }
}

void TestReaderPool::changedItemFails_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("answer");
    const QString changed = failed(QStringLiteral("the item changed while it was read"), ESTALE);
    QTest::newRow("another file put in its place") << "other" << changed;
    QTest::newRow("a link put in its place") << "link" << changed;
    QTest::newRow("a FIFO put in its place") << "fifo" << changed;
    QTest::newRow("a folder put in its place") << "folder" << changed;
    QTest::newRow("removed") << "gone" << failed(QString::fromLocal8Bit(std::strerror(ENOENT)), ENOENT);
}

// Between the caller's lstat and the open, the item is swapped.
void TestReaderPool::changedItemFails()
{
    QFETCH(QString, change);
    QFETCH(QString, answer);
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("a.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("b.jpg"), "plain"));
    const struct stat st = folder.look(QStringLiteral("a.jpg"));
    const QByteArray a = folder.bytes(QStringLiteral("a.jpg"));
    OpenWatch watch;
    QVERIFY(watch.watch(folder.path(QStringLiteral("b.jpg"))));
    if (change == QLatin1String("other")) {
        QVERIFY(::rename(folder.bytes(QStringLiteral("b.jpg")).constData(), a.constData()) == 0);
    } else {
        QVERIFY(::unlink(a.constData()) == 0);
        if (change == QLatin1String("link"))
            QVERIFY(::symlink("b.jpg", a.constData()) == 0);
        else if (change == QLatin1String("fifo"))
            QVERIFY(::mkfifo(a.constData(), 0600) == 0);
        else if (change == QLatin1String("folder"))
            QVERIFY(::mkdir(a.constData(), 0700) == 0);
    }
    Dates::ReaderPool pool(1);
    QCOMPARE(ReaderTest::Describe(pool.Read(folder.fd(), "a.jpg", st)), answer);
    if (change == QLatin1String("link"))
        QVERIFY2(!watch.opened(), "the link was followed");
}

void TestReaderPool::othersFilesAndUnreadableFiles_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("answer");
    // Only its owner may read a file without moving its access time; the
    // others read it as usual.
    QTest::newRow("another's file") << true << Plain;
    QTest::newRow("unreadable file") << false << failed(QString::fromLocal8Bit(std::strerror(EACCES)), EACCES);
}

void TestReaderPool::othersFilesAndUnreadableFiles()
{
    QFETCH(bool, readable);
    QFETCH(QString, answer);
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("item.jpg"), "plain"));
    QVERIFY(::chmod(folder.bytes(QString()).constData(), 0755) == 0);
    // Run as root, the reading runs as nobody, and the files are root's.
    // Run as anyone else, another's file is /etc/passwd and the unreadable
    // file is one of our own with no permission at all.
    const bool root = ::geteuid() == 0;
    UniqueFd etc(::open("/etc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool ours = root || !readable;
    const int dirfd = ours ? folder.fd() : etc.get();
    const char *name = ours ? "item.jpg" : "passwd";
    QVERIFY(::fchmodat(folder.fd(), "item.jpg", readable ? 0644 : (root ? 0600 : 0), 0) == 0);
    struct stat st;
    QVERIFY(::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0);
    if (readable)
        QVERIFY(st.st_uid != (root ? 65534u : ::geteuid()));

    const int status = ReaderTest::RunAsOtherUser([&] {
        Dates::ReaderPool pool(1);
        const QString got = ReaderTest::Describe(pool.Read(dirfd, name, st));
        if (got == answer)
            return 0;
        std::fprintf(stderr, "got: %s\n", qPrintable(got));
        return 1;
    });
    if (status == 77)
        QSKIP("cannot read as another user here");
    QCOMPARE(status, 0);
}

void TestReaderPool::zone_data()
{
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QByteArray>("machine");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("offset");

    QTest::newRow("IANA") << QTimeZone("Europe/Berlin") << QByteArray() << "Europe/Berlin" << 3600;
    QTest::newRow("UTC") << QTimeZone::utc() << QByteArray() << "UTC" << 0;
    QTest::newRow("offset") << QTimeZone(19800) << QByteArray() << "UTC+05:30" << 19800;
    QTest::newRow("odd negative offset") << QTimeZone(-20220) << QByteArray() << "UTC-05:37" << -20220;
    // Names the zone database has and Qt's list of zones leaves out: a
    // machine set to UTC calls its zone Etc/UTC.
    QTest::newRow("Etc/UTC") << QTimeZone("Etc/UTC") << QByteArray() << "Etc/UTC" << 0;
    QTest::newRow("Etc/GMT-3") << QTimeZone("Etc/GMT-3") << QByteArray() << "Etc/GMT-3" << 10800;
    // The reader's machine zone is the caller's, TZ included.
    QTest::newRow("the machine's") << QTimeZone() << QByteArray("Asia/Kathmandu") << "Asia/Kathmandu" << 20700;
}

void TestReaderPool::zone()
{
    QFETCH(QTimeZone, zone);
    QFETCH(QByteArray, machine);
    QFETCH(QString, id);
    QFETCH(int, offset);
    ReaderTest::ScopedReaderProgram seam(StandIn);
    ScopedEnvironment tz("TZ", machine.isEmpty() ? QByteArray("Pacific/Auckland") : machine);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("zone.jpg"), "zone"));
    Dates::ReaderPool pool(1);
    QVERIFY(pool.SetZone(zone));
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("zone.jpg"))),
             ReaderTest::Describe(Answer::Date(timespec{offset, 0}, id)));
}

void TestReaderPool::zoneTheReaderCannotName()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("zone.jpg"), "zone"));
    Dates::ReaderPool pool(1);
    QVERIFY(pool.SetZone(QTimeZone("Europe/Berlin")));
    const QTimeZone custom("Stampwright/Test", 3600, QStringLiteral("Test"), QStringLiteral("TST"));
    QVERIFY(custom.isValid());
    QVERIFY(!pool.SetZone(custom));
    QCOMPARE(folder.read(pool, QStringLiteral("zone.jpg")).source, QStringLiteral("Europe/Berlin"));
}

// Requests in flight in several processes, answering in whatever order the
// readers finish, each taken by its ticket.
void TestReaderPool::manyInFlightAnswerTheirTickets()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    const int files = 40;
    const auto name = [](int i) { return QStringLiteral("item-%1.jpg").arg(i); };
    const auto expected = [](int i) {
        return ReaderTest::Describe(Answer::Date(timespec{1000 + i, i * 1000 + 7}, QStringLiteral("item %1").arg(i)));
    };
    for (int i = 0; i < files; ++i)
        QVERIFY(folder.write(name(i), QStringLiteral("delay %1 date %2 %3 item %4").arg((i * 7) % 23).arg(1000 + i).arg(i * 1000 + 7).arg(i).toUtf8()));

    Dates::ReaderPool pool(3);
    std::deque<std::pair<int, Dates::ReaderPool::Ticket>> window;
    for (int i = 0; i < files; ++i) {
        if (int(window.size()) == pool.Capacity()) {
            QCOMPARE(ReaderTest::Describe(pool.Take(window.front().second)), expected(window.front().first));
            window.pop_front();
        }
        window.emplace_back(i, folder.ask(pool, name(i)));
        QVERIFY(ReaderTest::Children().size() <= 3);
    }
    // The rest, newest first.
    while (!window.empty()) {
        QCOMPARE(ReaderTest::Describe(pool.Take(window.back().second)), expected(window.back().first));
        window.pop_back();
    }
}

void TestReaderPool::queueIsBounded()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("slow.jpg"), "delay 50 date 1 2 slow"));
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    Dates::ReaderPool pool(2);
    std::vector<Dates::ReaderPool::Ticket> tickets;
    for (int i = 0; i < pool.Capacity(); ++i)
        tickets.push_back(folder.ask(pool, QStringLiteral("slow.jpg")));
    // One more is refused, not queued: whatever the caller does, the pool
    // holds no more than its capacity of files and answers.
    const Dates::ReaderPool::Ticket refused = folder.ask(pool, QStringLiteral("plain.jpg"));
    QCOMPARE(ReaderTest::Describe(pool.Take(refused)), failed(QStringLiteral("too many reads in flight"), EAGAIN));

    const QString slow = ReaderTest::Describe(Answer::Date(timespec{1, 2}, QStringLiteral("slow")));
    QCOMPARE(ReaderTest::Describe(pool.Take(tickets.back())), slow);
    tickets.pop_back();
    // Room for one again.
    tickets.push_back(folder.ask(pool, QStringLiteral("plain.jpg")));
    QCOMPARE(ReaderTest::Describe(pool.Take(tickets.back())), Plain);
    tickets.pop_back();
    for (const auto &t : tickets)
        QCOMPARE(ReaderTest::Describe(pool.Take(t)), slow);
    // A ticket is answered once.
    QCOMPARE(ReaderTest::Describe(pool.Take(tickets.front())), failed(QStringLiteral("no read in flight for this ticket"), EINVAL));
}

void TestReaderPool::processesStartAsNeeded()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("slow.jpg"), "delay 100 plain"));

    const Dates::ReaderPool byDefault;
    QCOMPARE(byDefault.Processes(), std::clamp(int(std::thread::hardware_concurrency()), 2, 8));
    QCOMPARE(byDefault.TimeLimit(), std::chrono::milliseconds(10s));

    Dates::ReaderPool pool(4);
    QVERIFY(ReaderTest::Children().empty());
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("plain.jpg"))), Plain);
    QCOMPARE(ReaderTest::Children().size(), std::size_t(1));
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("plain.jpg"))), Plain);
    QCOMPARE(ReaderTest::Children().size(), std::size_t(1));
    // Three at once: the idle reader and two more.
    std::vector<Dates::ReaderPool::Ticket> tickets;
    for (int i = 0; i < 3; ++i)
        tickets.push_back(folder.ask(pool, QStringLiteral("slow.jpg")));
    for (const auto &t : tickets)
        QCOMPARE(ReaderTest::Describe(pool.Take(t)), Plain);
    QCOMPARE(ReaderTest::Children().size(), std::size_t(3));
    pool.Close();
    QVERIFY(ReaderTest::Children().empty());
}

void TestReaderPool::timeLimit()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("hang.jpg"), "hang"));
    Dates::ReaderPool pool(1);
    pool.SetTimeLimit(300ms);
    QCOMPARE(pool.TimeLimit(), std::chrono::milliseconds(300));

    const auto before = folder.ask(pool, QStringLiteral("plain.jpg"));
    const auto hung = folder.ask(pool, QStringLiteral("hang.jpg"));
    const auto after = folder.ask(pool, QStringLiteral("plain.jpg"));
    QCOMPARE(ReaderTest::Describe(pool.Take(before)), Plain);
    const auto children = ReaderTest::Children();
    QCOMPARE(children.size(), std::size_t(1));
    QCOMPARE(ReaderTest::Describe(pool.Take(hung)), failed(QStringLiteral("reading the file took longer than 0.3 s"), ETIMEDOUT));
    // Killed and reaped: not even a zombie is left of it.
    QVERIFY(!ReaderTest::Running(children.front().pid));
    QCOMPARE(ReaderTest::Describe(pool.Take(after)), Plain);
}

void TestReaderPool::readerDies_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("how");
    QTest::newRow("abort") << QByteArray("crash") << "SIGABRT";
    QTest::newRow("segmentation fault") << QByteArray("segv") << "SIGSEGV";
    QTest::newRow("killed") << QByteArray("kill") << "SIGKILL";
    QTest::newRow("exit") << QByteArray("exit 3") << "exit status 3";
    QTest::newRow("exit 0") << QByteArray("exit 0") << "exit status 0";
}

void TestReaderPool::readerDies()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, how);
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("bad.jpg"), content));
    Dates::ReaderPool pool(1);
    const auto before = folder.ask(pool, QStringLiteral("plain.jpg"));
    const auto bad = folder.ask(pool, QStringLiteral("bad.jpg"));
    const auto after = folder.ask(pool, QStringLiteral("plain.jpg"));
    QCOMPARE(ReaderTest::Describe(pool.Take(before)), Plain);
    const auto children = ReaderTest::Children();
    QCOMPARE(children.size(), std::size_t(1));
    QCOMPARE(ReaderTest::Describe(pool.Take(bad)), failed(QStringLiteral("the file's reader stopped: ") + how, EIO));
    QVERIFY(!ReaderTest::Running(children.front().pid));
    QCOMPARE(ReaderTest::Describe(pool.Take(after)), Plain);
}

void TestReaderPool::readerCannotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing" << QString::fromLocal8Bit(std::strerror(ENOENT)) << ENOENT;
    QTest::newRow("not executable") << "text" << QString::fromLocal8Bit(std::strerror(EACCES)) << EACCES;
    QTest::newRow("not a reader") << "/bin/true" << QString() << EIO;
}

void TestReaderPool::readerCannotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, reason);
    QFETCH(int, error);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("text"), "#!/nowhere\n"));
    if (!program.startsWith(QLatin1Char('/')))
        program = folder.path(program);
    reason = reason.isEmpty() ? QStringLiteral("the file's reader stopped: exit status 0")
                              : QStringLiteral("the file's reader could not be started: %1: %2").arg(program, reason);
    ReaderTest::ScopedReaderProgram seam(program);
    Dates::ReaderPool pool(2);
    // Every item fails with the reason, none waits for an answer that
    // cannot come.
    std::vector<Dates::ReaderPool::Ticket> tickets;
    for (int i = 0; i < 5; ++i)
        tickets.push_back(folder.ask(pool, QStringLiteral("plain.jpg")));
    for (const auto &t : tickets)
        QCOMPARE(ReaderTest::Describe(pool.Take(t)), failed(reason, error));
}

// A JPEG whose date the pool's own walks can read is answered without a
// reader (none can start here), exactly as a reader would answer it; one
// with XMP to read, or another kind of file, still goes to a reader.
void TestReaderPool::plainJpegsNeedNoReader()
{
    const auto sample = [](const char *name) {
        QFile file(QStringLiteral(STAMPWRIGHT_DATES_SAMPLES "/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray photo = sample("exif-offset-subsec.jpg");
    const QByteArray withXmp = sample("xmp.png");
    QVERIFY(!photo.isEmpty() && !withXmp.isEmpty());
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), photo));
    QVERIFY(folder.write(QStringLiteral("bare.jpg"), Jpeg));
    QVERIFY(folder.write(QStringLiteral("xmp.png"), withXmp));
    const QTimeZone zone("Europe/Paris");
    const auto expected = [&](const QByteArray &bytes) {
        return ReaderTest::Describe(Dates::ReadContents(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                        std::size_t(bytes.size()), zone));
    };

    ReaderTest::ScopedReaderProgram seam(folder.path(QStringLiteral("missing")));
    Dates::ReaderPool pool(1);
    QVERIFY(pool.SetZone(zone));
    const Answer dated = folder.read(pool, QStringLiteral("photo.jpg"));
    QCOMPARE(dated.kind, Answer::Kind::Date);
    QCOMPARE(ReaderTest::Describe(dated), expected(photo));
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("bare.jpg"))), expected(Jpeg));
    const Answer png = folder.read(pool, QStringLiteral("xmp.png"));
    QCOMPARE(png.kind, Answer::Kind::Failed);
    QVERIFY2(png.reason.startsWith(QLatin1String("the file's reader could not be started")), qPrintable(png.reason));
}

// A reader that died while it had nothing to do never saw the next file:
// that one goes to a new reader.
void TestReaderPool::readerGoneWhileIdle()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    Dates::ReaderPool pool(1);
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("plain.jpg"))), Plain);
    const auto children = ReaderTest::Children();
    QCOMPARE(children.size(), std::size_t(1));
    QVERIFY(::kill(children.front().pid, SIGKILL) == 0);
    // Until it is gone, left for the pool to reap.
    siginfo_t info{};
    QVERIFY(::waitid(P_PID, id_t(children.front().pid), &info, WEXITED | WNOWAIT) == 0);
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("plain.jpg"))), Plain);
    QVERIFY(!ReaderTest::Running(children.front().pid));
}

void TestReaderPool::closeCancelsWhatIsInFlight()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("hang.jpg"), "hang"));
    Dates::ReaderPool pool(1);
    const auto hung = folder.ask(pool, QStringLiteral("hang.jpg"));
    const auto queued = folder.ask(pool, QStringLiteral("plain.jpg"));
    pool.Close();
    QVERIFY(ReaderTest::Children().empty());
    const QString cancelled = failed(QStringLiteral("reading the file was cancelled"), ECANCELED);
    QCOMPARE(ReaderTest::Describe(pool.Take(hung)), cancelled);
    QCOMPARE(ReaderTest::Describe(pool.Take(queued)), cancelled);
    // Closed is not finished: readers start again as needed.
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("plain.jpg"))), Plain);
    {
        Dates::ReaderPool goingAway(2);
        folder.ask(goingAway, QStringLiteral("hang.jpg"));
        folder.ask(goingAway, QStringLiteral("hang.jpg"));
    }
    // cleanup() sees that the pool's end took the hung readers with it.
}

// Signals to the caller while it waits (a timer, a child ending) interrupt
// its waiting, never the answer.
void TestReaderPool::signalsWhileWaiting()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("slow.jpg"), "delay 300 date 7 8 patient"));
    Dates::ReaderPool pool(1);
    ScopedInterruptions interruptions;
    QCOMPARE(ReaderTest::Describe(folder.read(pool, QStringLiteral("slow.jpg"))),
             ReaderTest::Describe(Answer::Date(timespec{7, 8}, QStringLiteral("patient"))));
}

// Run with --reader-program, the test prints where it finds the reader (its
// copy outside the build tree does so in findsTheReaderProgram).
int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--reader-program") == 0) {
        std::puts(QFile::encodeName(Dates::ReaderProgram()).constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestReaderPool test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readerpool.moc"
