// Adds n real files to the item list through ItemListModel::AddItem and prints
// rows per second and heap/RSS bytes per row. The reference run checks for a
// duplicate the old way, by scanning every row (case-folded compare) before
// each add, on the same files in the same run.
//
//   bench_itemlist [sizes...] [--ref-limit N]
//   defaults: sizes 10000 100000, reference up to 20000 rows

#include "platform/FolderItem.h"
#include "itemlist/ItemListModel.h"
#include "itemlist/ListFile.h"
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Resident set size in bytes: the second field of /proc/self/statm is the resident page count,
// multiplied by the page size (5,000 pages of 4,096 bytes give 20,480,000). It gives 0 when the
// file cannot be opened or has fewer than two fields.
qint64 rssBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The bytes in chunks that malloc has handed out and not yet had back, so the difference across a
// run is the heap the model kept.
qint64 heapBytes() { return qint64(mallinfo2().uordblks); }

// Per-row averages of one run: each figure is a total over the run divided by its n.
struct Figures {
    double rowsPerSecond = 0;
    double heapPerRow = 0;
    double rssPerRow = 0;
};

// The duplicate check as a scan over all rows, as a list without an index does it.
bool listedByScan(const ItemListModel &model, const FolderItem &item)
{
    // A trailing separator is dropped so "/a/b/" and "/a/b" compare equal; a path of one
    // character, the root, keeps it.
    QString p = item.AbsolutePath();
    if (p.size() > 1 && p.endsWith(PathSeparator))
        p.chop(1);
    // Both sides are upper-cased, so the compare ignores case. Every add walks all rows, which
    // makes the whole run quadratic in n.
    const QString upper = p.toUpper();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.PathOfRow(row).toUpper() == upper)
            return true;
    }
    return false;
}

Figures run(const QStringList &paths, int n, bool scan)
{
    // Free heap goes back to the system first, so the RSS taken as the baseline does not include
    // pages freed by the run before.
    malloc_trim(0);
    const qint64 heap0 = heapBytes();
    const qint64 rss0 = rssBytes();
    auto *model = new ItemListModel;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        const FolderItem item(paths.at(i));
        // The generated paths are all distinct, so the scan never finds a match; it adds only its
        // own cost, and the row count should still reach n.
        if (scan && listedByScan(*model, item))
            continue;
        model->AddItem(item);
    }
    const qint64 ns = timer.nsecsElapsed();
    Figures f;
    // Rows over elapsed seconds: 10,000 rows in 0.05 s give 200,000 rows/s.
    f.rowsPerSecond = n / (ns / 1e9);
    f.heapPerRow = double(heapBytes() - heap0) / n;
    f.rssPerRow = double(rssBytes() - rss0) / n;
    // With distinct paths every AddItem should add a row; a refused one shows up here.
    if (model->rowCount() != n)
        std::fprintf(stderr, "unexpected row count %d of %d\n", model->rowCount(), n);
    delete model;
    return f;
}

// The list is filled with n items untimed, then the same n are added again and only that second
// pass is timed, so every timed add meets an item already listed.
double duplicatesPerSecond(const QStringList &paths, int n)
{
    ItemListModel model;
    for (int i = 0; i < n; ++i)
        model.AddItem(FolderItem(paths.at(i)));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i)
        model.AddItem(FolderItem(paths.at(i)));
    return n / (timer.nsecsElapsed() / 1e9);
}

double loadLinesPerSecond(const QStringList &paths, int n, const QString &docs)
{
    // The documents folder points at a temporary folder, so SaveList writes there and LoadList
    // reads that same file back. Only the load is timed.
    SpecialFolders::SetDocumentsFolder(docs);
    ItemListModel model;
    for (int i = 0; i < n; ++i)
        model.AddItem(FolderItem(paths.at(i)));
    Globals::SaveList(model, true, [] { return true; });
    ItemListModel loaded;
    QElapsedTimer timer;
    timer.start();
    Globals::LoadList(loaded, true);
    const qint64 ns = timer.nsecsElapsed();
    if (loaded.rowCount() != n)
        std::fprintf(stderr, "loaded %d of %d\n", loaded.rowCount(), n);
    return n / (ns / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    int refLimit = 20000;
    const QStringList args = app.arguments().mid(1);
    // "--ref-limit" takes the next argument as its value; every other argument is read as a row
    // count.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--ref-limit") && i + 1 < args.size())
            refLimit = args.at(++i).toInt();
        else
            sizes.append(args.at(i).toInt());
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    // The files are made once, for the largest size, and each run uses the first n of them.
    const int most = *std::max_element(sizes.begin(), sizes.end());

    QTemporaryDir tree;
    QStringList paths;
    paths.reserve(most);
    // The files are empty and sit 1,000 to a folder; a folder is made when i reaches a multiple of
    // 1,000. For example, i = 12345 gives folder_012/file_012345.txt.
    for (int i = 0; i < most; ++i) {
        const QString folder = tree.path() + QStringLiteral("/folder_%1").arg(i / 1000, 3, 10, QLatin1Char('0'));
        if (i % 1000 == 0)
            QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/file_%1.txt").arg(i, 6, 10, QLatin1Char('0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        paths.append(path);
    }
    std::printf("%d files under %s (path length about %lld)\n", most, qPrintable(tree.path()),
                static_cast<long long>(paths.first().size()));
    std::printf("%-8s %-12s %14s %16s %14s\n", "rows", "duplicates", "rows/s", "heap bytes/row", "RSS bytes/row");
    for (int n : sizes) {
        const Figures indexed = run(paths, n, false);
        std::printf("%-8d %-12s %14.0f %16.1f %14.1f\n", n, "index", indexed.rowsPerSecond,
                    indexed.heapPerRow, indexed.rssPerRow);
        // The row scan grows with the square of n, so it runs only up to the limit.
        if (n <= refLimit) {
            const Figures scanned = run(paths, n, true);
            std::printf("%-8d %-12s %14.0f %16.1f %14.1f   (index is %.0fx faster)\n", n, "row scan",
                        scanned.rowsPerSecond, scanned.heapPerRow, scanned.rssPerRow,
                        indexed.rowsPerSecond / scanned.rowsPerSecond);
        } else {
            std::printf("%-8d %-12s %14s\n", n, "row scan", "skipped (above --ref-limit)");
        }
        std::printf("%-8d %-12s %14.0f   (each item added a second time)\n", n, "refusals",
                    duplicatesPerSecond(paths, n));
    }
    QTemporaryDir docs;
    // The load uses the largest size.
    std::printf("%-8d %-12s %14.0f   (list file lines read per second)\n", most, "load",
                loadLinesPerSecond(paths, most, docs.path()));
    return 0;
}
