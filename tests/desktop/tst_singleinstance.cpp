/*
 * Checks SingleInstance, which lets the first launch listen on a local socket and later launches
 * hand their file arguments to it. Each test gets a temporary folder holding the socket, set
 * through ScopedSocketPath, plus a separate working folder for processes run from
 * HELPER_EXECUTABLE, so relative arguments resolve elsewhere than this process. Tests drive real
 * sockets: messages from the helper or a QLocalSocket, malformed byte streams built with header
 * and entry, stale socket files, floods of peers and, as root, a client running as another user.
 * DecodeMessage, PeerIsSameUser and SocketFolder are also called directly.
 */
#include "tests/common/ScopedDesktopSeams.h"
#include "desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Upper bound for a helper process to finish or print a line.
constexpr int HelperWaitMs = 15000;
// Used only when running as root, to run a client through setpriv or give a folder away with
// chown.
constexpr uid_t NobodyUid = 65534;
constexpr gid_t NobodyGid = 65534;

// Leaves a socket file with nobody listening, as a crashed instance does.
bool makeStaleSocket(const QString &path)
{
    // Binds and listens, then closes the descriptor: the socket file stays on disk, but connecting
    // to it is refused.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // Copies the name together with its terminating NUL.
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()) + 1);
    // True only if both bind and listen succeed; the descriptor is closed either way.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return ok;
}

QByteArray header(quint32 payloadLength)
{
    // The 8-byte header is the magic "SWI1" and then the payload length as 4 big-endian bytes;
    // header(9) is "SWI1" followed by 00 00 00 09.
    QByteArray h("SWI1");
    char be[4];
    qToBigEndian(payloadLength, be);
    return h + QByteArray(be, 4);
}

// One entry is a 4-byte big-endian length and then the name's bytes; declared lets a row claim a
// different length, as entry("/fine", 50) claims 50 bytes but carries 5.
QByteArray entry(const QByteArray &name, qint64 declared = -1)
{
    char be[4];
    qToBigEndian(quint32(declared < 0 ? name.size() : declared), be);
    return QByteArray(be, 4) + name;
}

} // namespace

class TstSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void handsFilesToRunningInstance_data();
    void handsFilesToRunningInstance();
    void bareReopen();
    void noInstanceRunning();
    void staleSocketDoesNotBlockStart();
    void onlyOneListensAndTheNextTakesOver();
    void racingLaunchesOneWins();
    void otherUserRejected_data();
    void otherUserRejected();
    void peerCredentials();
    void badPeersAreDropped_data();
    void badPeersAreDropped();
    void tooManyPeersAtOnce();
    void decodeMessage_data();
    void decodeMessage();
    void socketFolder_data();
    void socketFolder();

private:
    // Runs the helper in m_cwd unless another folder is given; it does not wait for the start.
    std::unique_ptr<QProcess> startHelper(const QStringList &args, const QString &workingDir = QString());
    // True only when the process exited normally within HelperWaitMs; a crash or a timeout counts
    // as false.
    static bool finishes(QProcess &process);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_cwd;
    QString m_socket;
    // Built in init, after the folder it points into, and dropped first in cleanup.
    std::optional<ScopedSocketPath> m_socketPath;
};

void TstSingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_cwd->isValid());
    m_socket = m_dir->filePath(QStringLiteral("stampwright.socket"));
    m_socketPath.emplace(m_socket);
}

void TstSingleInstance::cleanup()
{
    // The socket path setting goes before the folders it lies in are deleted.
    m_socketPath.reset();
    m_dir.reset();
    m_cwd.reset();
}

std::unique_ptr<QProcess> TstSingleInstance::startHelper(const QStringList &args, const QString &workingDir)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setWorkingDirectory(workingDir.isEmpty() ? m_cwd->path() : workingDir);
    process->start(QStringLiteral(HELPER_EXECUTABLE), args);
    return process;
}

// Waits while the event loop runs, so a listener in this process can answer.
bool TstSingleInstance::finishes(QProcess &process)
{
    // The state is looked at below either way.
    (void)QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, HelperWaitMs);
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
}

void TstSingleInstance::handsFilesToRunningInstance_data()
{
    // "@" stands for a folder elsewhere, so an absolute argument is seen to stay as it is.
    QTest::addColumn<QStringList>("args");
    // The paths the listener must receive, before resolution against m_cwd.
    QTest::addColumn<QStringList>("relativeToCwd");

    QTest::newRow("blanks") << QStringList{u"a b.txt"_qs, u"  leading and trailing  "_qs}
                            << QStringList{u"a b.txt"_qs, u"  leading and trailing  "_qs};
    QTest::newRow("line breaks and tabs") << QStringList{u"line\nbreak"_qs, u"\ttab\n"_qs}
                                          << QStringList{u"line\nbreak"_qs, u"\ttab\n"_qs};
    QTest::newRow("non-ASCII") << QStringList{u"Grüße ✓.txt"_qs, u"日本語"_qs}
                               << QStringList{u"Grüße ✓.txt"_qs, u"日本語"_qs};
    QTest::newRow("option-like and quotes") << QStringList{u"-rf"_qs, u"--help"_qs, u"it's \"q\" \\ $x"_qs}
                                            << QStringList{u"-rf"_qs, u"--help"_qs, u"it's \"q\" \\ $x"_qs};
    // "./sub/x y" arrives as m_cwd + "/sub/x y" with the leading "./" dropped, while "sub/" keeps
    // its trailing slash.
    QTest::newRow("subfolders") << QStringList{u"./sub/x y"_qs, u"sub/"_qs}
                                << QStringList{u"sub/x y"_qs, u"sub/"_qs};
    // "@/elsewhere" becomes a path under another temporary folder; it starts with '/', so it
    // arrives as it was sent.
    QTest::newRow("absolute kept") << QStringList{u"@/elsewhere"_qs, u"here"_qs}
                                   << QStringList{u"@/elsewhere"_qs, u"here"_qs};
}

void TstSingleInstance::handsFilesToRunningInstance()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, relativeToCwd);
    QTemporaryDir elsewhere;
    const auto resolve = [&](const QString &s) {
        return s.startsWith(u'@') ? elsewhere.path() + s.mid(1) : s;
    };
    QStringList sent;
    QStringList expected;
    for (const QString &a : args)
        sent << resolve(a);
    for (const QString &r : relativeToCwd) {
        const QString p = resolve(r);
        // A relative entry gets the helper's folder in front: with m_cwd at /tmp/c, "a b.txt" is
        // expected as "/tmp/c/a b.txt".
        expected << (p.startsWith(u'/') ? p : m_cwd->path() + u'/' + p);
    }

    SingleInstance running;
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    // The second launch runs in another folder than this process.
    QVERIFY(QDir::currentPath() != m_cwd->path());
    auto launch = startHelper(QStringList{u"send"_qs, m_socket} + sent);
    QVERIFY(finishes(*launch));
    QCOMPARE(launch->exitCode(), 0);
    // The message reaches the listener through this process's event loop, hence QTRY; at(0).at(0)
    // is the first signal's only argument.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), expected);
}

void TstSingleInstance::bareReopen()
{
    SingleInstance running;
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    auto launch = startHelper({u"send"_qs, m_socket});
    QVERIFY(finishes(*launch));
    QCOMPARE(launch->exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
    // A launch with no files still delivers one message, with an empty list.
    QVERIFY(received.at(0).at(0).toStringList().isEmpty());
}

void TstSingleInstance::noInstanceRunning()
{
    // Nothing listens and no one holds the claim: a launch learns it at once
    // instead of waiting out its time.
    QDeadlineTimer quick(SingleInstance::DefaultTimeoutMs / 2);
    QVERIFY(!SingleInstance::SendToRunning({u"/x"_qs}));
    QVERIFY(!quick.hasExpired());
    // A socket file nobody listens on is also noticed at once.
    QVERIFY(makeStaleSocket(m_socket));
    QVERIFY(!SingleInstance::SendToRunning({}));
    QVERIFY(!quick.hasExpired());
}

void TstSingleInstance::staleSocketDoesNotBlockStart()
{
    QVERIFY(makeStaleSocket(m_socket));
    // Together with the stale socket, an existing lock file reproduces what a crash leaves; Listen
    // must still succeed.
    QFile lock(m_socket + u".lock"_qs);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();

    SingleInstance running;
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    auto launch = startHelper({u"send"_qs, m_socket, u"/after/crash"_qs});
    QVERIFY(finishes(*launch));
    QCOMPARE(launch->exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList{u"/after/crash"_qs});
}

void TstSingleInstance::onlyOneListensAndTheNextTakesOver()
{
    // Held in a unique_ptr so it can be destroyed in the middle of the test.
    auto first = std::make_unique<SingleInstance>();
    SingleInstance second;
    QVERIFY(first->Listen());
    QVERIFY(first->IsListening());
    QVERIFY(!second.Listen());
    QVERIFY(!second.IsListening());

    // Its socket is private to this user.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(m_socket).constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    // No group or other permission bits are set on the socket.
    QCOMPARE(st.st_mode & 077, 0u);
    // Nothing is left beside it of the way it was made.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{u"stampwright.socket"_qs, u"stampwright.socket.lock"_qs}));

    // An instance that ends takes its socket away; the lock file stays.
    first.reset();
    // Destroying the first instance removed the socket file, so the same second object can now
    // Listen.
    QVERIFY(!QFileInfo::exists(m_socket));
    QVERIFY(second.Listen());
    QSignalSpy received(&second, &SingleInstance::MessageReceived);
    auto launch = startHelper({u"send"_qs, m_socket, u"/next"_qs});
    QVERIFY(finishes(*launch));
    QCOMPARE(launch->exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
}

void TstSingleInstance::racingLaunchesOneWins()
{
    // Both start together; whichever listens first wins and the other must hand its file over.
    auto a = startHelper({u"launch"_qs, m_socket, u"from a"_qs});
    auto b = startHelper({u"launch"_qs, m_socket, u"from b"_qs});
    QVERIFY(a->waitForStarted() && b->waitForStarted());

    // Polls for one line up to HelperWaitMs; an empty result if nothing came makes the checks
    // below fail.
    const auto firstLine = [](QProcess &p) {
        QDeadlineTimer deadline(HelperWaitMs);
        while (!p.canReadLine() && !deadline.hasExpired())
            p.waitForReadyRead(100);
        return p.readLine().trimmed();
    };
    const QByteArray lineA = firstLine(*a);
    const QByteArray lineB = firstLine(*b);
    QVERIFY2((lineA == "listening" && lineB == "handed") || (lineA == "handed" && lineB == "listening"),
             QByteArray(lineA + " / " + lineB).constData());
    QProcess &winner = lineA == "listening" ? *a : *b;
    QProcess &loser = lineA == "listening" ? *b : *a;
    const QString loserArg = lineA == "listening" ? u"from b"_qs : u"from a"_qs;

    QVERIFY(loser.waitForFinished(HelperWaitMs));
    QCOMPARE(loser.exitCode(), 0);
    // The winner's next line carries the loser's argument resolved against m_cwd, e.g. "from b" as
    // the hex of m_cwd + "/from b".
    QCOMPARE(firstLine(winner),
             "message " + QFile::encodeName(m_cwd->path() + u'/' + loserArg).toHex());
    // Closing its standard input ends the listening helper's loop.
    winner.closeWriteChannel();
    QVERIFY(winner.waitForFinished(HelperWaitMs));
    QCOMPARE(winner.exitCode(), 0);
}

void TstSingleInstance::otherUserRejected_data()
{
    QTest::addColumn<bool>("openToAll");
    // The probe helper exits with 3 when it cannot connect and 4 when the listener drops it.
    QTest::addColumn<int>("probeExit");
    // As set up: the socket and its folder keep everyone else out.
    QTest::newRow("private socket") << false << 3;
    // With the file permissions opened, the peer's credentials still refuse it.
    QTest::newRow("socket opened to all") << true << 4;
}

void TstSingleInstance::otherUserRejected()
{
    QFETCH(bool, openToAll);
    QFETCH(int, probeExit);
    if (::geteuid() != 0 || QByteArray(SETPRIV_EXECUTABLE).isEmpty())
        QSKIP("running a client as another user needs root and setpriv; peerCredentials covers the check");

    SingleInstance running;
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    // The same client as this user is answered.
    auto own = startHelper({u"probe"_qs, m_socket});
    QVERIFY(finishes(*own));
    QCOMPARE(own->exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
    received.clear();

    if (openToAll) {
        // Opens the folder and the socket to everyone, so only the peer credential check can
        // refuse the other user, giving exit 4 rather than 3.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_socket).constData(), 0777), 0);
    }
    auto other = std::make_unique<QProcess>();
    other->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other->setWorkingDirectory(u"/"_qs);
    other->start(QStringLiteral(SETPRIV_EXECUTABLE),
                 {u"--reuid=%1"_qs.arg(NobodyUid), u"--regid=%1"_qs.arg(NobodyGid), u"--clear-groups"_qs,
                  QStringLiteral(HELPER_EXECUTABLE), u"probe"_qs, m_socket});
    QVERIFY(finishes(*other));
    QCOMPARE(other->exitCode(), probeExit);
    // Leaves the event loop time to emit a message that should never have been accepted.
    QTest::qWait(100);
    QCOMPARE(received.count(), 0);
    // Rejecting a peer does not stop the listener.
    QVERIFY(running.IsListening());
}

void TstSingleInstance::peerCredentials()
{
    int pair[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socketpair belong to this process, so the peer is the same user.
    QVERIFY(SingleInstance::PeerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);

    // Something that is not a local socket has no peer to trust.
    int pipeFds[2];
    QCOMPARE(::pipe(pipeFds), 0);
    QVERIFY(!SingleInstance::PeerIsSameUser(pipeFds[0]));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    QVERIFY(!SingleInstance::PeerIsSameUser(-1));
}

void TstSingleInstance::badPeersAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = entry("/fine");
    // A peer that sends nothing is dropped, which the test allows PeerTimeoutMs plus 3000 ms to
    // happen.
    QTest::newRow("silent peer") << QByteArray();
    QTest::newRow("half a header") << QByteArray("SWI");
    QTest::newRow("wrong magic") << QByteArray("XXXX") + header(good.size()).mid(4) + good;
    // A declared length of MaxMessageBytes + 1 is refused from the header alone.
    QTest::newRow("declared too long") << header(quint32(SingleInstance::MaxMessageBytes + 1)) + good;
    // The header promises 1000 bytes but only 9 follow, so the message can never finish.
    QTest::newRow("payload never completes") << header(1000) + good;
    QTest::newRow("relative path") << header(entry("rel").size()) + entry("rel");
    // The entry claims 50 bytes inside a 9-byte payload.
    QTest::newRow("entry longer than payload") << header(good.size()) + entry("/fine", 50);
    // header(4) leaves room for exactly one length field, declaring a name of zero bytes.
    QTest::newRow("empty entry") << header(4) + entry("");
    QTest::newRow("NUL in a name") << header(entry(QByteArray("/a\0b", 4)).size()) + entry(QByteArray("/a\0b", 4));
    // "more" follows a complete message and makes the whole thing invalid.
    QTest::newRow("bytes after the message") << header(good.size()) + good + "more";
    // Would decode to "/bad\uFFFD", a name no launch sends and another item's.
    QTest::newRow("name not valid UTF-8") << header(entry("/bad\xff").size()) + entry("/bad\xff");
}

void TstSingleInstance::decodeMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status"); // SingleInstance::Decoded::Status
    QTest::addColumn<QStringList>("paths");
    // For a Partial result, how many more bytes are needed at least.
    QTest::addColumn<int>("missing");
    using S = SingleInstance::Decoded::Status;
    // Each entry is 8 bytes: "/a b" is 4, and "/ü\n" is 4 because ü takes two bytes in UTF-8; two
    // is 16 bytes and whole is 24.
    const QByteArray two = entry("/a b") + entry("/\xc3\xbc\n");
    const QByteArray whole = header(two.size()) + two;

    // An empty buffer still needs the 8 header bytes.
    QTest::newRow("nothing yet") << QByteArray() << int(S::Partial) << QStringList() << 8;
    // Two of the four magic bytes match, so 8 - 2 = 6 are missing.
    QTest::newRow("start of the magic") << QByteArray("SW") << int(S::Partial) << QStringList() << 6;
    // A wrong byte within the magic makes the message invalid at once, without waiting for more.
    QTest::newRow("not the magic") << QByteArray("SX") << int(S::Invalid) << QStringList() << 0;
    // After the header, exactly the declared 16 payload bytes are missing.
    QTest::newRow("header only") << header(two.size()) << int(S::Partial) << QStringList() << int(two.size());
    QTest::newRow("one byte short") << whole.chopped(1) << int(S::Partial) << QStringList() << 1;
    QTest::newRow("whole") << whole << int(S::Complete) << QStringList{u"/a b"_qs, u"/\u00fc\n"_qs} << 0;
    QTest::newRow("bare reopen") << header(0) << int(S::Complete) << QStringList() << 0;
    QTest::newRow("a byte too many") << whole + 'x' << int(S::Invalid) << QStringList() << 0;
    // The overlong two-byte sequence makes the name invalid UTF-8.
    QTest::newRow("overlong UTF-8") << header(entry("/\xc0\xaf").size()) + entry("/\xc0\xaf") << int(S::Invalid)
                                    << QStringList() << 0;
}

void TstSingleInstance::decodeMessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QStringList, paths);
    QFETCH(int, missing);
    const SingleInstance::Decoded decoded = SingleInstance::DecodeMessage(bytes);
    QCOMPARE(int(decoded.status), status);
    QCOMPARE(decoded.paths, paths);
    if (decoded.status == SingleInstance::Decoded::Status::Partial)
        QCOMPARE(decoded.missing, qsizetype(missing));
    if (decoded.status == SingleInstance::Decoded::Status::Complete)
        QCOMPARE(SingleInstance::EncodeMessage(decoded.paths), bytes);
}

void TstSingleInstance::badPeersAreDropped()
{
    QFETCH(QByteArray, bytes);
    SingleInstance running;
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    QLocalSocket bad;
    bad.connectToServer(m_socket);
    QVERIFY(bad.waitForConnected(1000));
    bad.write(bytes);
    bad.flush();
    QByteArray answer;
    // Reading inside the loop collects every byte that arrives before the close, so any reply is
    // caught.
    QTRY_VERIFY_WITH_TIMEOUT((answer += bad.readAll(), bad.state() == QLocalSocket::UnconnectedState),
                             SingleInstance::PeerTimeoutMs + 3000);
    answer += bad.readAll();
    // A dropped peer never receives the "OK" a good launch gets.
    QVERIFY(answer.isEmpty());
    QCOMPARE(received.count(), 0);

    // The instance goes on answering well-formed launches.
    QLocalSocket good;
    good.connectToServer(m_socket);
    QVERIFY(good.waitForConnected(1000));
    good.write(SingleInstance::EncodeMessage({u"/still/here"_qs}));
    // A well-formed message is acknowledged with exactly the two bytes "OK".
    QTRY_COMPARE(good.bytesAvailable(), qint64(2));
    QCOMPARE(good.readAll(), QByteArray("OK"));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList{u"/still/here"_qs});
}

void TstSingleInstance::tooManyPeersAtOnce()
{
    SingleInstance running;
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    const auto send = [this](QLocalSocket &socket) {
        socket.connectToServer(m_socket);
        if (!socket.waitForConnected(1000))
            return false;
        socket.write(SingleInstance::EncodeMessage({u"/one/more"_qs}));
        socket.flush();
        return true;
    };

    // Launches that say nothing take every place.
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    // Opens MaxPeers connections that never write, filling every place.
    for (int i = 0; i < SingleInstance::MaxPeers; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(m_socket);
        QVERIFY(silent.back()->waitForConnected(1000));
    }
    // One more is closed unanswered, though its message is whole.
    QLocalSocket refused;
    QVERIFY(send(refused));
    // The extra connection is closed, allowing PeerTimeoutMs plus 3000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(refused.state(), QLocalSocket::UnconnectedState, SingleInstance::PeerTimeoutMs + 3000);
    QCOMPARE(refused.readAll(), QByteArray());
    QCOMPARE(received.count(), 0);

    // Once they have gone, their places are free again. Their ends reach the
    // instance through its event loop: until then a launch may still find
    // every place taken, and is tried again.
    silent.clear();
    bool answered = false;
    // Up to 50 tries, each with a fresh socket, until one gets "OK".
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        QLocalSocket taken;
        QVERIFY(send(taken));
        // Waits for either a reply or a close.
        QTRY_VERIFY(taken.bytesAvailable() >= 2 || taken.state() == QLocalSocket::UnconnectedState);
        answered = taken.readAll() == "OK";
    }
    QVERIFY(answered);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList{u"/one/more"_qs});
}

void TstSingleInstance::socketFolder_data()
{
    QTest::addColumn<QString>("runtimeSetup");
    QTest::addColumn<QString>("fallbackSetup");
    QTest::addColumn<QString>("expected"); // "runtime", "fallback" or "none"

    QTest::newRow("private runtime folder") << "private" << "absent" << "runtime";
    QTest::newRow("no runtime folder") << "unset" << "absent" << "fallback";
    QTest::newRow("runtime folder others may enter") << "open" << "absent" << "fallback";
    QTest::newRow("runtime folder is a link") << "link" << "absent" << "fallback";
    // A fallback folder of ours that is open to others is used after being set back to 0700, as
    // the mode check below requires.
    QTest::newRow("own fallback made private again") << "unset" << "open" << "fallback";
    QTest::newRow("fallback is a link") << "unset" << "link" << "none";
    QTest::newRow("fallback owned by someone else") << "unset" << "foreign" << "none";
}

void TstSingleInstance::socketFolder()
{
    QFETCH(QString, runtimeSetup);
    QFETCH(QString, fallbackSetup);
    QFETCH(QString, expected);
    if (fallbackSetup == u"foreign" && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");

    const QString base = m_dir->path();
    // m_cwd is set to 0700 below, so a planted link leads to a private folder of ours; a refusal
    // can only come from the link itself.
    const QString target = m_cwd->path(); // private, ours: what a planted link would lead to
    const QString runtime = base + u"/runtime"_qs;
    // The fallback is "stampwright-" plus the effective user id, inside base.
    const QString fallback = base + u"/stampwright-"_qs + QString::number(::geteuid());
    const auto enc = [](const QString &s) { return QFile::encodeName(s); };

    if (runtimeSetup == u"private" || runtimeSetup == u"open")
        QCOMPARE(::mkdir(enc(runtime).constData(), runtimeSetup == u"private" ? 0700 : 0755), 0);
    if (runtimeSetup == u"link")
        QCOMPARE(::symlink(enc(target).constData(), enc(runtime).constData()), 0);
    if (fallbackSetup == u"open" || fallbackSetup == u"foreign")
        QCOMPARE(::mkdir(enc(fallback).constData(), fallbackSetup == u"open" ? 0755 : 0700), 0);
    if (fallbackSetup == u"foreign")
        QCOMPARE(::chown(enc(fallback).constData(), NobodyUid, NobodyGid), 0);
    if (fallbackSetup == u"link")
        QCOMPARE(::symlink(enc(target).constData(), enc(fallback).constData()), 0);
    QCOMPARE(::chmod(enc(target).constData(), 0700), 0);

    // An empty runtime argument stands for an unset runtime folder.
    const QString folder = SingleInstance::SocketFolder(runtimeSetup == u"unset" ? QString() : runtime, base);
    if (expected == u"runtime")
        QCOMPARE(folder, runtime);
    else if (expected == u"none")
        QCOMPARE(folder, QString());
    else
        QCOMPARE(folder, fallback);

    if (!folder.isEmpty()) {
        struct stat st {};
        // lstat, so a link is not followed.
        QCOMPARE(::lstat(enc(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        // Whichever folder is chosen must be a real directory owned by this user with mode 0700.
        QCOMPARE(st.st_mode & 0777, 0700u);
    }
}

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
