/*
 * Tests how Globals saves and loads the item list: SaveFileName, SaveList, LoadList, FromMacRoman
 * and LongListQuestion. Items are made in one temporary folder, and ScopedDocumentsFolder points
 * the Documents folder into another, so the list file never touches the real one. Saving writes
 * each row's path as UTF-8, one per line and in row order, and asks the callback at 200 rows but
 * not at 199. It deletes the file when Save is off, when the list is empty or when the answer is
 * no, and leaves an old file whole when writing fails. Loading replaces the model's rows, accepts
 * LF, CR, CRLF, blanks and Mac OS Roman lines, and skips lines that name nothing listable. A file
 * it cannot read is reported through LoadResult.
 */
#include "tests/common/ScopedSeams.h"
#include "tests/itemlist/ItemFixture.h"

#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"
#include "itemlist/ListFile.h"
#include "platform/SpecialFolders.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>

using namespace ItemFixture;
using AddResult = ItemListModel::AddResult;

class TstListFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void saveFileName();
    void roundTrip();
    void readsLineEndingsAndBlanks_data();
    void readsLineEndingsAndBlanks();
    void macRomanLines();
    void longListAsksFirst_data();
    void longListAsksFirst();
    void nothingToSaveDeletesTheFile_data();
    void nothingToSaveDeletesTheFile();
    void createsDocumentsFolder();
    void failedWriteKeepsOldFile();
    void lineBreakInNameIsNotSaved();
    void loadingNeverReadsItems();
    void unreadableFileIsReported_data();
    void unreadableFileIsReported();

private:
    // Joins a name to the items folder; nothing is checked on disk.
    QString item(const QString &relative) const { return m_items.path() + u'/' + relative; }
    // This is the folder init hands to ScopedDocumentsFolder, so SaveFileName lies inside it.
    QString docs() const { return m_docs.path() + QStringLiteral("/Documents"); }
    QByteArray fileContent() const
    {
        QFile f(Globals::SaveFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Writes raw bytes as the list file, replacing earlier content, after making sure the
    // Documents folder exists.
    void writeListFile(const QByteArray &content) const
    {
        QDir().mkpath(docs());
        QFile f(Globals::SaveFileName());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    static QStringList paths(const ItemListModel &m)
    {
        QStringList list;
        for (int r = 0; r < m.rowCount(); ++r)
            list << m.PathOfRow(r);
        return list;
    }
    // Creates the files f0 up to f(files − 1) and adds a row for each.
    void fill(ItemListModel &m, int files);

    QTemporaryDir m_items;
    QTemporaryDir m_docs;
    // Kept optional so init can make a fresh redirection for each slot and cleanup can end it
    // before the next slot.
    std::optional<ScopedDocumentsFolder> m_docsFolder;
};

void TstListFile::init()
{
    QVERIFY(m_items.isValid() && m_docs.isValid());
    m_docsFolder.emplace(docs());
    QVERIFY(QDir().mkpath(docs()));
}

void TstListFile::cleanup()
{
    Globals::Touching = false;
    for (QTemporaryDir *d : {&m_items, &m_docs}) {
        QDir(d->path()).removeRecursively();
        QDir().mkpath(d->path());
    }
    // The redirection ends only after both folders are emptied and recreated.
    m_docsFolder.reset();
}

void TstListFile::fill(ItemListModel &m, int files)
{
    for (int i = 0; i < files; ++i) {
        const QString p = item(QStringLiteral("f%1").arg(i));
        MakeFile(p);
        m.AddItem(FolderItem(p));
    }
}

void TstListFile::saveFileName()
{
    // The file name is fixed and lies directly in the Documents folder.
    QCOMPARE(Globals::SaveFileName(), docs() + QStringLiteral("/Stampwright.items"));
}

void TstListFile::roundTrip()
{
    // The names cover non-ASCII text, leading and trailing blanks, a folder name ending in a
    // blank, and an item inside a listed folder.
    const QStringList names = {
        QStringLiteral("Folder"), QString::fromUtf8("Ünïcødé ✓ 日本.txt"), QStringLiteral("notes "),
        QStringLiteral(" lead"), QStringLiteral("dir /inside"), QStringLiteral("Folder/b.txt"),
    };
    QVERIFY(MakeDir(item(names[0])));
    for (const QString &n : names.mid(1))
        QVERIFY(MakeFile(item(n)));
    ItemListModel m;
    for (const QString &n : names)
        QCOMPARE(m.AddItem(FolderItem(item(n))), AddResult::Added);
    // With "Folder/b.txt" moved to the top, the saved file must follow row order, not any sort
    // order.
    m.MoveRowsTo({5}, 0); // an order of the user's own

    Globals::SaveList(m, true, [] { return true; });
    QByteArray expected;
    for (const QString &p : paths(m))
        expected += p.toUtf8() + '\n';
    QCOMPARE(fileContent(), expected);

    ItemListModel loaded;
    // This stale row must be gone after loading, since loading replaces the rows.
    QVERIFY(MakeFile(item(QStringLiteral("stale"))));
    loaded.AddItem(FolderItem(item(QStringLiteral("stale"))));
    Globals::LoadList(loaded, true);
    QCOMPARE(paths(loaded), paths(m));
    // After the move, Folder sits at row 1 and must come back as a folder.
    QVERIFY(loaded.IsFolder(paths(m).indexOf(item(QStringLiteral("Folder")))));
    // The rows come back whole, not just their paths.
    QCOMPARE(loaded.Name(1), QStringLiteral("Folder"));
    QCOMPARE(loaded.Location(1), m_items.path());
}

void TstListFile::readsLineEndingsAndBlanks_data()
{
    // Each row gives the file's bytes and the expected names, in order, relative to the items
    // folder.
    QTest::addColumn<QByteArray>("content"); // "@" stands for the items' folder
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("LF") << QByteArray("@/a\n@/b\n") << QStringList({"a", "b"});
    QTest::newRow("CR") << QByteArray("@/a\r@/b\r") << QStringList({"a", "b"});
    QTest::newRow("CRLF") << QByteArray("@/a\r\n@/b\r\n") << QStringList({"a", "b"});
    QTest::newRow("mixed") << QByteArray("@/a\r\n@/b\r@/c\n") << QStringList({"a", "b", "c"});
    QTest::newRow("last line without end") << QByteArray("@/a\n@/b") << QStringList({"a", "b"});
    QTest::newRow("single line without end") << QByteArray("@/c") << QStringList({"c"});
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // Lines holding only blanks or tabs are skipped, and so is the empty line after the final CR.
    QTest::newRow("empty and blank lines") << QByteArray("\n\n  \t\r\n@/a\n\r") << QStringList({"a"});
    // Blanks and tabs around a path are trimmed when the text as it stands names nothing.
    QTest::newRow("padded lines") << QByteArray("  @/a\t\n@/b  \r\n") << QStringList({"a", "b"});
    // A name ending in a blank is found as it stands, before any trimming.
    QTest::newRow("name ending in blank") << QByteArray("@/b \n@/b\n") << QStringList({"b ", "b"});
    // "Folder/" and "Folder" fold to one row, so the second line is a duplicate.
    QTest::newRow("folder with and without separator")
        << QByteArray("@/Folder/\n@/Folder\n@/a\n") << QStringList({"Folder", "a"});
    QTest::newRow("duplicates once") << QByteArray("@/a\n@/b\n@/a\n") << QStringList({"a", "b"});
    // "gone" does not exist and "a" is relative; both lines are skipped without stopping the load.
    QTest::newRow("missing and relative skipped") << QByteArray("@/gone\na\n@/c\n") << QStringList({"c"});
}

void TstListFile::readsLineEndingsAndBlanks()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    for (const char *n : {"a", "b", "b ", "c"})
        QVERIFY(MakeFile(item(QLatin1String(n))));
    QVERIFY(MakeDir(item(QStringLiteral("Folder"))));
    // Every "@" becomes the raw bytes of the items folder path.
    writeListFile(content.replace('@', QFile::encodeName(m_items.path())));
    ItemListModel m;
    Globals::LoadList(m, true);
    QStringList expectedPaths;
    for (const QString &n : expected)
        expectedPaths << item(n);
    QCOMPARE(paths(m), expectedPaths);
}

void TstListFile::macRomanLines()
{
    QCOMPARE(Globals::FromMacRoman("plain ASCII ~"), QStringLiteral("plain ASCII ~"));
    QCOMPARE(Globals::FromMacRoman("\x80\x8e\xa5\xdb\xde\xf0\xff"),
             QString::fromUtf8("Äé•€ﬁ\uF8FFˇ"));

    QVERIFY(MakeFile(item(QString::fromUtf8("Café.txt"))));
    QVERIFY(MakeFile(item(QString::fromUtf8("Ünï.txt"))));
    const QByteArray dir = QFile::encodeName(m_items.path());
    // One line in Mac OS Roman (as older lists were written), one in UTF-8.
    writeListFile(dir + "/Caf\x8e.txt\r" + dir + QString::fromUtf8("/Ünï.txt").toUtf8() + "\r");
    ItemListModel m;
    // Both lines name real items, so the choice between UTF-8 and Mac OS Roman is made line by
    // line.
    Globals::LoadList(m, true);
    QCOMPARE(paths(m), QStringList({item(QString::fromUtf8("Café.txt")), item(QString::fromUtf8("Ünï.txt"))}));
}

void TstListFile::longListAsksFirst_data()
{
    // Each row gives the number of rows, the callback's answer, whether it must be asked, and
    // whether a list file exists afterwards.
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("199 rows") << 199 << false << false << true;
    QTest::newRow("200 rows, yes") << 200 << true << true << true;
    // Declining leaves no list file at all, not even the old one written first.
    QTest::newRow("200 rows, no") << 200 << false << true << false;
}

void TstListFile::longListAsksFirst()
{
    QFETCH(int, rows);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    writeListFile("old\n");
    ItemListModel m;
    fill(m, rows);
    QCOMPARE(m.rowCount(), rows);
    bool wasAsked = false;
    Globals::SaveList(m, true, [&] { wasAsked = true; return answer; });
    QCOMPARE(wasAsked, asked);
    QCOMPARE(QFile::exists(Globals::SaveFileName()), saved);
    if (saved)
        QCOMPARE(fileContent().count('\n'), rows);
    QVERIFY(Globals::LongListQuestion().startsWith(QStringLiteral("Saving (and/or loading) the list")));
}

void TstListFile::nothingToSaveDeletesTheFile_data()
{
    QTest::addColumn<bool>("saveOn");
    QTest::addColumn<int>("rows");
    // With Save off, the file is deleted without asking, even though there are rows.
    QTest::newRow("Save off") << false << 3;
    QTest::newRow("empty list") << true << 0;
}

void TstListFile::nothingToSaveDeletesTheFile()
{
    QFETCH(bool, saveOn);
    QFETCH(int, rows);
    writeListFile("old\n");
    ItemListModel m;
    fill(m, rows);
    bool asked = false;
    Globals::SaveList(m, saveOn, [&] { asked = true; return true; });
    QVERIFY(!asked);
    QVERIFY(!QFile::exists(Globals::SaveFileName()));

    // With Save off the list is not read either.
    writeListFile(QFile::encodeName(item(QStringLiteral("f0"))) + '\n');
    MakeFile(item(QStringLiteral("f0")));
    ItemListModel loaded;
    fill(loaded, 1);
    Globals::LoadList(loaded, saveOn);
    // With Save on, f0 comes back as the one row. With Save off, the row filled in beforehand is
    // dropped and the list is left empty.
    QCOMPARE(loaded.rowCount(), saveOn ? 1 : 0);
}

void TstListFile::createsDocumentsFolder()
{
    // This folder lies two levels deep and does not exist yet; saving must create it.
    const QString missing = docs() + QStringLiteral("/not/yet");
    const ScopedDocumentsFolder folder(missing);
    ItemListModel m;
    fill(m, 2);
    // No callback is given; two rows are far below the point where one is asked.
    Globals::SaveList(m, true, {});
    QVERIFY(QFile::exists(missing + QStringLiteral("/Stampwright.items")));
    // fileContent follows SaveFileName, which now points into the new folder.
    QCOMPARE(fileContent().count('\n'), 2);
}

void TstListFile::failedWriteKeepsOldFile()
{
    // The file-size limit makes the write fail for any user, root included.
    const QByteArray old = QFile::encodeName(item(QStringLiteral("old item"))) + '\n';
    writeListFile(old);
    ItemListModel m;
    // Twenty long names make the list far longer than the 64-byte limit below.
    for (int i = 0; i < 20; ++i) {
        const QString p = item(QStringLiteral("a rather long name to pass the limit %1").arg(i));
        QVERIFY(MakeFile(p));
        m.AddItem(FolderItem(p));
    }
    rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file-size limit raises SIGXFSZ, which would end the process. Ignored, it makes
    // the write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Globals::SaveList(m, true, {});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // The earlier list survives byte for byte.
    QCOMPARE(fileContent(), old);
    // No half-written file is left beside it.
    QCOMPARE(QDir(docs()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({QStringLiteral("Stampwright.items")}));
    // Without the limit the same list is saved.
    Globals::SaveList(m, true, {});
    // With the normal limit back, the same model writes all twenty lines.
    QCOMPARE(fileContent().count('\n'), 20);
}

void TstListFile::lineBreakInNameIsNotSaved()
{
    // "a\nb" would come back as the lines "a" and "b", naming other items.
    QVERIFY(MakeFile(item(QStringLiteral("a\nb"))));
    QVERIFY(MakeFile(item(QStringLiteral("a"))));
    QVERIFY(MakeFile(item(QStringLiteral("c"))));
    ItemListModel m;
    // The name with a line break is a normal row; only saving leaves it out.
    QCOMPARE(m.AddItem(FolderItem(item(QStringLiteral("a\nb")))), AddResult::Added);
    QCOMPARE(m.AddItem(FolderItem(item(QStringLiteral("c")))), AddResult::Added);
    Globals::SaveList(m, true, {});
    // Only c's line is written.
    QCOMPARE(fileContent(), QFile::encodeName(item(QStringLiteral("c"))) + '\n');
    ItemListModel loaded;
    Globals::LoadList(loaded, true);
    QCOMPARE(paths(loaded), QStringList({item(QStringLiteral("c"))}));
}

void TstListFile::loadingNeverReadsItems()
{
    // Access times older than modification times: a read would move them.
    const QStringList names = {QStringLiteral("Folder"), QStringLiteral("a.txt"), QStringLiteral("b.png"),
                               QStringLiteral("control")};
    QVERIFY(MakeDir(item(names[0])));
    // The file inside Folder shows whether loading a folder row reads what the folder holds.
    QVERIFY(MakeFile(item(QStringLiteral("Folder/inner.txt")), 10));
    for (const QString &n : names.mid(1))
        QVERIFY(MakeFile(item(n), 10));
    for (const QString &n : names + QStringList{QStringLiteral("Folder/inner.txt")})
        QVERIFY(SetTimes(item(n), 1000000000, 1100000000));
    QFile control(item(QStringLiteral("control")));
    QVERIFY(control.open(QIODevice::ReadOnly));
    control.readAll();
    control.close();
    // If reading control left its access time unchanged, this file system records no reads and
    // nothing can be checked.
    if (AccessTime(item(QStringLiteral("control"))) == qint64(1000000000) * 1000000000)
        QSKIP("this file system does not record access times");

    ItemListModel m;
    // Only Folder, a.txt and b.png are listed; control serves only the check above.
    for (const QString &n : names.mid(0, 3))
        m.AddItem(FolderItem(item(n)));
    Globals::SaveList(m, true, {});
    ItemListModel loaded;
    Globals::LoadList(loaded, true);
    QCOMPARE(loaded.rowCount(), 3);
    // The sweep for vanished items keeps all three rows, and it too must not read them.
    RemoveItemsNonExist(loaded);
    QCOMPARE(loaded.rowCount(), 3);
    for (const QString &n : names.mid(0, 3) + QStringList{QStringLiteral("Folder/inner.txt")})
        QCOMPARE(AccessTime(item(n)), qint64(1000000000) * 1000000000);
}

void TstListFile::unreadableFileIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("reason"); // a part of the reason given
    QTest::addColumn<int>("rows");
    // Each row gives what to put at the list file's path, whether LoadList must report it
    // unreadable, a text the reason must contain, and the rows left.
    QTest::newRow("readable") << "file" << false << "" << 1;
    QTest::newRow("missing: an empty list, not an error") << "missing" << false << "" << 0;
    QTest::newRow("a folder in its place") << "folder" << true << "it is a folder" << 0;
    QTest::newRow("a pipe in its place, not waited on") << "pipe" << true << "not a regular file" << 0;
    QTest::newRow("a link to nowhere") << "dangling link" << true << "" << 0;
    // Reading the process's memory from address 0 fails with an I/O error.
    QTest::newRow("read error") << "read error" << true << "" << 0;
}

void TstListFile::unreadableFileIsReported()
{
    QFETCH(QString, kind);
    QFETCH(bool, unreadable);
    QFETCH(QString, reason);
    QFETCH(int, rows);
    // "kept" is the one row added before loading; the rows count shows whether it survived.
    const QString kept = item(QStringLiteral("kept"));
    QVERIFY(MakeFile(kept));
    // Encoded bytes of the list file's path for the raw POSIX calls below.
    const QByteArray listFile = QFile::encodeName(Globals::SaveFileName());
    if (kind == u"file")
        writeListFile(QFile::encodeName(kept) + '\n');
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(Globals::SaveFileName()));
    else if (kind == u"pipe")
        QVERIFY(::mkfifo(listFile.constData(), 0600) == 0);
    else if (kind == u"dangling link")
        QVERIFY(::symlink("nowhere", listFile.constData()) == 0);
    else if (kind == u"read error")
        QVERIFY(::symlink("/proc/self/mem", listFile.constData()) == 0);

    ItemListModel m;
    m.AddItem(FolderItem(kept));
    const Globals::LoadResult result = Globals::LoadList(m, true);
    QCOMPARE(result.unreadable, unreadable);
    // The reason is empty exactly when the file could be read.
    QCOMPARE(result.reason.isEmpty(), !unreadable);
    // An empty expected part is contained in any text, so rows without a reason check only the
    // flag.
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    QCOMPARE(m.rowCount(), rows);

    // With Save off the file is not looked at.
    QVERIFY(!Globals::LoadList(m, false).unreadable);
}

QTEST_GUILESS_MAIN(TstListFile)
#include "tst_listfile.moc"
