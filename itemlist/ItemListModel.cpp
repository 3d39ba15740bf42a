#include "itemlist/ItemListModel.h"

#include "platform/EventLoopYield.h"
#include "settings/Globals.h"
#include "itemlist/SupMisc.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QMimeDatabase>

#include <algorithm>
#include <utility>

const QString ItemListModel::Marker = QStringLiteral("**touched**");

namespace {

QString collapseSeparators(QString path)
{
    const QString twice(2, PathSeparator);
    while (path.contains(twice))
        path.replace(twice, QString(PathSeparator));
    return path;
}

// Whether a component of the path is "." or "..": a detour to an item that
// another row may list by its plain path, or, past a link, to another item
// than the text suggests.
bool hasDotComponent(const QString &path)
{
    const QStringList parts = path.split(PathSeparator);
    return parts.contains(QStringLiteral(".")) || parts.contains(QStringLiteral(".."));
}

const QString folderKey = QStringLiteral("inode/directory");
const QString symlinkKey = QStringLiteral("inode/symlink");

} // namespace

ItemListModel::ItemListModel(QObject *parent) : QAbstractTableModel(parent) {}

QString ItemListModel::IndexKey(const QString &path)
{
#if defined(Q_OS_DARWIN) || defined(Q_OS_WIN)
    // These platforms' usual file systems ignore letter case.
    return path.toCaseFolded();
#else
    return path;
#endif
}

QString ItemListModel::RowKey(const Row &row) const
{
    return IndexKey(SupMisc::PathFromFolderAndName(row.location, row.name));
}

void ItemListModel::IndexAdd(const Row &row)
{
    // A marked row matches no item, so it is not indexed.
    if (row.name == Marker && row.location == Marker)
        return;
    ++m_index[RowKey(row)];
}

void ItemListModel::IndexRemove(const Row &row)
{
    if (row.name == Marker && row.location == Marker)
        return;
    const auto it = m_index.find(RowKey(row));
    if (it == m_index.end())
        return;
    if (--it.value() <= 0)
        m_index.erase(it);
}

ItemListModel::AddResult ItemListModel::AddItem(const FolderItem &given)
{
    if (Globals::Touching)
        return AddResult::Refused;
    FolderItem item = given;
    if (item.NativePath().contains(QString(2, PathSeparator)))
        item = FolderItem(collapseSeparators(item.NativePath()));
    // Only files, folders and links become rows; a socket, FIFO or device
    // node inside a listed folder is still touched with the folder.
    if (!item.Exists() || item.IsSpecial())
        return AddResult::NotListable;
    // A name that was not valid UTF-8 comes back with replacement characters
    // (or unpaired surrogates); such a text may name another item, so it is
    // not listed rather than risk touching the wrong one.
    const QString path = item.NativePath();
    if (path.contains(QChar::ReplacementCharacter) || QFile::decodeName(QFile::encodeName(path)) != path)
        return AddResult::NotListable;
    // Paths from the file dialog, a drop or a launch are plain; a hand-edited
    // list file may hold "/home/ann/./x" or "/home/ann/../ann/x", which would
    // list an item twice. Only the plain path makes a row.
    if (hasDotComponent(path))
        return AddResult::NotListable;

    Row row;
    row.name = item.DisplayName();
    row.location = SupMisc::GetFolderName(item.AbsolutePath(), true);
    // Items usually come folder by folder: neighbours share one location text.
    if (!m_rows.isEmpty() && m_rows.constLast().location == row.location)
        row.location = m_rows.constLast().location;
    row.size = item.Length();
    row.kind = item.Directory() ? Kind::Folder : item.IsSymLink() ? Kind::SymLink : Kind::File;
    const QString key = RowKey(row);
    if (m_index.contains(key))
        return AddResult::Duplicate;

    FlushChanges();
    const int at = int(m_rows.size());
    row.id = ++m_lastId;
    if (m_rowOfIdValid)
        m_rowOfId.insert(row.id, at);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(std::move(row));
    m_index.insert(key, 1);
    endInsertRows();
    return AddResult::Added;
}

bool ItemListModel::Contains(const QString &path) const
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(PathSeparator))
        p.chop(1);
    return m_index.contains(IndexKey(p));
}

QString ItemListModel::Name(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).name : QString();
}

QString ItemListModel::Location(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).location : QString();
}

QString ItemListModel::PathOfRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    return SupMisc::PathFromFolderAndName(m_rows.at(row).location, m_rows.at(row).name);
}

bool ItemListModel::IsFolder(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).kind == Kind::Folder;
}

ItemListModel::RowId ItemListModel::IdOfRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0;
}

int ItemListModel::RowOfId(RowId id, int hint) const
{
    if (id == 0)
        return -1;
    if (hint >= 0 && hint < m_rows.size() && m_rows.at(hint).id == id)
        return hint;
    if (!m_rowOfIdValid) {
        m_rowOfId.clear();
        m_rowOfId.reserve(m_rows.size());
        for (int r = 0; r < m_rows.size(); ++r)
            m_rowOfId.insert(m_rows.at(r).id, r);
        m_rowOfIdValid = true;
    }
    return m_rowOfId.value(id, -1);
}

void ItemListModel::SetMarker(int row) { SetCells(row, Marker, Marker); }

bool ItemListModel::IsMarked(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).name == Marker
        && m_rows.at(row).location == Marker;
}

void ItemListModel::SetCells(int row, const QString &name, const QString &location)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row &r = m_rows[row];
    IndexRemove(r);
    if (r.name != name)
        r.iconKey.clear();
    r.name = name;
    r.location = location;
    IndexAdd(r);
    if (m_deferChanges) {
        m_changedFirst = m_changedFirst < 0 ? row : std::min(m_changedFirst, row);
        m_changedLast = std::max(m_changedLast, row);
        return;
    }
    Q_EMIT dataChanged(index(row, 0), index(row, 1));
}

void ItemListModel::SetChangesDeferred(bool deferred)
{
    if (!deferred)
        FlushChanges();
    m_deferChanges = deferred;
}

void ItemListModel::FlushChanges()
{
    if (m_changedFirst < 0)
        return;
    const int first = std::exchange(m_changedFirst, -1);
    const int last = std::exchange(m_changedLast, -1);
    Q_EMIT dataChanged(index(first, 0), index(last, 1));
}

void ItemListModel::RemoveRows(QList<int> rows)
{
    FlushChanges();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    qsizetype i = 0;
    while (i < rows.size()) {
        const int last = rows.at(i);
        if (last < 0)
            break;
        if (last >= m_rows.size()) {
            ++i;
            continue;
        }
        // One removal per run of neighbouring rows.
        int first = last;
        ++i;
        while (i < rows.size() && first > 0 && rows.at(i) == first - 1) {
            first = rows.at(i);
            ++i;
        }
        beginRemoveRows(QModelIndex(), first, last);
        for (int r = first; r <= last; ++r)
            IndexRemove(m_rows.at(r));
        m_rows.remove(first, last - first + 1);
        m_rowOfIdValid = false;
        endRemoveRows();
    }
}

void ItemListModel::Clear()
{
    if (m_rows.isEmpty())
        return;
    m_changedFirst = m_changedLast = -1;
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    m_rowOfIdValid = false;
    endResetModel();
}

void ItemListModel::Reorder(const QList<int> &newOrder)
{
    // newOrder[i] is the old row that comes to stand at i.
    FlushChanges();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> oldToNew(newOrder.size());
    for (int i = 0; i < newOrder.size(); ++i)
        oldToNew[newOrder.at(i)] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &idx : from)
        to.append(index(oldToNew.at(idx.row()), idx.column()));
    changePersistentIndexList(from, to);
    QList<Row> rows;
    rows.reserve(m_rows.size());
    for (int old : newOrder)
        rows.append(std::move(m_rows[old]));
    m_rows = std::move(rows);
    m_rowOfIdValid = false;
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ItemListModel::MoveRowsTo(QList<int> rows, int destination)
{
    const int n = int(m_rows.size());
    destination = std::clamp(destination, 0, n);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [n](int r) { return r < 0 || r >= n; }),
               rows.end());
    if (rows.isEmpty())
        return;
    QList<bool> moving(n, false);
    for (int r : rows)
        moving[r] = true;
    QList<int> order;
    order.reserve(n);
    for (int r = 0; r < destination; ++r)
        if (!moving.at(r))
            order.append(r);
    order.append(rows);
    for (int r = destination; r < n; ++r)
        if (!moving.at(r))
            order.append(r);
    bool same = true;
    for (int i = 0; i < n && same; ++i)
        same = order.at(i) == i;
    if (!same)
        Reorder(order);
}

QString ItemListModel::CountText(int n)
{
    const QString count = SupMisc::ToBytes(n, false);
    if (n == 1)
        return tr("%1 item in list (check Preferences prior to touching)").arg(count);
    // English says "1 item" apart; other languages take every count from the plural forms.
    return tr("%1 items in list (check Preferences prior to touching)", nullptr, n).arg(count);
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

const QString &ItemListModel::IconKeyOf(const Row &row) const
{
    // From the item's kind and name alone: the item itself is never opened,
    // since reading it would change its access time.
    if (row.iconKey.isEmpty()) {
        if (row.kind == Kind::Folder) {
            row.iconKey = folderKey;
        } else if (row.kind == Kind::SymLink) {
            row.iconKey = symlinkKey;
        } else {
            static const QMimeDatabase db;
            row.iconKey = db.mimeTypeForFile(row.name, QMimeDatabase::MatchExtension).name();
        }
    }
    return row.iconKey;
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() > 1)
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? row.name : row.location;
    case Qt::ToolTipRole:
        if (index.column() != 1)
            return QVariant();
        if (row.kind == Kind::Folder)
            return row.location;
        return QString(row.location + u'\n' + SupMisc::ToBytes(row.size, true));
    case IconKeyRole:
        if (index.column() != 0)
            return QVariant();
        return IconKeyOf(row);
    case PathRole:
        return PathOfRow(index.row());
    default:
        return QVariant();
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("Location");
    return QVariant();
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() > 1
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    const Row &r = m_rows.at(index.row());
    if (index.column() == 0)
        SetCells(index.row(), value.toString(), r.location);
    else
        SetCells(index.row(), r.name, value.toString());
    return true;
}

bool ItemListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                             const QModelIndex &destinationParent, int destinationChild)
{
    const int n = int(m_rows.size());
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0
        || sourceRow + count > n || destinationChild < 0 || destinationChild > n)
        return false;
    FlushChanges();
    if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent,
                       destinationChild))
        return false;
    // The set of paths does not change, so the index stays as it is.
    const auto first = m_rows.begin();
    if (destinationChild > sourceRow)
        std::rotate(first + sourceRow, first + sourceRow + count, first + destinationChild);
    else
        std::rotate(first + destinationChild, first + sourceRow, first + sourceRow + count);
    m_rowOfIdValid = false;
    endMoveRows();
    return true;
}

void ItemListModel::sort(int column, Qt::SortOrder order)
{
    // Both columns sort by the same key; no column (-1) leaves the order alone.
    const int n = int(m_rows.size());
    if (column < 0 || n < 2)
        return;
    QList<QString> keys;
    keys.reserve(n);
    for (const Row &r : std::as_const(m_rows))
        keys.append(r.location + r.name);
    QList<int> newOrder(n);
    for (int i = 0; i < n; ++i)
        newOrder[i] = i;
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(newOrder.begin(), newOrder.end(), [&](int a, int b) {
        const int c = keys.at(a).compare(keys.at(b));
        return ascending ? c < 0 : c > 0;
    });
    Reorder(newOrder);
}

void RemoveItems(ItemListModel &model, const QList<int> &selectedRows)
{
    // A touch run finds its rows again by identity, but a removed row would
    // silently drop out of it: removing waits until the run is over.
    if (model.rowCount() == 0 || Globals::Touching)
        return;
    QList<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Bottom-up, so the rows still to go keep their numbers; neighbours go
    // together in one step.
    qsizetype i = 0;
    while (i < rows.size()) {
        QList<int> run{rows.at(i++)};
        while (i < rows.size() && rows.at(i) == run.last() - 1)
            run.append(rows.at(i++));
        model.RemoveRows(run);
        YieldToEventLoop();
    }
}

void RemoveItems(ItemListModel &model, const QItemSelectionModel &selection)
{
    Q_ASSERT(selection.model() == &model);
    QList<int> rows;
    const QModelIndexList indexes = selection.selectedIndexes();
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    RemoveItems(model, rows);
}

void RemoveItemsNonExist(ItemListModel &model)
{
    if (Globals::Touching)
        return;
    for (int row = model.rowCount() - 1; row >= 0; --row) {
        // A yield may have let other commands shorten the list.
        if (row >= model.rowCount())
            continue;
        if (!FolderItem(model.PathOfRow(row)).Exists())
            model.RemoveRows({row});
        YieldToEventLoop();
    }
}
