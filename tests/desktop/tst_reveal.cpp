/*
 * Checks how items are revealed through a file manager's org.freedesktop.FileManager1 service on
 * D-Bus. initTestCase starts a private dbus-daemon with no service files and points
 * DBUS_SESSION_BUS_ADDRESS at it, so the name is owned only while a test runs the
 * FAKE_FILE_MANAGER program. That program prints one line per ShowItems call, which takeCalls
 * reads back to check the exact URI sent. The ScopedOpener seam records what is opened instead, so
 * the fallback that opens the parent folder can be checked when the service is absent or replies
 * with an error. cleanup kills the program and waits for its name to leave the bus.
 */
#include "tests/common/ScopedDesktopSeams.h"
#include "desktop/Integration.h"
#include "desktop/Reveal.h"
#include "desktop/Launcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include <unistd.h>

class TstReveal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void revealsThroughFileManager_data();
    void revealsThroughFileManager();
    void nothingRevealedForMissingItems();
    void fallbackOpensParentFolder_data();
    void fallbackOpensParentFolder();

private:
    // Starts the file manager program, failing every call when asked, and returns only after it
    // reports owning the name.
    void startFileManager(bool failing);
    QStringList takeCalls();
    QString make(const QString &kind, const QString &name);

    // Holds the bus configuration and the bus socket for the whole test case.
    QTemporaryDir m_busDir;
    QProcess m_bus;
    // Null unless the current test started a file manager; cleanup and takeCalls both test for it.
    std::unique_ptr<QProcess> m_fileManager;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QUrl> m_opened;
    std::optional<ScopedOpener> m_opener;
    bool m_openerAnswer = true;
};

void TstReveal::initTestCase()
{
    // A bus of our own, without service files: only what a test starts is on it.
    QVERIFY(m_busDir.isValid());
    const QString config = m_busDir.filePath(u"bus.conf"_qs);
    QFile conf(config);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=" + QFile::encodeName(m_busDir.path()) + "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n");
    conf.close();
    m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon as this child process so cleanupTestCase can stop it;
    // --print-address=1 writes the bus address to standard output, read just below.
    m_bus.start(QStringLiteral(DBUS_DAEMON), {u"--config-file="_qs + config, u"--nofork"_qs, u"--print-address=1"_qs});
    QVERIFY(m_bus.waitForStarted());
    // Waits for a whole line, since the address may arrive in pieces.
    while (!m_bus.canReadLine())
        QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Set before sessionBus() is first used, so this process and the child processes it starts,
    // which inherit the environment, all use the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TstReveal::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TstReveal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_opened.clear();
    m_openerAnswer = true;
    m_opener.emplace([this](const QUrl &url) {
        m_opened << url;
        return m_openerAnswer;
    });
}

void TstReveal::cleanup()
{
    m_opener.reset();
    // Killed rather than asked to quit; waitForFinished reaps it before the process object goes.
    if (m_fileManager) {
        m_fileManager->kill();
        m_fileManager->waitForFinished();
        m_fileManager.reset();
        // The name leaves the bus with its owner.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            u"org.freedesktop.FileManager1"_qs));
    }
    m_dir.reset();
}

void TstReveal::startFileManager(bool failing)
{
    m_fileManager = std::make_unique<QProcess>();
    m_fileManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_fileManager->start(QStringLiteral(FAKE_FILE_MANAGER), failing ? QStringList{u"fail"_qs} : QStringList{});
    QVERIFY(m_fileManager->waitForStarted());
    while (!m_fileManager->canReadLine())
        QVERIFY(m_fileManager->waitForReadyRead(10000));
    // Anything but exactly "ready" means the name was not registered; the program exits without
    // printing it when registration fails.
    QCOMPARE(m_fileManager->readLine(), QByteArray("ready\n"));
}

// The ShowItems calls the stand-in has seen since the last look, one entry per call.
QStringList TstReveal::takeCalls()
{
    QStringList calls;
    if (!m_fileManager)
        return calls;
    // Gives the program up to 200 ms to print a call that may still be in flight; if nothing
    // arrives the result is empty.
    m_fileManager->waitForReadyRead(200);
    while (m_fileManager->canReadLine())
        calls << QString::fromUtf8(m_fileManager->readLine().chopped(1));
    return calls;
}

QString TstReveal::make(const QString &kind, const QString &name)
{
    const QString path = m_dir->filePath(name);
    const QByteArray native = QFile::encodeName(path);
    // Nothing here is verified and an unknown kind creates nothing; only the path is returned.
    if (kind == u"file") {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    } else if (kind == u"folder") {
        QDir().mkpath(path);
    } else if (kind == u"link to folder") {
        // Link targets are relative, so they resolve in the link's own folder: "target folder"
        // lands in m_dir beside a top-level link.
        QDir().mkpath(m_dir->filePath(u"target folder"_qs));
        ::symlink("target folder", native.constData());
    } else if (kind == u"dangling link") {
        ::symlink("nowhere", native.constData());
    }
    return path;
}

void TstReveal::revealsThroughFileManager_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("file with blanks") << u"file"_qs << u"a b.txt"_qs;
    QTest::newRow("URL characters") << u"file"_qs << u"x#1 %41 ?y=2&z.txt"_qs;
    QTest::newRow("line break and non-ASCII") << u"file"_qs << u"Grüße\n✓ 日本"_qs;
    QTest::newRow("leading dash") << u"file"_qs << u"-rf"_qs;
    QTest::newRow("folder") << u"folder"_qs << u"Some Folder"_qs;
    // The URI must name the link itself, not the folder it points to.
    QTest::newRow("link to a folder, revealed as itself") << u"link to folder"_qs << u"shortcut"_qs;
    QTest::newRow("dangling link") << u"dangling link"_qs << u"broken"_qs;
}

void TstReveal::revealsThroughFileManager()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    startFileManager(false);
    const QString path = make(kind, name);

    QVERIFY(SupMisc::RevealItem(path));
    const QStringList calls = takeCalls();
    QCOMPARE(calls.size(), 1);
    // Exactly two tab-separated parts means exactly one URI was sent in the call.
    const QStringList parts = calls.first().split(u'\t');
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(0), u"ShowItems"_qs);
    // StrictMode fails on raw blanks or line breaks, so a match here also shows the name was
    // percent-encoded.
    QCOMPARE(QUrl(parts.at(1), QUrl::StrictMode).toLocalFile(), path);
    QVERIFY(!parts.at(1).contains(u' ') && !parts.at(1).contains(u'\n'));
    // With the service answering, the opener fallback is never used.
    QVERIFY(m_opened.isEmpty());

    // Given with a final separator, a folder is still named as the item itself.
    if (kind == u"folder") {
        QVERIFY(SupMisc::ShowFolderInFinder(path + u'/'));
        // Same single URI as before: the trailing slash changes nothing.
        QCOMPARE(takeCalls(), QStringList{calls.first()});
    }
}

void TstReveal::nothingRevealedForMissingItems()
{
    startFileManager(false);
    const QString gone = m_dir->filePath(u"gone"_qs);
    // Missing, relative and empty names are each refused before any D-Bus call or opener call, as
    // the last two checks show.
    QVERIFY(!SupMisc::ShowFileInFinder(gone));
    QVERIFY(!SupMisc::RevealItem(gone));
    QVERIFY(!SupMisc::ShowFileInFinder(u"relative/name"_qs));
    QVERIFY(!SupMisc::ShowFolderInFinder(u"relative"_qs));
    QVERIFY(!SupMisc::ShowFolderInFinder(QString()));
    QCOMPARE(takeCalls(), QStringList());
    QVERIFY(m_opened.isEmpty());
}

void TstReveal::fallbackOpensParentFolder_data()
{
    // "absent" starts no file manager, so the name has no owner on the private bus.
    QTest::addColumn<QString>("service"); // "absent" or "failing"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("openerAnswer");
    QTest::newRow("no service, file") << u"absent"_qs << u"file"_qs << true;
    QTest::newRow("no service, folder") << u"absent"_qs << u"folder"_qs << true;
    QTest::newRow("no service, opener fails") << u"absent"_qs << u"file"_qs << false;
    QTest::newRow("service refuses, file") << u"failing"_qs << u"file"_qs << true;
    QTest::newRow("service refuses, link") << u"failing"_qs << u"dangling link"_qs << true;
}

void TstReveal::fallbackOpensParentFolder()
{
    QFETCH(QString, service);
    QFETCH(QString, kind);
    QFETCH(bool, openerAnswer);
    if (service == u"failing")
        startFileManager(true);
    m_openerAnswer = openerAnswer;
    QVERIFY(QDir().mkpath(m_dir->filePath(u"inner dir"_qs)));
    // The item sits in "inner dir", whose path is what the fallback must open.
    const QString path = make(kind, u"inner dir/item #1"_qs);

    // The result follows the opener's answer, even after the service refused the call.
    QCOMPARE(SupMisc::RevealItem(path), openerAnswer);
    // Exactly one URL is opened, the parent folder, not the item itself.
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(m_opened.first().isLocalFile());
    QCOMPARE(m_opened.first().toLocalFile(), m_dir->filePath(u"inner dir"_qs));
    if (service == u"failing")
        QCOMPARE(takeCalls().size(), 1);

    // The root has no folder above it: it is opened itself.
    m_opened.clear();
    QCOMPARE(SupMisc::ShowFolderInFinder(u"/"_qs), openerAnswer);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(u"/"_qs)});
}

QTEST_GUILESS_MAIN(TstReveal)
#include "tst_reveal.moc"
