#include "mainwindow/ItemListView.h"

#include "dialogs/FocusMark.h"
#include "mainwindow/RowIcons.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

ItemListView::ItemListView(QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(QStringLiteral("Listbox1"));
    setAccessibleName(tr("Item list"));
    FocusMark::AddTo(this);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Every row has the same height, which keeps scrolling smooth with
    // a hundred thousand rows.
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
    setItemDelegate(new RowIcons(this));
    setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->setSortIndicatorShown(false);
}

bool ItemListView::isExternalFileDrag(const QDropEvent *event) const
{
    return event->source() != this && event->mimeData() && event->mimeData()->hasUrls();
}

void ItemListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (isExternalFileDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void ItemListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (isExternalFileDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void ItemListView::dropEvent(QDropEvent *event)
{
    if (event->source() == this) {
        // Rows dragged within the list move to where they were dropped.
        const QModelIndex target = indexAt(event->position().toPoint());
        int destination = model() ? model()->rowCount() : 0;
        if (target.isValid()) {
            destination = target.row();
            if (dropIndicatorPosition() == QAbstractItemView::BelowItem)
                ++destination;
        }
        QList<int> rows;
        const QModelIndexList selected = selectionModel()->selectedRows();
        for (const QModelIndex &index : selected)
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
        if (!rows.isEmpty())
            Q_EMIT RowsDragged(rows, destination);
        return;
    }
    if (!isExternalFileDrag(event)) {
        event->ignore();
        return;
    }
    QStringList paths;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        // Only local files and folders become rows; web links and the like
        // are passed over.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT FilesDropped(paths);
}

void ItemListView::mousePressEvent(QMouseEvent *event)
{
    // A contextual click leaves the selection as it stands, so the command
    // chosen from the pop-up acts on the rows the user had selected.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags ItemListView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    // Only what the user does with the mouse or the keyboard is held back;
    // the program's own selection changes come without an event.
    if (!event || !selectionModel() || !selectionModel()->hasSelection())
        return flags;
    // The user cannot deselect the last selected row: a click beside the rows,
    // or a Ctrl+click, Ctrl+Space or Select key on the only selected row,
    // leaves the selection as it is.
    if (!index.isValid())
        return (flags & (QItemSelectionModel::Clear | QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
                   ? QItemSelectionModel::NoUpdate
                   : flags;
    if ((flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        && selectionModel()->isRowSelected(index.row(), index.parent())
        && selectionModel()->selectedRows().size() == 1)
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ItemListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_contextMenu)
        return;
    Q_EMIT ContextMenuAboutToShow();
    m_contextMenu->exec(event->globalPos());
}
