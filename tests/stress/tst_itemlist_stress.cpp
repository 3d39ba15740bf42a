#include "platform/FolderItem.h"
#include "itemlist/ItemListModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

// Thousands of random adds, removals, sorts, moves and cell changes on the
// item list, each followed by a comparison with a plain list of the rows it
// should hold, with Qt's model tester watching every signal.
class TstItemListStress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomOperationsAgreeWithReference();
};

namespace {

// One row as the reference sees it; id follows the row wherever it goes.
struct RefRow {
    int id = 0;
    QString name;
    QString location;
    bool folder = false;
    bool marked = false;
    QString path() const { return location + u'/' + name; }
    QString key() const { return location + name; }
};

struct Universe {
    QStringList paths;
    QStringList folders;
};

// Files, folders and a link whose sort keys meet in awkward ways: keys equal
// as text ("A" + "bc" and "Ab" + "c"), a folder beside its contents ("Users"
// and "Users/a"), names that also stand in another folder, letter case, blanks at the ends of names, composed and
// decomposed accents.
bool makeUniverse(const QString &base, Universe &u)
{
    const QStringList folders = {QStringLiteral("A"), QStringLiteral("Ab"), QStringLiteral("Users"),
                                 QStringLiteral("deep"), QStringLiteral("deep/er"), QStringLiteral("many")};
    QStringList files = {QStringLiteral("A/bc"), QStringLiteral("Ab/c"), QStringLiteral("Users/a"),
                         QStringLiteral("Users/b"), QStringLiteral("x"), QStringLiteral("X"),
                         QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("\u00e9"),
                         QStringLiteral("e\u0301"), QStringLiteral("deep/er/file"), QStringLiteral("Usersb"), QStringLiteral("A/x"),
                         QStringLiteral("Users/g1")};
    for (int i = 0; i < 60; ++i)
        files.append(QStringLiteral("many/f%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 40; ++i)
        files.append(QStringLiteral("g%1").arg(i));
    for (const QString &f : folders) {
        if (!QDir().mkpath(base + u'/' + f))
            return false;
        u.paths.append(base + u'/' + f);
        u.folders.append(base + u'/' + f);
    }
    for (const QString &f : std::as_const(files)) {
        QFile file(base + u'/' + f);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        u.paths.append(file.fileName());
    }
    const QString link = base + QStringLiteral("/link");
    if (::symlink("A", QFile::encodeName(link).constData()) != 0)
        return false;
    u.paths.append(link);
    return true;
}

} // namespace

void TstItemListStress::randomOperationsAgreeWithReference()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    Universe universe;
    QVERIFY(makeUniverse(base, universe));

    ItemListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<RefRow> ref;
    int nextId = 0;
    // Every path a row has ever stood for: the index must know each of them
    // exactly when some unmarked row stands for it.
    QSet<QString> paths(universe.paths.cbegin(), universe.paths.cend());
    // Indexes held across operations, as a run holds the row it touches.
    QList<std::pair<QPersistentModelIndex, int>> held;

    QRandomGenerator random(90210);
    constexpr int Operations = 6000;
    auto pick = [&](int n) { return int(random.bounded(n)); };
    // Row numbers, some out of range and some repeated.
    auto someRows = [&](int n) {
        QList<int> rows;
        const int count = 1 + pick(6);
        for (int i = 0; i < count; ++i)
            rows.append(pick(n + 4) - 2);
        return rows;
    };

    for (int op = 0; op < Operations; ++op) {
        const int n = int(ref.size());
        const int what = pick(100);
        QString done;
        if (what < 34) {
            QString path = universe.paths.at(pick(int(universe.paths.size())));
            const QString given = pick(5) == 0 ? QString(path).insert(path.lastIndexOf(u'/'), u'/') : path;
            const bool listed = std::any_of(ref.cbegin(), ref.cend(),
                                            [&](const RefRow &r) { return !r.marked && r.path() == path; });
            const auto result = model.AddItem(FolderItem(given));
            done = QStringLiteral("add %1").arg(given);
            QCOMPARE(result, listed ? ItemListModel::AddResult::Duplicate : ItemListModel::AddResult::Added);
            if (!listed) {
                const qsizetype slash = path.lastIndexOf(u'/');
                ref.append({nextId++, path.mid(slash + 1), path.left(slash), universe.folders.contains(path), false});
            }
        } else if (what < 48) {
            const QList<int> rows = someRows(n);
            done = QStringLiteral("remove rows");
            model.RemoveRows(rows);
            QList<int> valid;
            for (int r : rows)
                if (r >= 0 && r < n && !valid.contains(r))
                    valid.append(r);
            std::sort(valid.begin(), valid.end(), std::greater<int>());
            for (int r : valid)
                ref.removeAt(r);
        } else if (what < 58) {
            const int column = pick(3) - 1;
            const auto order = pick(2) ? Qt::AscendingOrder : Qt::DescendingOrder;
            done = QStringLiteral("sort %1 %2").arg(column).arg(int(order));
            model.sort(column, order);
            if (column >= 0)
                std::stable_sort(ref.begin(), ref.end(), [order](const RefRow &a, const RefRow &b) {
                    return order == Qt::AscendingOrder ? a.key() < b.key() : b.key() < a.key();
                });
        } else if (what < 72) {
            const QList<int> rows = someRows(n);
            const int destination = pick(n + 5) - 2;
            done = QStringLiteral("move rows to %1").arg(destination);
            model.MoveRowsTo(rows, destination);
            // The moving rows, in list order, stand together before the row
            // that was at the destination.
            const int at = std::clamp(destination, 0, n);
            QList<RefRow> before, moving, after;
            for (int r = 0; r < n; ++r) {
                if (rows.contains(r))
                    moving.append(ref.at(r));
                else
                    (r < at ? before : after).append(ref.at(r));
            }
            ref = before + moving + after;
        } else if (what < 82) {
            const int source = pick(n + 2) - 1;
            const int count = pick(4);
            const int destination = pick(n + 3) - 1;
            done = QStringLiteral("moveRows %1 %2 %3").arg(source).arg(count).arg(destination);
            const bool valid = source >= 0 && count > 0 && source + count <= n && destination >= 0
                && destination <= n && (destination < source || destination > source + count);
            QCOMPARE(model.moveRows(QModelIndex(), source, count, QModelIndex(), destination), valid);
            if (valid) {
                if (destination > source)
                    std::rotate(ref.begin() + source, ref.begin() + source + count, ref.begin() + destination);
                else
                    std::rotate(ref.begin() + destination, ref.begin() + source, ref.begin() + source + count);
            }
        } else if (what < 88) {
            const int row = pick(n + 2) - 1;
            done = QStringLiteral("mark %1").arg(row);
            model.SetMarker(row);
            if (row >= 0 && row < n) {
                ref[row].marked = true;
                ref[row].name = ref[row].location = ItemListModel::Marker;
            }
        } else if (what < 96) {
            // A cell edited to another folder: two rows may now stand for one
            // path, and the index must count both.
            if (n == 0)
                continue;
            const int row = pick(n);
            const QString folder = pick(2) ? base : universe.folders.at(pick(int(universe.folders.size())));
            done = QStringLiteral("set location of %1 to %2").arg(row).arg(folder);
            QVERIFY(model.setData(model.index(row, 1), folder));
            ref[row].location = folder;
            if (ref[row].marked) {
                ref[row].marked = false;
                ref[row].name = ItemListModel::Marker;
            }
            paths.insert(ref[row].path());
        } else if (what < 98) {
            if (n == 0)
                continue;
            const int row = pick(n);
            held.append({QPersistentModelIndex(model.index(row, pick(2))), ref.at(row).id});
            if (held.size() > 6)
                held.removeFirst();
            continue;
        } else if (what < 99 && pick(5) == 0) {
            done = QStringLiteral("clear");
            model.Clear();
            ref.clear();
        } else {
            continue;
        }

        // The rows, cell by cell.
        QCOMPARE(model.rowCount(), int(ref.size()));
        for (int r = 0; r < ref.size(); ++r) {
            const RefRow &e = ref.at(r);
            QVERIFY2(model.Name(r) == e.name && model.Location(r) == e.location,
                     qPrintable(QStringLiteral("after op %1 (%2): row %3 holds %4 | %5, not %6 | %7")
                                    .arg(op).arg(done).arg(r).arg(model.Location(r), model.Name(r), e.location, e.name)));
            QCOMPARE(model.IsMarked(r), e.marked);
            QCOMPARE(model.IsFolder(r), e.folder);
            if (!e.marked)
                QCOMPARE(model.PathOfRow(r), e.path());
        }
        // The duplicate index, for every path a row has stood for.
        for (const QString &p : std::as_const(paths)) {
            const bool listed = std::any_of(ref.cbegin(), ref.cend(),
                                            [&](const RefRow &r) { return !r.marked && r.path() == p; });
            QVERIFY2(model.Contains(p) == listed && model.Contains(p + u'/') == listed,
                     qPrintable(QStringLiteral("after op %1 (%2): the index %3 %4")
                                    .arg(op).arg(done).arg(listed ? "misses" : "still holds", p)));
        }
        // Held indexes follow their rows, or die with them.
        for (const auto &[index, id] : std::as_const(held)) {
            const auto it = std::find_if(ref.cbegin(), ref.cend(), [id = id](const RefRow &r) { return r.id == id; });
            if (it == ref.cend())
                QVERIFY2(!index.isValid(), qPrintable(QStringLiteral("after op %1 (%2)").arg(op).arg(done)));
            else
                QVERIFY2(index.isValid() && index.row() == int(it - ref.cbegin()),
                         qPrintable(QStringLiteral("after op %1 (%2): a held index is at row %3, its row at %4")
                                        .arg(op).arg(done).arg(index.row()).arg(it - ref.cbegin())));
        }
    }
}

QTEST_GUILESS_MAIN(TstItemListStress)
#include "tst_itemlist_stress.moc"
