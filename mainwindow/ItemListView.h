#pragma once

#include <QTreeView>

// The item list's view (Listbox1): a flat two-column list that takes file
// drops from other programs, reorders its own rows by dragging, shows the
// File menu on a contextual click and reports double-clicks.
class ItemListView : public QTreeView
{
    Q_OBJECT

public:
    explicit ItemListView(QWidget *parent = nullptr);

    // The File menu popped up on a contextual click.
    void SetContextMenu(QMenu *menu) { m_contextMenu = menu; }

Q_SIGNALS:
    // Local files and folders dropped from outside the list, in the drop's order.
    void FilesDropped(const QStringList &paths);
    // Rows of the list dragged to stand before the row at destination.
    void RowsDragged(const QList<int> &rows, int destination);
    // Emitted before the contextual menu pops up, so its states are fresh.
    void ContextMenuAboutToShow();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool isExternalFileDrag(const QDropEvent *event) const;

    QMenu *m_contextMenu = nullptr;
};
