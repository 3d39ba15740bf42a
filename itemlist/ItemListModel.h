#pragma once

#include "platform/FolderItem.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

class QItemSelectionModel;

// The rows of the item list: one per file or folder, column 0 "Name" (the
// item's name), column 1 "Location" (the path of the folder that holds it,
// without a final separator). The two cells are the item's identity: its path
// is rebuilt from them (PathOfRow). No two rows stand for the same path; an
// index of the rebuilt paths keeps that check constant-time.
class ItemListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class AddResult {
        Added,       // a row was appended
        Duplicate,   // a row already stands for the item's path
        Refused,     // a touch run is in progress
        NotListable, // no such item, a socket, FIFO or device node, or a path that is not valid text
    };

    // The text that overwrites both cells of a touched row.
    static const QString Marker;

    // Column 1 of a row, for the view's delegate or tests: the rebuilt path.
    static constexpr int PathRole = Qt::UserRole + 1;
    // Column 0: what the row's picture shows, as a MIME type name from the
    // item's kind and name alone ("inode/directory", "inode/symlink",
    // "text/plain"); the view draws the picture.
    static constexpr int IconKeyRole = Qt::UserRole + 2;

    explicit ItemListModel(QObject *parent = nullptr);

    // Appends a row for item unless it is refused; see AddResult.
    AddResult AddItem(const FolderItem &item);
    // True when a row stands for path (with or without a final separator).
    bool Contains(const QString &path) const;

    QString Name(int row) const;
    QString Location(int row) const;
    // The item's path rebuilt from the row's location and name.
    QString PathOfRow(int row) const;
    // Whether the row stood for a folder when it was added.
    bool IsFolder(int row) const;

    // Every row carries an identity of its own, given when it is added and
    // kept whatever is done to the order, so work that spans event-loop turns
    // finds its row again after a sort or a drag. 0 names no row.
    using RowId = quint64;
    RowId IdOfRow(int row) const;
    // The row that carries id now, or -1 when it is no longer listed. The row
    // `hint` is looked at first, which costs nothing while the order holds.
    int RowOfId(RowId id, int hint = -1) const;

    // Overwrites both cells of the row with Marker; a marked row matches no item.
    void SetMarker(int row);
    bool IsMarked(int row) const;
    // Overwrites the row's cells (the index follows).
    void SetCells(int row, const QString &name, const QString &location);

    // While deferred, changed cells are told to the views in one signal by
    // FlushChanges (and before any row is added, removed or moved), not one
    // signal per row: a long run marks rows far faster than a view repaints.
    void SetChangesDeferred(bool deferred);
    void FlushChanges();

    // Removes the given rows (any order, repeats ignored), bottom-up.
    void RemoveRows(QList<int> rows);
    // Removes every row.
    void Clear();
    // Moves the given rows, in their order, so that they stand together before
    // the row that was at destination (rowCount() for the end).
    void MoveRowsTo(QList<int> rows, int destination);

    // "1 item in list ..." / "N items in list ..." with the locale's grouping.
    static QString CountText(int n);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;
    // Orders the rows by location followed by name as one text, whatever the
    // column; rows with equal keys keep their order. Column -1 changes nothing.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    enum class Kind : quint8 { File, Folder, SymLink };
    struct Row {
        QString name;
        QString location;
        qint64 size = 0;
        Kind kind = Kind::File;
        RowId id = 0;
        mutable QString iconKey; // filled when first asked
    };

    static QString IndexKey(const QString &path);
    QString RowKey(const Row &row) const;
    void IndexAdd(const Row &row);
    void IndexRemove(const Row &row);
    const QString &IconKeyOf(const Row &row) const;
    void Reorder(const QList<int> &newOrder);

    QList<Row> m_rows;
    QHash<QString, int> m_index; // rebuilt path -> number of rows with it
    RowId m_lastId = 0;
    bool m_deferChanges = false;
    int m_changedFirst = -1; // rows changed since the last flush, while deferred
    int m_changedLast = -1;
    // identity -> row, built when first asked after the order changed
    mutable QHash<RowId, int> m_rowOfId;
    mutable bool m_rowOfIdValid = false;
};

// Removes the selected rows, bottom-up, yielding after each row. Nothing
// happens on an empty list or while a touch run is in progress.
void RemoveItems(ItemListModel &model, const QList<int> &selectedRows);
void RemoveItems(ItemListModel &model, const QItemSelectionModel &selection);

// Removes every row whose rebuilt path names no item (looked at with lstat: a
// dangling symbolic link is an item), bottom-up, yielding after each row;
// nothing while a touch run is in progress.
void RemoveItemsNonExist(ItemListModel &model);
