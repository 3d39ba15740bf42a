/*
 * Checks the desktop calls OpenItem, DoHelp and OpenUrl, and the address builders, against an
 * opener seam. init installs a ScopedOpener whose lambda records every URL it is handed and
 * answers with m_openerAnswer. Each test can then check both the call's result and the exact URLs
 * that reached the opener. Every test function gets a fresh temporary folder for the files,
 * folders and links its rows build. For DoHelp, ScopedResourcesFolder points the manual lookup
 * into that folder.
 */
#include "tests/common/ScopedDesktopSeams.h"
#include "desktop/Integration.h"
#include "platform/SpecialFolders.h"
#include "desktop/Launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include <unistd.h>

class TstIntegration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openItemHandsOverTheItemItself_data();
    void openItemHandsOverTheItemItself();
    void openItemSkipsMissing();
    void doHelp_data();
    void doHelp();
    void addressForms_data();
    void addressForms();
    void invalidAddressesAreNotHandedOver();

private:
    // Recreated in init for every test function, so no case sees another's files; cleanup deletes
    // it with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QUrl> m_opened;
    // What the recorded opener reports back; a row sets it to false to model an opener that cannot
    // open anything.
    bool m_openerAnswer = true;
    std::optional<ScopedOpener> m_opener;
};

void TstIntegration::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_opened.clear();
    m_openerAnswer = true;
    // Every URL the code under test passes on lands in m_opened, and this return value is what
    // that code receives as the opener's success.
    m_opener.emplace([this](const QUrl &url) {
        m_opened << url;
        return m_openerAnswer;
    });
}

void TstIntegration::cleanup()
{
    m_opener.reset();
    m_dir.reset();
}

void TstIntegration::openItemHandsOverTheItemItself_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("openerAnswer");
    // Each row names a file the URL must carry as data: here '#' and '?' would start a fragment
    // and a query, and "%20" would read as an escaped blank if the name were not encoded.
    QTest::newRow("file with URL characters") << u"file"_qs << u"a b#?%20.txt"_qs << true;
    QTest::newRow("name like an option") << u"file"_qs << u"-rf"_qs << true;
    QTest::newRow("line break in the name") << u"file"_qs << u"two\nlines"_qs << true;
    QTest::newRow("folder") << u"folder"_qs << u"Folder"_qs << true;
    // The link called "link" points at target.txt; the expected URL is the link's own path, so
    // OpenItem must not resolve it.
    QTest::newRow("link, not its target") << u"link"_qs << u"link"_qs << true;
    // The target "missing" never exists, yet one URL is still expected: the item is judged by the
    // link entry itself, not by where it leads.
    QTest::newRow("dangling link") << u"dangling"_qs << u"dangling"_qs << true;
    // The item exists and is handed over once, but OpenItem returns the opener's false.
    QTest::newRow("opener fails") << u"file"_qs << u"f"_qs << false;
}

void TstIntegration::openItemHandsOverTheItemItself()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, openerAnswer);
    m_openerAnswer = openerAnswer;
    const QString path = m_dir->filePath(name);
    if (kind == u"file") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"link") {
        QFile target(m_dir->filePath(u"target.txt"_qs));
        QVERIFY(target.open(QIODevice::WriteOnly));
        // A relative link target is resolved beside the link, so this points at the target.txt
        // made just above.
        QCOMPARE(::symlink("target.txt", QFile::encodeName(path).constData()), 0);
    } else {
        QCOMPARE(::symlink("missing", QFile::encodeName(path).constData()), 0);
    }

    // OpenItem returns whatever the opener answered, and exactly one URL is passed per call.
    QCOMPARE(SupMisc::OpenItem(path), openerAnswer);
    QCOMPARE(m_opened.size(), 1);
    // A file URL: the whole name is data, never an option or shell text.
    QCOMPARE(m_opened.first().scheme(), u"file"_qs);
    QCOMPARE(m_opened.first().toLocalFile(), path);
}

void TstIntegration::openItemSkipsMissing()
{
    // A missing item, a relative name and an empty string each return false before the opener is
    // ever called, as the final check shows.
    QVERIFY(!SupMisc::OpenItem(m_dir->filePath(u"gone"_qs)));
    QVERIFY(!SupMisc::OpenItem(u"relative.txt"_qs));
    QVERIFY(!SupMisc::OpenItem(QString()));
    QVERIFY(m_opened.isEmpty());
}

void TstIntegration::doHelp_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("openerAnswer");
    QTest::addColumn<Globals::HelpOutcome>("outcome");
    QTest::addColumn<QString>("text");
    QTest::newRow("manual present") << u"present"_qs << true << Globals::HelpOutcome::Opened << QString();
    QTest::newRow("no viewer starts") << u"present"_qs << false << Globals::HelpOutcome::Failed
                                      << u"Unable to open the user manual."_qs;
    QTest::newRow("manual missing") << u"missing"_qs << true << Globals::HelpOutcome::Missing
                                    << u"User manual was not found, it is missing."_qs;
    QTest::newRow("a folder in its place") << u"folder"_qs << true << Globals::HelpOutcome::Missing
                                           << u"User manual was not found, it is missing."_qs;
    // The Resources folder itself is never created, and this gives Failed with the generic text,
    // not Missing.
    QTest::newRow("resources folder missing") << u"no resources"_qs << true << Globals::HelpOutcome::Failed
                                              << u"Unable to open the user manual."_qs;
}

void TstIntegration::doHelp()
{
    QFETCH(QString, setup);
    QFETCH(bool, openerAnswer);
    QFETCH(Globals::HelpOutcome, outcome);
    QFETCH(QString, text);
    m_openerAnswer = openerAnswer;
    const QString resources = m_dir->filePath(u"Resources"_qs);
    // The manual is expected at Resources/help.pdf; for "folder" a directory takes that name,
    // which still counts as Missing.
    const QString manual = resources + u"/help.pdf"_qs;
    if (setup != u"no resources")
        QVERIFY(QDir().mkpath(resources));
    if (setup == u"present") {
        QFile f(manual);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    if (setup == u"folder")
        QVERIFY(QDir().mkpath(manual));
    // The scope object makes DoHelp look in this temporary Resources folder, as the URL expected
    // below shows.
    const ScopedResourcesFolder folder(resources);

    QCOMPARE(Globals::DoHelp(), outcome);
    QCOMPARE(Globals::HelpOutcomeText(outcome), text);
    // Only a present manual reaches the opener; every other setup must leave m_opened empty.
    if (setup == u"present")
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
    else
        QVERIFY(m_opened.isEmpty());
}

void TstIntegration::addressForms_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare web address") << Launcher::WebAddressUrl(u"www.example.org"_qs)
                                      << u"https://www.example.org"_qs;
    QTest::newRow("bare address with a path") << Launcher::WebAddressUrl(u" example.org/stampwright "_qs)
                                              << u"https://example.org/stampwright"_qs;
    // An address that already has a scheme keeps it; "http" is not changed to "https".
    QTest::newRow("scheme kept") << Launcher::WebAddressUrl(u"http://example.org/a"_qs)
                                 << u"http://example.org/a"_qs;
    QTest::newRow("mail") << Launcher::MailtoUrl(u"support@example.org"_qs) << u"mailto:support@example.org"_qs;
}

void TstIntegration::addressForms()
{
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    QVERIFY(url.isValid());
    QCOMPARE(url.toString(), expected);
    // OpenUrl passes the URL on unchanged, and once.
    QVERIFY(Launcher::OpenUrl(url));
    QCOMPARE(m_opened, QList<QUrl>{url});
}

void TstIntegration::invalidAddressesAreNotHandedOver()
{
    // An empty QUrl, and the URL made from an address of blanks only, are both refused without
    // reaching the opener.
    QVERIFY(!Launcher::OpenUrl(QUrl()));
    QVERIFY(!Launcher::OpenUrl(Launcher::WebAddressUrl(u"   "_qs)));
    QVERIFY(m_opened.isEmpty());
}

QTEST_GUILESS_MAIN(TstIntegration)
#include "tst_integration.moc"
