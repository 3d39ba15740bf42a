// The reader process on its own: the real stampwright-dates started here as
// the pool starts it and spoken to over its socket directly, and the stand-in
// reader under a pool in a child process, for what happens when the caller
// dies or is interrupted.

#include "dates/ContentDates.h"
#include "dates/ReaderPool.h"
#include "dates/ReaderProtocol.h"
#include "tests/dates/ReaderTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Dates::Answer;
using ReaderTest::Folder;
namespace Protocol = Dates::ReaderProtocol;

namespace {

// Drives the reader program in two ways. start spawns STAMPWRIGHT_DATES_PROGRAM on one end of a
// SOCK_SEQPACKET pair, and the tests write Protocol::Request structs to the other end with
// sendWith, passing files as SCM_RIGHTS descriptors; receive then reads each Protocol::Reply,
// which is checked against what Dates::ReadContents computes in this process. The last two tests
// instead fork a caller that runs a Dates::ReaderPool with StandIn as its reader program, and
// watch that reader after the caller exits or is sent SIGINT. cleanup runs after every test, so
// each test must reap the readers it started.
const QString StandIn = QStringLiteral(STANDIN_READER);
// The explicit length of 22 keeps the whole buffer, since the bytes hold zeros that would end a C
// string early; the same bytes are fed to ReadContents locally to build expected answers.
const QByteArray Jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9", 22);

// The real reader on one end of a new socket pair, started with an empty
// environment; killed and reaped at the end unless waited for.
struct Reader {
    // -1 means there is no process to kill or reap; the move constructor and wait both reset it,
    // so the destructor acts at most once.
    pid_t pid = -1;
    // Our end of the pair; closing it is how the tests tell the reader to stop, after which it
    // exits 0.
    UniqueFd socket;

    Reader() = default;
    // start returns a Reader by value, so the moved-from local gives up the pid and its destructor
    // does nothing.
    Reader(Reader &&other) noexcept
        : pid(std::exchange(other.pid, -1))
        , socket(std::move(other.socket))
    {
    }
    ~Reader()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            wait();
        }
    }
    // How it ended: its exit status, or 128 + the signal.
    int wait()
    {
        int status = 0;
        // Retried on EINTR so that a signal arriving during the wait does not leave the child
        // unreaped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Cleared before decoding so that the destructor never kills or waits on a pid that has
        // already been reaped.
        pid = -1;
        // For example, a reader ended by SIGKILL (9) gives 137, and one that exits with status 2
        // gives 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// `inherited`, when given, stays open in the reader as descriptor 9, as a
// starter that closes nothing would leave it.
Reader start(int inherited = -1)
{
    Reader reader;
    int pair[2];
    // SOCK_SEQPACKET keeps message boundaries, so each sendmsg arrives as one whole message; on
    // failure the Reader returned keeps pid -1, which the tests check.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return reader;
    UniqueFd ours(pair[0]);
    // If the reader's end already has the number SocketFd, it is copied to 10 or above, clear of
    // 9, and the original is closed, so the dup2 onto SocketFd always copies from a different
    // descriptor.
    UniqueFd theirs(pair[1] == Protocol::SocketFd ? ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10) : pair[1]);
    if (pair[1] == Protocol::SocketFd)
        ::close(pair[1]);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, theirs.get(), Protocol::SocketFd);
    // dup2 leaves the copy at 9 without close-on-exec, so it survives exec even though the
    // caller's descriptor is CLOEXEC.
    if (inherited >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, inherited, 9);
    // Writable arrays, because posix_spawn takes its arguments as char *const[].
    char name[] = "stampwright-dates";
    char *arguments[] = {name, nullptr};
    // Nothing but the sanitizers' settings, as the pool passes them.
    std::vector<QByteArray> settings;
    std::vector<char *> environment;
    // Keys are copied only when Protocol::UnderSanitizer is set; otherwise the environment is just
    // its terminating null.
    for (const char *key : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (Protocol::UnderSanitizer && qEnvironmentVariableIsSet(key))
            settings.push_back(QByteArray(key) + '=' + qgetenv(key));
    }
    // Pointers are taken in a second loop, once settings has stopped growing.
    for (QByteArray &s : settings)
        environment.push_back(s.data());
    environment.push_back(nullptr);
    if (::posix_spawn(&reader.pid, STAMPWRIGHT_DATES_PROGRAM, &actions, nullptr, arguments, environment.data()) != 0)
        reader.pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    // ours is kept only for a started reader. theirs closes on return in every case, which leaves
    // the reader as the only holder of its end, so recv here sees the end of the stream once the
    // reader exits.
    if (reader.pid > 0)
        reader.socket = std::move(ours);
    return reader;
}

// Sends size bytes as one message, plus the descriptors in files as a single SCM_RIGHTS block;
// returns true only if sendmsg took all size bytes.
bool sendWith(int socket, const void *data, std::size_t size, const std::vector<int> &files)
{
    iovec part{const_cast<void *>(data), size};
    // Zeroed room for 64 descriptors, aligned for cmsghdr as CMSG_FIRSTHDR expects.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 64)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // With no files the message carries no control data at all, which the "no file" case relies
    // on.
    if (!files.empty()) {
        message.msg_control = control;
        // For one descriptor, msg_controllen is the padded CMSG_SPACE(4), while cmsg_len is
        // CMSG_LEN(4), which has no trailing padding.
        message.msg_controllen = CMSG_SPACE(sizeof(int) * files.size());
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * files.size());
        std::memcpy(CMSG_DATA(header), files.data(), sizeof(int) * files.size());
    }
    // MSG_NOSIGNAL turns a send to a reader that has already exited into a false result instead of
    // a SIGPIPE that would end the test.
    return ::sendmsg(socket, &message, MSG_NOSIGNAL) == ssize_t(size);
}

// A request for the file open as `fd`, naming its device and inode.
std::optional<Protocol::Request> requestFor(std::uint64_t id, const QByteArray &zone, int fd)
{
    // The device and inode let the reader compare the descriptor it receives with the file the
    // request names; answersAWholeMessageInOrder expects ESTALE when they differ.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return Protocol::MakeRequest(id, zone, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino));
}

std::optional<Answer> receive(int socket, std::uint64_t id)
{
    Protocol::Reply reply;
    // Each reply is one fixed-size Reply message; a short read, the end of the stream or an error
    // gives nullopt.
    if (::recv(socket, &reply, sizeof reply, 0) != ssize_t(sizeof reply))
        return std::nullopt;
    return Protocol::ReadReply(reply, id);
}

// Reads a line of /proc/PID/FILE that starts with `key`.
QByteArray procLine(pid_t pid, const char *file, const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    // Gives an empty result if the process is gone or the file cannot be read.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Matches on the prefix and simplifies the rest, so "NoNewPrivs:\t1" gives "1".
        if (line.startsWith(key))
            return line.mid(key.size()).simplified();
    }
    return QByteArray();
}

} // namespace

// Each private slot is one Qt test function, and cleanup runs after each of them.
class TestReaderProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void startedByHand();
    void answersOnItsSocket_data();
    void answersOnItsSocket();
    void answersAWholeMessageInOrder();
    void keepsOnlyItsSocketAndRunsConfined();
    void malformedRequestEndsIt_data();
    void malformedRequestEndsIt();
    void diesWithItsCaller();
    void callersInterruptDoesNotReachIt();
};

void TestReaderProcess::initTestCase()
{
    // Both programs are checked first, so a test that fails to spawn one is not mistaken for bad
    // reader behaviour.
    QVERIFY(QFileInfo(QStringLiteral(STAMPWRIGHT_DATES_PROGRAM)).isExecutable());
    QVERIFY(QFileInfo(StandIn).isExecutable());
}

void TestReaderProcess::cleanup()
{
    // Runs after each test function, so a reader left over from one test fails that test and not
    // the next.
    QVERIFY(ReaderTest::Children().empty());
}

void TestReaderProcess::startedByHand()
{
    // Started without a socket on Protocol::SocketFd, the program must refuse, exit with status 2
    // and explain on stderr.
    QProcess process;
    process.start(QStringLiteral(STAMPWRIGHT_DATES_PROGRAM), {});
    QVERIFY(process.waitForFinished(60'000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("not run by itself"));
}

void TestReaderProcess::answersOnItsSocket_data()
{
    // An empty failure means the reply must equal ReadContents in that zone; otherwise the reply
    // must be a failure with that text and EINVAL.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("failure");
    QTest::newRow("the machine's zone") << QByteArray() << QString();
    QTest::newRow("IANA") << QByteArray("Europe/Berlin") << QString();
    QTest::newRow("UTC") << QByteArray("UTC") << QString();
    QTest::newRow("offset") << QByteArray("UTC+05:30") << QString();
    QTest::newRow("offset with seconds") << QByteArray("UTC-00:25:21") << QString();
    QTest::newRow("unknown zone") << QByteArray("Nowhere/Atlantis") << "unknown time zone: Nowhere/Atlantis";
    QTest::newRow("offset out of range") << QByteArray("UTC+25:00") << "unknown time zone: UTC+25:00";
    QTest::newRow("minutes out of range") << QByteArray("UTC+02:60") << "unknown time zone: UTC+02:60";
    // The control character comes back as U+FFFD in the failure text.
    QTest::newRow("control character") << QByteArray("UTC\x1b") << "unknown time zone: UTC\uFFFD";
}

void TestReaderProcess::answersOnItsSocket()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, failure);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), Jpeg));
    UniqueFd file(::openat(folder.fd(), "photo.jpg", O_RDONLY | O_CLOEXEC));
    QVERIFY(file);
    Reader reader = start();
    QVERIFY(reader.pid > 0);

    const auto request = requestFor(41, zone, file.get());
    QVERIFY(request);
    QVERIFY(sendWith(reader.socket.get(), &*request, sizeof *request, {file.get()}));
    const std::optional<Answer> answer = receive(reader.socket.get(), 41);
    QVERIFY(answer);
    if (failure.isEmpty()) {
        // An empty zone stands for the machine's zone, so the expected answer uses the system time
        // zone.
        const QTimeZone named = zone.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(zone);
        const Answer expected = Dates::ReadContents(reinterpret_cast<const unsigned char *>(Jpeg.constData()), std::size_t(Jpeg.size()), named);
        QCOMPARE(ReaderTest::Describe(*answer), ReaderTest::Describe(expected));
    } else {
        QCOMPARE(ReaderTest::Describe(*answer), ReaderTest::Describe(Answer::Failure(failure, EINVAL)));
    }
    // It answers the next request as well, and ends when its socket closes.
    QVERIFY(sendWith(reader.socket.get(), &*request, sizeof *request, {file.get()}));
    QVERIFY(receive(reader.socket.get(), 41));
    // With our end closed, the reader's next read finds the end of the stream, and it must exit 0.
    reader.socket.reset();
    QCOMPARE(reader.wait(), 0);
}

// Several requests in one message, each with its own file and zone: one
// reply each, in the order asked.
void TestReaderProcess::answersAWholeMessageInOrder()
{
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), Jpeg));
    QVERIFY(folder.write(QStringLiteral("notes.txt"), "no date here"));
    UniqueFd photo(::openat(folder.fd(), "photo.jpg", O_RDONLY | O_CLOEXEC));
    UniqueFd notes(::openat(folder.fd(), "notes.txt", O_RDONLY | O_CLOEXEC));
    Reader reader = start();
    QVERIFY(reader.pid > 0);

    // The last names the photo but comes with the notes: another file in
    // the listed one's place, not read.
    struct Asked {
        std::uint64_t id;
        QByteArray zone;
        int named;
        int passed;
    };
    // Request 14 names the photo's inode but passes notes.txt, so the reader must answer ESTALE
    // rather than read the notes.
    const std::vector<Asked> asked = {{10, "UTC", photo.get(), photo.get()},
                                      {11, "", notes.get(), notes.get()},
                                      {12, "Nowhere/Atlantis", photo.get(), photo.get()},
                                      {13, "Europe/Berlin", photo.get(), photo.get()},
                                      {14, "UTC", photo.get(), notes.get()}};
    std::vector<Protocol::Request> requests;
    std::vector<int> files;
    for (const Asked &a : asked) {
        requests.push_back(*requestFor(a.id, a.zone, a.named));
        files.push_back(a.passed);
    }
    // All five requests and five descriptors go in one sendmsg, so the reader must split the
    // message and pair descriptors with requests by position.
    QVERIFY(sendWith(reader.socket.get(), requests.data(), sizeof(Protocol::Request) * requests.size(), files));
    const auto contents = [](const QByteArray &bytes, const QTimeZone &zone) {
        return ReaderTest::Describe(Dates::ReadContents(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                        std::size_t(bytes.size()), zone));
    };
    const QString expected[] = {
        contents(Jpeg, QTimeZone::utc()),
        contents("no date here", QTimeZone::systemTimeZone()),
        ReaderTest::Describe(Answer::Failure(QStringLiteral("unknown time zone: Nowhere/Atlantis"), EINVAL)),
        contents(Jpeg, QTimeZone("Europe/Berlin")),
        ReaderTest::Describe(Answer::Failure(QStringLiteral("the item changed while it was read"), ESTALE)),
    };
    // Replies are read one at a time, each with the id expected in turn, so a reply out of order
    // fails at its position.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const std::optional<Answer> answer = receive(reader.socket.get(), asked[i].id);
        QVERIFY2(answer, qPrintable(QStringLiteral("no answer to request %1 in its turn").arg(i)));
        QCOMPARE(ReaderTest::Describe(*answer), expected[i]);
    }
    reader.socket.reset();
    QCOMPARE(reader.wait(), 0);
}

void TestReaderProcess::keepsOnlyItsSocketAndRunsConfined()
{
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), Jpeg));
    UniqueFd file(::openat(folder.fd(), "photo.jpg", O_RDONLY | O_CLOEXEC));
    int pipe[2];
    QVERIFY(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) == 0);
    UniqueFd readEnd(pipe[0]), writeEnd(pipe[1]);
    // The reader gets writeEnd at 9 without close-on-exec, so the pipe can read as ended only if
    // the reader closes it itself.
    Reader reader = start(writeEnd.get());
    QVERIFY(reader.pid > 0);
    // Once it answers, it is past its start.
    const auto request = requestFor(1, QByteArray(), file.get());
    QVERIFY(sendWith(reader.socket.get(), &*request, sizeof *request, {file.get()}));
    // An answer shows the reader has finished its setup before its descriptors and limits are
    // inspected.
    QVERIFY(receive(reader.socket.get(), 1));

    // It closed the pipe it was given: with ours closed, the pipe is at its end.
    writeEnd.reset();
    char byte;
    // O_NONBLOCK makes the read fail with EAGAIN, rather than hang, if the reader still held the
    // write end; 0 means end of file.
    QCOMPARE(::read(readEnd.get(), &byte, 1), ssize_t(0));

    // /proc is read while the reader is still alive, which holds because its socket is still open.
    QCOMPARE(procLine(reader.pid, "status", "NoNewPrivs:"), QByteArray("1"));
    QVERIFY(procLine(reader.pid, "limits", "Max core file size").startsWith("0 "));
    if (!Protocol::UnderSanitizer)
        QVERIFY(procLine(reader.pid, "limits", "Max data size").startsWith("1073741824 1073741824 "));
}

void TestReaderProcess::malformedRequestEndsIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("too short") << "short";
    QTest::newRow("too long") << "long";
    QTest::newRow("no file") << "none";
    QTest::newRow("two files") << "two";
    QTest::newRow("another version") << "version";
    QTest::newRow("zone longer than its field") << "zone";
    QTest::newRow("more requests than a message holds") << "many";
    QTest::newRow("fewer files than requests") << "fewer";
}

void TestReaderProcess::malformedRequestEndsIt()
{
    QFETCH(QString, kind);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("photo.jpg"), Jpeg));
    UniqueFd file(::openat(folder.fd(), "photo.jpg", O_RDONLY | O_CLOEXEC));
    UniqueFd other(::openat(folder.fd(), "photo.jpg", O_RDONLY | O_CLOEXEC));
    Reader reader = start();
    QVERIFY(reader.pid > 0);

    // Each kind changes one thing in an otherwise valid request that travels with one file.
    auto request = *requestFor(7, QByteArray("UTC"), file.get());
    std::vector<int> files{file.get()};
    std::size_t size = sizeof request;
    // Used only by "long": the request followed by 8 zero bytes.
    QByteArray longer(int(sizeof request) + 8, '\0');
    const void *data = &request;
    if (kind == QLatin1String("short")) {
        size = 3;
    } else if (kind == QLatin1String("long")) {
        std::memcpy(longer.data(), &request, sizeof request);
        data = longer.constData();
        size = std::size_t(longer.size());
    } else if (kind == QLatin1String("none")) {
        files.clear();
    } else if (kind == QLatin1String("two")) {
        files.push_back(other.get());
    } else if (kind == QLatin1String("version")) {
        request.version = Protocol::Version + 1;
    } else if (kind == QLatin1String("zone")) {
        request.zoneLength = Protocol::ZoneCapacity + 1;
    }
    // Whole messages of several requests, one file each but where said.
    std::vector<Protocol::Request> group;
    if (kind == QLatin1String("many") || kind == QLatin1String("fewer")) {
        // "many" sends one request more than MostInMessage with a file each; "fewer" sends three
        // requests with only two files.
        const std::size_t count = kind == QLatin1String("many") ? Protocol::MostInMessage + 1 : 3;
        group.assign(count, request);
        files.assign(kind == QLatin1String("many") ? count : count - 1, file.get());
        data = group.data();
        size = sizeof(Protocol::Request) * count;
    }
    QVERIFY(sendWith(reader.socket.get(), data, size, files));
    // Every malformed message must end the reader with status 2, the same status as when it is
    // started by hand.
    QCOMPARE(reader.wait(), 2);
}

// A reader in the middle of a file that hangs it dies with the program that
// started it, however that one ends.
void TestReaderProcess::diesWithItsCaller()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    QVERIFY(folder.write(QStringLiteral("hang.jpg"), "hang"));
    int pipe[2];
    QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
    UniqueFd readEnd(pipe[0]), writeEnd(pipe[1]);
    // The pool runs in a forked caller, so that caller can exit abruptly while its reader is busy.
    const pid_t caller = ::fork();
    QVERIFY(caller >= 0);
    if (caller == 0) {
        Dates::ReaderPool pool(1);
        // Once it answered, the reader is past its start.
        folder.read(pool, QStringLiteral("plain.jpg"));
        folder.ask(pool, QStringLiteral("hang.jpg"));
        const auto readers = ReaderTest::Children();
        // 0 is sent when the caller does not see exactly one reader, and the parent then fails on
        // reader > 0.
        const pid_t reader = readers.size() == 1 ? readers.front().pid : 0;
        (void)!::write(writeEnd.get(), &reader, sizeof reader);
        // Gone at once, the pool never closed.
        ::_exit(0);
    }
    // Our copy of the write end is closed, so the read below returns 0 instead of blocking if the
    // caller exits without writing.
    writeEnd.reset();
    pid_t reader = 0;
    QCOMPARE(::read(readEnd.get(), &reader, sizeof reader), ssize_t(sizeof reader));
    int status;
    QCOMPARE(::waitpid(caller, &status, 0), caller);
    QVERIFY(reader > 0);
    // The reader is not our child and cannot be waited for; its pidfd becomes readable when it
    // exits.
    UniqueFd handle(int(::syscall(SYS_pidfd_open, reader, 0)));
    // ESRCH means the process no longer exists, so the reader has already exited.
    if (!handle && errno == ESRCH)
        return;  // gone already
    QVERIFY(handle);
    pollfd exited{handle.get(), POLLIN, 0};
    // The wait lasts up to 60 seconds; on timeout the reader is killed so that it does not outlive
    // the test.
    const bool gone = ::poll(&exited, 1, 60'000) == 1;
    if (!gone)
        ::kill(reader, SIGKILL);
    QVERIFY2(gone, "the reader outlived its caller");
}

// Ctrl+C in a terminal interrupts the caller's whole process group; the
// caller may finish the item in hand, so its reader must not die under it.
void TestReaderProcess::callersInterruptDoesNotReachIt()
{
    ReaderTest::ScopedReaderProgram seam(StandIn);
    Folder folder;
    QVERIFY(folder.write(QStringLiteral("plain.jpg"), "plain"));
    // The text of slow.jpg matches the expected answer below: a delay, then date 5 seconds 0
    // nanoseconds with the text "after".
    QVERIFY(folder.write(QStringLiteral("slow.jpg"), "delay 300 date 5 0 after"));
    const QString expected = ReaderTest::Describe(Answer::Date(timespec{5, 0}, QStringLiteral("after")));
    const pid_t caller = ::fork();
    QVERIFY(caller >= 0);
    if (caller == 0) {
        // The caller leads a process group of its own, as a shell's job does,
        // and lives through the interrupt.
        ::setpgid(0, 0);
        ::signal(SIGINT, SIG_IGN);
        QString got;
        {
            Dates::ReaderPool pool(1);
            folder.read(pool, QStringLiteral("plain.jpg"));
            const auto ticket = folder.ask(pool, QStringLiteral("slow.jpg"));
            ::kill(0, SIGINT);
            // Take waits for slow.jpg's answer, which is still pending while the interrupt is
            // delivered.
            got = ReaderTest::Describe(pool.Take(ticket));
        }
        if (got != expected)
            std::fprintf(stderr, "got: %s\n", qPrintable(got));
        ::_exit(got == expected ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(caller, &status, 0), caller);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestReaderProcess)
#include "tst_readerprocess.moc"
