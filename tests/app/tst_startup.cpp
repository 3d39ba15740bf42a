/*
 * Runs the built program as separate processes, offscreen, each test with a fresh temporary home,
 * config folder and runtime folder. It checks what a start leaves behind: a defaults file of
 * fifteen keys, written only when missing; a start that survives malformed preference files; a
 * second launch that hands its file to the running program and exits with 0; a start that takes
 * over after a dead program's leftover socket; and the manual and pictures in the Resources folder
 * beside the program. cleanup kills every process that start made. A lock file in the runtime
 * folder tells which program is the running instance.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Starts the real program, offscreen, with a private home.
class TstStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstStartWritesDefaultsSecondWritesNothing();
    void badPreferencesFileStillStarts_data();
    void badPreferencesFileStillStarts();
    void secondLaunchHandsOverAndEnds();
    void staleSocketDoesNotStopTheStart();
    void manualAndIconsBesideTheProgram();

private:
    QProcessEnvironment environment() const;
    QProcess *start(const QStringList &args = {});
    // The test expects the preferences under the private XDG_CONFIG_HOME that environment sets.
    QString prefsPath() const { return m_dir->filePath(QStringLiteral("home/.config/Brackenfold/stampwright.prefs")); }
    QString runtimeDir() const { return m_dir->filePath(QStringLiteral("run")); }
    bool instanceClaimed() const;

    // Replaced in init, so each test function gets a new home and runtime folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owned raw pointers, deleted in cleanup once each process is killed.
    QList<QProcess *> m_processes;
};

void TstStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("home/Documents"))));
    QVERIFY(QDir().mkpath(runtimeDir()));
    // Owner-only access, the mode an XDG runtime folder has.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstStartup::cleanup()
{
    // Kills every process a test started, including ones that have already ended, and waits up to
    // 5 seconds for each before deleting it. m_dir is reset afterwards, so the folders go away
    // only once no program uses them.
    for (QProcess *p : std::as_const(m_processes)) {
        p->kill();
        p->waitForFinished(5000);
        delete p;
    }
    m_processes.clear();
    m_dir.reset();
}

QProcessEnvironment TstStartup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The private HOME and XDG folders keep the real user's preferences and any running copy of
    // the program out of the test.
    env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With the offscreen platform and no WAYLAND_DISPLAY, the program needs no display server.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QProcess *TstStartup::start(const QStringList &args)
{
    auto *p = new QProcess;
    // Recorded before the start, so cleanup kills the process even when a check fails midway.
    m_processes.append(p);
    p->setProcessEnvironment(environment());
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QStringLiteral(STAMPWRIGHT_BINARY), args);
    return p;
}

static bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    // Polls the condition while processing events, until it holds or the time runs out, and
    // returns the last result.
    return QTest::qWaitFor(condition, ms);
}

// Whether a started program holds the lock that makes it the running
// instance; the kernel drops it when that program ends.
bool TstStartup::instanceClaimed() const
{
    const QByteArray path = QFile::encodeName(runtimeDir() + QStringLiteral("/stampwright.socket.lock"));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared, non-blocking flock fails with EWOULDBLOCK only when another descriptor holds an
    // exclusive lock. A missing file or any other failure counts as not held. A lock this call
    // does get is dropped again by close.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void TstStartup::firstStartWritesDefaultsSecondWritesNothing()
{
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    // Waits for all 15 lines, one per key, so a half-written file is never read.
    QVERIFY(waitFor([this] {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') == 15;
    }));
    QFile f(prefsPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QStringList keys;
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            keys.append(QString::fromUtf8(line.left(line.indexOf('='))));
    }
    QCOMPARE(keys, (QStringList {"X", "Y", "W", "H", "ColWidths", "ConfirmTouch", "Remove", "Save", "What", "How",
                                 "RandomHow", "Date", "Time", "Creation", "Modified"}));
    QCOMPARE(lines.at(0), QByteArray("X=-1"));
    QCOMPARE(lines.at(4), QByteArray("ColWidths=55%,25%,*"));
    f.close();
    // Killed, so the second start becomes the running instance itself rather than handing over to
    // this one.
    first->kill();
    first->waitForFinished();

    // Change a setting by hand; the next start leaves the file as it is.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Remove=False in the defaults becomes Remove=True, so the contents tell a rewritten file from
    // one that was left alone.
    QByteArray content = f.readAll().replace("Remove=False", "Remove=True");
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    // Taken before the second start, so a rewrite with the same bytes would still show up.
    const QDateTime before = QFileInfo(prefsPath()).lastModified();
    QProcess *second = start();
    QVERIFY(second->waitForStarted());
    // A later launch is answered from the running program's event loop, which
    // it enters after its start-up work: once the hand-over is done, so is
    // everything the second start would do to the file.
    QVERIFY(waitFor([this] { return instanceClaimed(); }));
    // third exits with 0 only after handing over to second, which shows that second has finished
    // its start-up work.
    QProcess *third = start();
    QVERIFY(third->waitForFinished(10000));
    QCOMPARE(third->exitCode(), 0);
    QCOMPARE(second->state(), QProcess::Running);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    QCOMPARE(QFileInfo(prefsPath()).lastModified(), before);
}

void TstStartup::badPreferencesFileStillStarts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // The length is given explicitly so the zero bytes stay in the array.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe=\x01\n\x80\x81\x00X=\x00\n", 14);
    QTest::newRow("5 MB line") << QByteArray(5 * 1024 * 1024, 'k') + "=v\nX=10\n";
    QTest::newRow("line without =") << QByteArray("X=10\nnonsense\nW=300\n");
    QTest::newRow("duplicate keys") << QByteArray("X=10\nX=20\nSave=True\nSave=False\n");
}

void TstStartup::badPreferencesFileStillStarts()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(QFileInfo(prefsPath()).absolutePath()));
    QFile f(prefsPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QProcess *p = start();
    QVERIFY(p->waitForStarted());
    // The socket shows the program is up. The 300 ms wait gives a crash while reading the file
    // time to show in the process state.
    QVERIFY(waitFor([this] { return QFileInfo::exists(runtimeDir() + QStringLiteral("/stampwright.socket")); }));
    QTest::qWait(300);
    QCOMPARE(p->state(), QProcess::Running);
    // The file exists, so start-up writes nothing into it.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte-for-byte equal: the start neither repairs nor rewrites the bad file.
    QVERIFY(f.readAll() == content);
}

void TstStartup::secondLaunchHandsOverAndEnds()
{
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    QVERIFY(waitFor([this] { return QFileInfo::exists(runtimeDir() + QStringLiteral("/stampwright.socket")); }));
    QFile file(m_dir->filePath(QStringLiteral("home/a file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A real, empty file under the private home, so the hand-over carries a path that exists.
    QProcess *second = start({file.fileName()});
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
}

void TstStartup::staleSocketDoesNotStopTheStart()
{
    // A program that died left its socket behind.
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    const QString socket = runtimeDir() + QStringLiteral("/stampwright.socket");
    QVERIFY(waitFor([&] { return QFileInfo::exists(socket); }));
    // Killed, so the socket stays on disk as a crash would leave it.
    first->kill();
    first->waitForFinished();
    QVERIFY(QFileInfo::exists(socket));

    QProcess *next = start();
    QVERIFY(next->waitForStarted());
    // The test waits on the lock, because the socket file already exists and so proves nothing.
    QVERIFY(waitFor([this] { return instanceClaimed(); }));
    // It is the running instance now: a later launch hands over to it.
    QProcess *later = start();
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(next->state(), QProcess::Running);
}

// Help opens Resources/help.pdf beside the program's folder, and the toolbar
// and dialogs load their pictures from the same folder.
void TstStartup::manualAndIconsBesideTheProgram()
{
    // Resources sits in the parent of the folder that holds the binary.
    const QString resources = QFileInfo(QStringLiteral(STAMPWRIGHT_BINARY)).absolutePath() + QStringLiteral("/../Resources/");
    QFile manual(resources + QStringLiteral("help.pdf"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QByteArray pdf = manual.readAll();
    // A PDF header and at least one page object, not just any non-empty file.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.contains("/Type /Page"));
    for (const char *icon : {"48.png", "32.png", "035.png", "002.png", "006.png", "078.png", "076.png", "058.png",
                             "113.png", "072.png", "121.png"}) {
        const QString name = QLatin1String(icon);
        // Size 0 also covers a missing file, since QFileInfo reports 0 for it.
        QVERIFY2(QFileInfo(resources + name).size() > 0, icon);
        // With the drawing for screens scaled to 200%.
        QVERIFY2(QFileInfo(resources + QString(name).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"))).size() > 0, icon);
    }
}

// The program under test runs in its own processes, so this test needs only a core application for
// its event loop.
QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
