/*
 * Exercises ItemListModel through Qt Test slots. Each slot builds a fresh model over real files,
 * folders, links and special items that the ItemFixture helpers create in one temporary folder.
 * The slots cover adding, with its Added, Duplicate, Refused and NotListable outcomes, and
 * removing by row list, by selection or by vanished item. They also cover the marker that takes a
 * row out of the path index, sorting, moving, row identities and deferred dataChanged signals.
 * Many checks test the hidden path index indirectly: they add an item again and expect Added when
 * the index has dropped it, or Duplicate when it still holds it. init fixes the locale and cleanup
 * resets shared state, so slot order does not matter.
 */
#include "tests/common/ScopedSeams.h"
#include "tests/itemlist/ItemFixture.h"

#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"

#include <QItemSelectionModel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ItemFixture;
using AddResult = ItemListModel::AddResult;

// Qt Test calls init before and cleanup after every private slot, and feeds each row of a "_data"
// slot to the slot of the same name.
class TstItemListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void headers();
    void addBuildsRow_data();
    void addBuildsRow();
    void itemsDirectlyInRoot();
    void duplicateRule();
    void refusedWhileTouching();
    void notListable_data();
    void notListable();
    void longPath();
    void removeSelectedRows();
    void removeNothing();
    void removeRowsOutOfRange_data();
    void removeRowsOutOfRange();
    void removeNonExistent();
    void markerLeavesTheIndex();
    void sortByLocationAndName();
    void sortKeepsEqualKeysInOrder();
    void moveRows();
    void identityFollowsTheRow();
    void deferredChangesComeInOneSignal();
    void countText_data();
    void countText();
    void iconKeysWithoutReadingItems();

private:
    // Joins a name to the temporary folder. It only builds the text; nothing is checked on disk.
    QString at(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    // Lists the rows' paths from top to bottom, the form most order checks compare against.
    QStringList paths(const ItemListModel &m) const
    {
        QStringList list;
        for (int r = 0; r < m.rowCount(); ++r)
            list << m.PathOfRow(r);
        return list;
    }
    // Rows for five new files a to e, in that order; their paths.
    QStringList addFiveFiles(ItemListModel &m) const
    {
        QStringList p;
        for (const char *name : {"a", "b", "c", "d", "e"}) {
            p << at(QLatin1String(name));
            // A file that cannot be made gets no row, but its path is still returned, so callers
            // compare rowCount with 5 to notice.
            if (MakeFile(p.last()))
                m.AddItem(FolderItem(p.last()));
        }
        return p;
    }
    // One temporary folder serves every slot. cleanup empties and recreates it instead of
    // replacing it, so at() keeps giving the same base path.
    QTemporaryDir m_dir;
};

void TstItemListModel::init()
{
    QVERIFY(m_dir.isValid());
    // With US English as the default, QLocale().toString groups thousands with a comma, which the
    // size tooltip in addBuildsRow and the texts in countText expect, e.g. 1234 becomes "1,234".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TstItemListModel::cleanup()
{
    // A slot that fails midway could leave Touching set, and every later AddItem would then return
    // Refused.
    Globals::Touching = false;
    // The relative-path case in notListable makes m_dir the current folder. Moving back to the
    // root keeps later relative paths from resolving there.
    QDir::setCurrent(QDir::rootPath());
    // QDir cannot name a file whose name is not valid UTF-8.
    ::unlink(QByteArray(QFile::encodeName(m_dir.path()) + "/bad\xff.txt").constData());
    QDir(m_dir.path()).removeRecursively();
    // Recreated at once, so the next slot's MakeFile and MakeDir calls have a folder to work in.
    QDir().mkpath(m_dir.path());
}

void TstItemListModel::headers()
{
    ItemListModel m;
    // Column 0 is the name and column 1 the location; the data and tooltip checks below rely on
    // this layout.
    QCOMPARE(m.columnCount(), 2);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Location"));
}

void TstItemListModel::addBuildsRow_data()
{
    // Each row gives the kind of item to create, its path relative to m_dir, and whether the model
    // must report it as a folder.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("folder");

    QTest::newRow("file") << "file" << "Docs/Report.pdf" << false;
    QTest::newRow("folder") << "folder" << "Docs/Sub" << true;
    QTest::newRow("name ending in blank") << "file" << "Docs/notes " << false;
    // Despite its label this is a file, placed inside the folder "Docs ", so the expected Location
    // ends in a blank that must survive.
    QTest::newRow("folder ending in blank") << "file" << "Docs /x" << false;
    QTest::newRow("name with newline") << "file" << "Docs/a\nb" << false;
    QTest::newRow("non-ASCII name") << "file" << QString::fromUtf8("Docs/Ünïcødé ✓.txt") << false;
    // A link is an item of its own, also when it points at a folder or nowhere.
    QTest::newRow("link to folder") << "link-folder" << "Docs/link" << false;
    QTest::newRow("dangling link") << "link-none" << "Docs/dangling" << false;
}

void TstItemListModel::addBuildsRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, relative);
    QFETCH(bool, folder);
    const QString path = at(relative);
    // Everything before the last slash is the expected Location; for "Docs/Report.pdf" that is
    // m_dir plus "/Docs".
    const QString parent = path.left(path.lastIndexOf(u'/'));
    // For "Docs /x" this makes the folder "Docs " that the file needs. For the top-level kinds it
    // is simply m_dir/Docs.
    QVERIFY(MakeDir(parent));
    if (kind == QLatin1String("file"))
        QVERIFY(MakeFile(path, 1234));
    else if (kind == QLatin1String("folder"))
        QVERIFY(MakeDir(path));
    else if (kind == QLatin1String("link-folder"))
        QVERIFY(MakeDir(at(QStringLiteral("Target"))) && MakeSymLink(at(QStringLiteral("Target")), path));
    else if (kind == QLatin1String("link-none"))
        QVERIFY(MakeSymLink(at(QStringLiteral("nowhere")), path));

    ItemListModel m;
    // Each accepted AddItem must announce exactly one inserted row.
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    const FolderItem item(path);
    QCOMPARE(m.AddItem(item), AddResult::Added);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(m.rowCount(), 1);
    // The name is the text after the last slash, kept as it stands: "notes " keeps its blank and
    // "a\nb" keeps its newline.
    QCOMPARE(m.Name(0), relative.mid(relative.lastIndexOf(u'/') + 1));
    QCOMPARE(m.Location(0), parent);
    QCOMPARE(m.PathOfRow(0), path);
    QCOMPARE(m.IsFolder(0), folder);
    QCOMPARE(m.data(m.index(0, 0)).toString(), m.Name(0));
    QCOMPARE(m.data(m.index(0, 1)).toString(), parent);
    QCOMPARE(m.data(m.index(0, 0), ItemListModel::PathRole).toString(), path);

    // Only the Location column has a tooltip. It holds the parent folder and, for anything that is
    // not a folder, a second line with the size in bytes.
    const QString tip = m.data(m.index(0, 1), Qt::ToolTipRole).toString();
    if (folder)
        QCOMPARE(tip, parent);
    else
        QCOMPARE(tip, parent + u'\n' + QLocale().toString(item.Length()) + QStringLiteral(" Bytes"));
    if (kind == QLatin1String("file"))
        QVERIFY(tip.endsWith(QStringLiteral("\n1,234 Bytes")));
    // The Name column gives no tooltip at all, not even an empty one.
    QVERIFY(!m.data(m.index(0, 0), Qt::ToolTipRole).isValid());
    // The path read back from the row still names the same item on disk.
    QVERIFY(FolderItem(m.PathOfRow(0)).Exists());
}

void TstItemListModel::itemsDirectlyInRoot()
{
    // The root plays a volume whose name is empty.
    ItemListModel m;
    // The root gives a row whose name and location are both empty, while its path stays "/".
    QCOMPARE(m.AddItem(FolderItem(QStringLiteral("/"))), AddResult::Added);
    QCOMPARE(m.Name(0), QString());
    QCOMPARE(m.Location(0), QString());
    QCOMPARE(m.PathOfRow(0), QStringLiteral("/"));
    // "/tmp/" is kept without its final slash. Its parent is the root, so Location is empty, and
    // as a folder its tooltip is that empty location.
    QCOMPARE(m.AddItem(FolderItem(QStringLiteral("/tmp/"))), AddResult::Added);
    QCOMPARE(m.Name(1), QStringLiteral("tmp"));
    QCOMPARE(m.Location(1), QString());
    QCOMPARE(m.PathOfRow(1), QStringLiteral("/tmp"));
    QCOMPARE(m.data(m.index(1, 1), Qt::ToolTipRole).toString(), QString());
    // Both repeats count as duplicates, because "/tmp/" and "/tmp" reduce to the same stored path.
    QCOMPARE(m.AddItem(FolderItem(QStringLiteral("/"))), AddResult::Duplicate);
    QCOMPARE(m.AddItem(FolderItem(QStringLiteral("/tmp"))), AddResult::Duplicate);
}

void TstItemListModel::duplicateRule()
{
    // Final and doubled slashes are folded before paths are compared. So "Docs/", "Docs" and
    // "Docs//" name one row, and "//a.txt" matches "a.txt" in the same folder.
    QVERIFY(MakeDir(at(QStringLiteral("Docs"))));
    QVERIFY(MakeFile(at(QStringLiteral("a.txt"))));
    QVERIFY(MakeFile(at(QStringLiteral("A.txt"))));
    ItemListModel m;
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("Docs/")))), AddResult::Added);
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("Docs")))), AddResult::Duplicate);
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("Docs//")))), AddResult::Duplicate);
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("a.txt")))), AddResult::Added);
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("a.txt")))), AddResult::Duplicate);
    QCOMPARE(m.AddItem(FolderItem(m_dir.path() + QStringLiteral("//a.txt"))), AddResult::Duplicate);
    // Names that differ in letter case are two items on this file system.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("A.txt")))), AddResult::Added);
    // The three rows are Docs, a.txt and A.txt.
    QCOMPARE(m.rowCount(), 3);
    QVERIFY(m.Contains(at(QStringLiteral("Docs/"))));
    QVERIFY(m.Contains(at(QStringLiteral("Docs"))));
    // Contains folds slashes the same way but matches letter case exactly.
    QVERIFY(!m.Contains(at(QStringLiteral("docs"))));
}

void TstItemListModel::refusedWhileTouching()
{
    QVERIFY(MakeFile(at(QStringLiteral("f"))));
    ItemListModel m;
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    Globals::Touching = true;
    // A refused add neither inserts a row nor emits rowsInserted.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("f")))), AddResult::Refused);
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(inserted.size(), 0);
    Globals::Touching = false;
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("f")))), AddResult::Added);
    // Removing is refused too, also of rows whose items are gone.
    QVERIFY(QFile::remove(at(QStringLiteral("f"))));
    Globals::Touching = true;
    // Both ways of removing, by row list and by sweeping for vanished items, are tried while
    // Touching is set.
    RemoveItems(m, QList<int>{0});
    RemoveItemsNonExist(m);
    QCOMPARE(m.rowCount(), 1);
    Globals::Touching = false;
    // Once the flag is cleared, the same sweep removes the row whose file is gone.
    RemoveItemsNonExist(m);
    QCOMPARE(m.rowCount(), 0);
}

void TstItemListModel::notListable_data()
{
    QTest::addColumn<QByteArray>("create"); // native bytes of a file to make, relative
    QTest::addColumn<QString>("path");      // the path handed to AddItem, relative ("" = as given)

    // Path values starting with "*" are keys for notListable, which builds the real path itself;
    // other values are joined to m_dir as they are.
    QTest::newRow("missing") << QByteArray() << "missing.txt";
    // A name that is not valid UTF-8 decodes with a replacement character,
    // which names no item or another one.
    QTest::newRow("non-UTF-8 name") << QByteArray("bad\xff.txt") << "*decoded";
    // Here a real file carries the decoded name, so the path does name an item, but a different
    // one from the file created with the raw bytes.
    QTest::newRow("non-UTF-8 name beside its look-alike") << QByteArray("bad\xff.txt") << "*look-alike";
    // The file "rel" exists in the current folder, but a path without a leading slash is still
    // refused.
    QTest::newRow("relative path") << QByteArray() << "*relative";
    // Neither a file nor a folder: no row (inside a listed folder they are
    // still touched with it).
    QTest::newRow("fifo") << QByteArray() << "*fifo";
    QTest::newRow("socket") << QByteArray() << "*socket";
    QTest::newRow("device node") << QByteArray() << "*device";
    // A detour through "." or ".." would list an item a second time under
    // another text, or name a link's target's parent instead of the link's.
    QTest::newRow("dot component") << QByteArray("a") << "./a";
    QTest::newRow("dot-dot component") << QByteArray("a") << "*dotdot";
    // "sub/." names an existing folder but ends in a dot component, so it is refused.
    QTest::newRow("final dot") << QByteArray() << "*final-dot";
    // The system reads a path up to a NUL, so this one would list "a" again.
    QTest::newRow("NUL inside") << QByteArray("a") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TstItemListModel::notListable()
{
    QFETCH(QByteArray, create);
    QFETCH(QString, path);
    // Raw bytes are used here, so a name that is not valid UTF-8 can be created without going
    // through QString.
    const QByteArray dir = QFile::encodeName(m_dir.path()) + '/';
    if (!create.isEmpty()) {
        // The file is made with ::open on the raw bytes. QFile would need a decoded QString, which
        // cannot hold the 0xff byte as it is.
        const int fd = ::open(QByteArray(dir + create).constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    QString full = at(path);
    if (path == QLatin1String("*decoded")) {
        full = QFile::decodeName(dir + create);
    } else if (path == QLatin1String("*look-alike")) {
        full = QFile::decodeName(dir + create);
        QVERIFY(full.contains(QChar::ReplacementCharacter));
        QVERIFY(MakeFile(full)); // a real file whose name holds U+FFFD
    } else if (path == QLatin1String("*fifo")) {
        full = at(QStringLiteral("pipe"));
        QVERIFY(MakeFifo(full));
    } else if (path == QLatin1String("*socket")) {
        full = at(QStringLiteral("sock"));
        QVERIFY(MakeSocket(full));
    } else if (path == QLatin1String("*device")) {
        // An existing character device outside m_dir, so there is nothing to create or clean up.
        full = QStringLiteral("/dev/null");
    } else if (path == QLatin1String("*dotdot")) {
        QVERIFY(MakeDir(at(QStringLiteral("sub"))));
        // "sub/../a" resolves to the real file "a" through the new "sub" folder.
        full = at(QStringLiteral("sub/../a"));
    } else if (path == QLatin1String("*final-dot")) {
        QVERIFY(MakeDir(at(QStringLiteral("sub"))));
        full = at(QStringLiteral("sub/."));
    } else if (path == QLatin1String("*relative")) {
        QVERIFY(MakeFile(at(QStringLiteral("rel"))));
        // Only this case changes the current folder; cleanup moves it back to the root.
        QDir::setCurrent(m_dir.path());
        full = QStringLiteral("rel");
    }
    ItemListModel m;
    // Every case must give NotListable and leave the model without rows.
    QCOMPARE(m.AddItem(FolderItem(full)), AddResult::NotListable);
    QCOMPARE(m.rowCount(), 0);
}

void TstItemListModel::longPath()
{
    // About 4,000 characters, in folders of 200 characters each.
    QString path = m_dir.path();
    // Each pass adds 201 characters: a slash and a 200-letter folder name.
    while (path.size() < 3800)
        path += u'/' + QString(200, u'd');
    // If the loop stops at length L (at least 3800), a slash plus 3999 − L letters makes exactly
    // 4000. The last name is then at most 199 long, so no component is longer than 200.
    path += u'/' + QString(3999 - path.size(), u'f');
    QCOMPARE(path.size(), 4000);
    QVERIFY(MakeFile(path, 5));
    ItemListModel m;
    // The long path is stored and given back unchanged, and the index still recognises it.
    QCOMPARE(m.AddItem(FolderItem(path)), AddResult::Added);
    QCOMPARE(m.PathOfRow(0), path);
    QCOMPARE(m.AddItem(FolderItem(path)), AddResult::Duplicate);
}

void TstItemListModel::removeSelectedRows()
{
    ItemListModel m;
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(MakeFile(at(QString::number(i))));
        QCOMPARE(m.AddItem(FolderItem(at(QString::number(i)))), AddResult::Added);
    }
    int yields = 0;
    // The hook counts each yield made while rows are being removed.
    const ScopedYieldHook yieldHook([&] { ++yields; });
    // The first, third and fifth rows are selected.
    QItemSelectionModel selection(&m);
    for (int r : {0, 2, 4})
        selection.select(m.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // RemoveItems takes the selection model and removes the rows selected in it.
    RemoveItems(m, selection);
    // Removing rows 1, 3 and 5 leaves "2" and "4" in their order.
    QCOMPARE(paths(m), QStringList({at(QStringLiteral("2")), at(QStringLiteral("4"))}));
    // Three separate rows were removed, and removal must yield at least once for each.
    QVERIFY(yields >= 3);
    // The index follows: removed items can come back, kept ones cannot twice.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("1")))), AddResult::Added);
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("2")))), AddResult::Duplicate);

    // Neighbouring rows, given in any order with repeats.
    RemoveItems(m, QList<int>{2, 0, 1, 2});
    QCOMPARE(m.rowCount(), 0);
    // "4" can be added again, so its index entry went with its row.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("4")))), AddResult::Added);
}

void TstItemListModel::removeNothing()
{
    ItemListModel m;
    int yields = 0;
    const ScopedYieldHook yieldHook([&] { ++yields; });
    // Removing row 0 of an empty model does nothing and must not yield even once.
    RemoveItems(m, QList<int>{0});
    QCOMPARE(yields, 0);
    QVERIFY(MakeFile(at(QStringLiteral("f"))));
    m.AddItem(FolderItem(at(QStringLiteral("f"))));
    // An empty row list leaves the only row in place.
    RemoveItems(m, QList<int>{});
    QCOMPARE(m.rowCount(), 1);
}

void TstItemListModel::removeRowsOutOfRange_data()
{
    // Each row gives the numbers passed to RemoveRows, and the names left, in order, of the rows
    // a, b and c.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("left");
    QTest::newRow("-1 beside row 0") << QList<int> {0, -1} << QStringLiteral("bc");
    // Only 1 and 0 are real rows; with a and b gone, "c" is left.
    QTest::newRow("-2, -1 and a run from 0") << QList<int> {-2, 1, -1, 0} << QStringLiteral("c");
    // Rows 3 and 4 lie past the end, so only row 2, holding c, is removed.
    QTest::newRow("beyond the last, beside it") << QList<int> {3, 2, 4} << QStringLiteral("ab");
    QTest::newRow("only outside") << QList<int> {-1, 3, -5} << QStringLiteral("abc");
}

// Rows outside the list are passed over; they never join a run of rows to remove.
void TstItemListModel::removeRowsOutOfRange()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, left);
    ItemListModel m;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        QVERIFY(MakeFile(at(name)));
        m.AddItem(FolderItem(at(name)));
    }
    // RemoveRows takes raw row numbers in any order, with no selection involved.
    m.RemoveRows(rows);
    QString names;
    for (int r = 0; r < m.rowCount(); ++r)
        names += m.Name(r);
    QCOMPARE(names, left);
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        QCOMPARE(m.Contains(at(name)), left.contains(name));
}

void TstItemListModel::removeNonExistent()
{
    QVERIFY(MakeFile(at(QStringLiteral("a"))));
    QVERIFY(MakeFile(at(QStringLiteral("b"))));
    QVERIFY(MakeDir(at(QStringLiteral("Folder "))));
    QVERIFY(MakeSymLink(at(QStringLiteral("nowhere")), at(QStringLiteral("dangling"))));
    QVERIFY(MakeFile(at(QStringLiteral("c"))));
    ItemListModel m;
    for (const char *name : {"a", "b", "Folder ", "dangling", "c"})
        QCOMPARE(m.AddItem(FolderItem(at(QLatin1String(name)))), AddResult::Added);
    // Row 4 holds "c". After marking, the sweep below removes it even though the file c still
    // exists.
    m.SetMarker(4);
    // After the rename, b's row names no item. The dangling link stays, because the link itself
    // exists.
    QVERIFY(QFile::rename(at(QStringLiteral("b")), at(QStringLiteral("b2"))));
    int yields = 0;
    const ScopedYieldHook yieldHook([&] { ++yields; });
    RemoveItemsNonExist(m);
    QCOMPARE(paths(m), QStringList({at(QStringLiteral("a")), at(QStringLiteral("Folder ")),
                                    at(QStringLiteral("dangling"))}));
    // The sweep yields once per row it looks at: five rows, five yields.
    QCOMPARE(yields, 5);
    // c can be listed again, since its marked row no longer holds it in the index.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("c")))), AddResult::Added);
}

void TstItemListModel::markerLeavesTheIndex()
{
    QVERIFY(MakeFile(at(QStringLiteral("a"))));
    QVERIFY(MakeFile(at(QStringLiteral("b"))));
    ItemListModel m;
    m.AddItem(FolderItem(at(QStringLiteral("a"))));
    m.AddItem(FolderItem(at(QStringLiteral("b"))));
    // When changes are not deferred, each SetMarker emits one dataChanged at once.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.SetMarker(0);
    m.SetMarker(1);
    QCOMPARE(changed.size(), 2);
    QVERIFY(m.IsMarked(0) && m.IsMarked(1));
    // A marked row shows "**touched**" in both columns instead of the item's name and location.
    QCOMPARE(m.Name(0), QStringLiteral("**touched**"));
    QCOMPARE(m.Location(0), QStringLiteral("**touched**"));
    QVERIFY(!m.Contains(at(QStringLiteral("a"))));
    // A marked row matches no item, so the item may be listed again.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("a")))), AddResult::Added);
    // Removing one marked row leaves the index right for the others.
    m.RemoveRows({0});
    // The marked b moves up to row 0, and the new unmarked a row becomes row 1.
    QVERIFY(m.IsMarked(0));
    // The a row added after marking is in the index, so adding a once more is a duplicate.
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("a")))), AddResult::Duplicate);

    // Cells written through setData move the row's place in the index.
    QVERIFY(m.setData(m.index(1, 0), QStringLiteral("b")));
    QVERIFY(m.Contains(at(QStringLiteral("b"))));
    QVERIFY(!m.Contains(at(QStringLiteral("a"))));
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("b")))), AddResult::Duplicate);
    QCOMPARE(m.AddItem(FolderItem(at(QStringLiteral("a")))), AddResult::Added);
}

void TstItemListModel::sortByLocationAndName()
{
    // Rows "T/Users" + "b", "T/Users" + "a" and "T" + "Users": the keys are
    // compared as whole texts, so "/" before "U" decides.
    const QString t = at(QStringLiteral("T"));
    QVERIFY(MakeFile(t + QStringLiteral("/Users/b")));
    QVERIFY(MakeFile(t + QStringLiteral("/Users/a")));
    ItemListModel m;
    // They are added in the order b, Users, a.
    for (const QString &p : QStringList{t + QStringLiteral("/Users/b"), t + QStringLiteral("/Users"), t + QStringLiteral("/Users/a")})
        QCOMPARE(m.AddItem(FolderItem(p)), AddResult::Added);
    // With key = location + name, the keys run "…/T/Usersa" < "…/T/Usersb" < "…/TUsers", because
    // "/" sorts before "U".
    const QStringList ascending = {t + QStringLiteral("/Users/a"), t + QStringLiteral("/Users/b"),
                                   t + QStringLiteral("/Users")};
    // The persistent index follows the folder row "Users", added second, through every sort.
    QPersistentModelIndex folderRow(m.index(1, 0));
    const QStringList added = paths(m);
    m.sort(-1, Qt::AscendingOrder); // no sort column: the order as added
    QCOMPARE(paths(m), added);
    // Both columns sort by the same whole key, so they must give the same order.
    for (int column : {0, 1}) {
        m.sort(column, Qt::AscendingOrder);
        QCOMPARE(paths(m), ascending);
        QCOMPARE(folderRow.row(), 2);
        m.sort(column, Qt::DescendingOrder);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(paths(m), descending);
        QCOMPARE(folderRow.row(), 0);
    }
    // Sorting moved the index entries with their rows, so every path is still a duplicate.
    for (const QString &p : ascending)
        QCOMPARE(m.AddItem(FolderItem(p)), AddResult::Duplicate);
}

void TstItemListModel::sortKeepsEqualKeysInOrder()
{
    // "T/A" + "bc" and "T/Ab" + "c" have the same key.
    const QString t = at(QStringLiteral("T"));
    // "…/T/A" + "bc" and "…/T/Ab" + "c" both give the key "…/T/Abc".
    QVERIFY(MakeFile(t + QStringLiteral("/A/bc")));
    QVERIFY(MakeFile(t + QStringLiteral("/Ab/c")));
    QVERIFY(MakeFile(t + QStringLiteral("/Z")));
    ItemListModel m;
    for (const QString &p : QStringList{t + QStringLiteral("/Z"), t + QStringLiteral("/Ab/c"), t + QStringLiteral("/A/bc")})
        m.AddItem(FolderItem(p));
    // Ab/c was added before A/bc. A stable sort keeps that order for the tie, and Z, with the
    // larger key, goes last.
    m.sort(1, Qt::AscendingOrder);
    QCOMPARE(paths(m), QStringList({t + QStringLiteral("/Ab/c"), t + QStringLiteral("/A/bc"), t + QStringLiteral("/Z")}));
    // Descending puts Z first, but the tie keeps its earlier order instead of being reversed.
    m.sort(0, Qt::DescendingOrder);
    QCOMPARE(paths(m), QStringList({t + QStringLiteral("/Z"), t + QStringLiteral("/Ab/c"), t + QStringLiteral("/A/bc")}));
}

void TstItemListModel::moveRows()
{
    ItemListModel m;
    const QStringList p = addFiveFiles(m);
    QCOMPARE(m.rowCount(), 5);
    QPersistentModelIndex b(m.index(1, 1));
    // As in QAbstractItemModel::moveRows, the destination is the place before which rows go,
    // counted before the move. So 5 means after the last row.
    QVERIFY(m.moveRow(QModelIndex(), 0, QModelIndex(), 5)); // a to the end
    QCOMPARE(paths(m), QStringList({p[1], p[2], p[3], p[4], p[0]}));
    QVERIFY(m.moveRows(QModelIndex(), 3, 2, QModelIndex(), 0)); // e, a to the top
    QCOMPARE(paths(m), QStringList({p[4], p[0], p[1], p[2], p[3]}));
    // The persistent index made on b at row 1 follows it: first to row 0, then to row 2.
    QCOMPARE(b.row(), 2);
    // A destination inside the moved range (rows 1 and 2) is refused.
    QVERIFY(!m.moveRows(QModelIndex(), 1, 2, QModelIndex(), 2)); // into itself
    // Two rows from row 4 would pass the last row, so nothing moves.
    QVERIFY(!m.moveRows(QModelIndex(), 4, 2, QModelIndex(), 0)); // beyond the end

    // A scattered selection dropped in the middle keeps its own order.
    m.MoveRowsTo({4, 0, 2}, 2);
    // The rows were e a b c d. The chosen e, b and d keep their top-to-bottom order and land after
    // the unmoved a and before c.
    QCOMPARE(paths(m), QStringList({p[0], p[4], p[1], p[3], p[2]}));
    QCOMPARE(b.row(), 2);
    // Position 5 is past the end, so a moves to the bottom.
    m.MoveRowsTo({0}, 5);
    QCOMPARE(paths(m), QStringList({p[4], p[1], p[3], p[2], p[0]}));
    for (const QString &path : p)
        QCOMPARE(m.AddItem(FolderItem(path)), AddResult::Duplicate);
}

void TstItemListModel::identityFollowsTheRow()
{
    ItemListModel m;
    QStringList p;
    for (const char *name : {"c", "a", "d", "b"}) {
        p << at(QLatin1String(name));
        QVERIFY(MakeFile(p.last()));
        m.AddItem(FolderItem(p.last()));
    }
    // Each row has a RowId. The checks below demand that the four are distinct and that none is 0.
    QList<ItemListModel::RowId> ids;
    for (int r = 0; r < 4; ++r)
        ids << m.IdOfRow(r);
    QCOMPARE(QSet<ItemListModel::RowId>(ids.begin(), ids.end()).size(), 4);
    QVERIFY(!ids.contains(0));
    auto rowsOf = [&] {
        QList<int> rows;
        for (ItemListModel::RowId id : ids)
            rows << m.RowOfId(id);
        return rows;
    };
    auto check = [&] {
        for (int i = 0; i < 4; ++i) {
            const int r = m.RowOfId(ids[i]);
            QVERIFY(r < 0 || m.PathOfRow(r) == p[i]);
        }
    };
    QCOMPARE(rowsOf(), QList<int>({0, 1, 2, 3}));
    m.sort(0, Qt::AscendingOrder); // a b c d
    // After sorting to a b c d, the ids of c, a, d and b are found at rows 2, 0, 3 and 1.
    QCOMPARE(rowsOf(), QList<int>({2, 0, 3, 1}));
    check();
    m.MoveRowsTo({3}, 0); // d a b c
    QCOMPARE(rowsOf(), QList<int>({3, 1, 0, 2}));
    QVERIFY(m.moveRow(QModelIndex(), 0, QModelIndex(), 4)); // a b c d
    QCOMPARE(rowsOf(), QList<int>({2, 0, 3, 1}));
    // A wrong hint costs a look-up, never a wrong row; the marker keeps the identity.
    QCOMPARE(m.RowOfId(ids[0], 0), 2);
    // Marking changes the row's cells but not its identity, so the hint now matches directly.
    m.SetMarker(2);
    QCOMPARE(m.RowOfId(ids[0], 2), 2);
    // Removing c and a makes their ids unknown (-1), while b and d move up to rows 1 and 0.
    m.RemoveRows({2, 0});
    QCOMPARE(rowsOf(), QList<int>({-1, -1, 1, 0}));
    check();
    // 0 is never given as an id, so looking it up finds no row.
    QCOMPARE(m.RowOfId(0), -1);
    // A row added later gets an identity of its own, never one that was used.
    QVERIFY(MakeFile(at(QStringLiteral("e"))));
    m.AddItem(FolderItem(at(QStringLiteral("e"))));
    // The new row for e gets an id that none of the earlier rows had.
    QVERIFY(!ids.contains(m.IdOfRow(2)));
    QCOMPARE(m.RowOfId(m.IdOfRow(2)), 2);
    // Clear drops every row, so no earlier id is found any more.
    m.Clear();
    QCOMPARE(rowsOf(), QList<int>({-1, -1, -1, -1}));
}

void TstItemListModel::deferredChangesComeInOneSignal()
{
    ItemListModel m;
    const QStringList p = addFiveFiles(m);
    QCOMPARE(m.rowCount(), 5);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // While deferred, SetMarker changes the cells at once but holds back the dataChanged signals.
    m.SetChangesDeferred(true);
    m.SetMarker(3);
    m.SetMarker(1);
    // The cells change at once; the views hear of it later, in one signal.
    QVERIFY(m.IsMarked(1) && m.IsMarked(3));
    QCOMPARE(changed.size(), 0);
    m.FlushChanges();
    QCOMPARE(changed.size(), 1);
    // The one signal spans from row 1, column 0 to row 3, column 1. This is the bounding range of
    // the marked rows 1 and 3, so row 2 is included too.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m.index(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), m.index(3, 1));
    // A flush with nothing held back emits nothing.
    m.FlushChanges();
    QCOMPARE(changed.size(), 1);

    // Before the rows move, the views hear of the changes at the rows' old places.
    QSignalSpy aboutToMove(&m, &QAbstractItemModel::layoutAboutToBeChanged);
    // When the layout is about to change, the held-back change for row 4 must already have been
    // sent.
    connect(&m, &QAbstractItemModel::layoutAboutToBeChanged, this, [&] { QCOMPARE(changed.size(), 2); });
    m.SetMarker(4);
    m.sort(0, Qt::DescendingOrder);
    QCOMPARE(aboutToMove.size(), 1);
    QCOMPARE(changed.size(), 2);
    // The change is reported at row 4, the row's place before sorting.
    QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 4);
    m.SetMarker(0);
    // Removing rows first sends the change still held for row 0, so the count rises by one.
    m.RemoveRows({4});
    QCOMPARE(changed.size(), 3);
    // Deferring ends with what is still held back.
    m.SetMarker(2);
    // Turning deferral off sends what is still held, here the change at row 2.
    m.SetChangesDeferred(false);
    QCOMPARE(changed.size(), 4);
    m.SetMarker(1);
    // From now on each SetMarker signals at once again.
    QCOMPARE(changed.size(), 5);
}

void TstItemListModel::countText_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    // Only 1 takes the singular "item", and 1234 gets the locale's thousands separator.
    QTest::newRow("0") << 0 << "0 items in list (check Preferences prior to touching)";
    QTest::newRow("1") << 1 << "1 item in list (check Preferences prior to touching)";
    QTest::newRow("2") << 2 << "2 items in list (check Preferences prior to touching)";
    QTest::newRow("1234") << 1234 << "1,234 items in list (check Preferences prior to touching)";
}

void TstItemListModel::countText()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    // CountText is static, so no model is needed.
    QCOMPARE(ItemListModel::CountText(n), text);
}

void TstItemListModel::iconKeysWithoutReadingItems()
{
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.png"), QStringLiteral("no extension"),
                               QStringLiteral("Folder")};
    // Access times older than the modification times: any read would move them.
    for (const QString &n : names) {
        if (n == QLatin1String("Folder"))
            QVERIFY(MakeDir(at(n)));
        else
            QVERIFY(MakeFile(at(n), 100));
        // Access is set before modification, in seconds since 1970. A file system that updates
        // access times only when they lag behind modification will then record any read.
        QVERIFY(SetTimes(at(n), 1000000000, 1100000000));
    }
    QVERIFY(MakeSymLink(at(QStringLiteral("Folder")), at(QStringLiteral("link"))));
    // The control file is read on purpose. If its access time does not move, this file system
    // records no reads and the final check is skipped.
    QVERIFY(MakeFile(at(QStringLiteral("control")), 100));
    QVERIFY(SetTimes(at(QStringLiteral("control")), 1000000000, 1100000000));
    QFile control(at(QStringLiteral("control")));
    QVERIFY(control.open(QIODevice::ReadOnly));
    control.readAll();
    control.close();
    // The expected value is the access time set above, converted to nanoseconds as AccessTime
    // reports it.
    const bool recordsAccess = AccessTime(at(QStringLiteral("control"))) != qint64(1000000000) * 1000000000;

    ItemListModel m;
    for (const QString &n : names + QStringList {QStringLiteral("link")})
        QCOMPARE(m.AddItem(FolderItem(at(n))), AddResult::Added);
    QStringList keys;
    for (int r = 0; r < m.rowCount(); ++r) {
        // Every display, tooltip and icon-key request on both columns is made, so any reading of
        // the items would show in their access times.
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), ItemListModel::IconKeyRole})
            m.data(m.index(r, 0), role), m.data(m.index(r, 1), role);
        keys << m.data(m.index(r, 0), ItemListModel::IconKeyRole).toString();
        // The model holds no pictures.
        QVERIFY(!m.data(m.index(r, 0), Qt::DecorationRole).isValid());
    }
    // The keys are MIME type names taken from the name or the kind of item: a name without an
    // extension gives octet-stream, and the link gives inode/symlink rather than its target's
    // type.
    QCOMPARE(keys, QStringList({QStringLiteral("text/plain"), QStringLiteral("image/png"),
                                QStringLiteral("application/octet-stream"), QStringLiteral("inode/directory"),
                                QStringLiteral("inode/symlink")}));
    // Only the Name column gives an icon key.
    QVERIFY(!m.data(m.index(0, 1), ItemListModel::IconKeyRole).isValid());
    if (recordsAccess) {
        for (const QString &n : names)
            QCOMPARE(AccessTime(at(n)), qint64(1000000000) * 1000000000);
    }
}

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstItemListModel)
#include "tst_itemlistmodel.moc"
