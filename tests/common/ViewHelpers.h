#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QList>
#include <QWidget>

// Shared steps of the window tests: rows selected as a person leaves them,
// and commands reached by their object names, as the menus name them.

// Selects exactly `rows` of the view, whole rows, and nothing else.
inline void SelectRows(QAbstractItemView *view, const QList<int> &rows)
{
    QItemSelectionModel *selection = view->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The selected rows of the view, top to bottom.
inline QList<int> SelectedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        if (view->selectionModel()->isRowSelected(i, {}))
            rows.append(i);
    }
    return rows;
}

// The action named `name` anywhere below `root`, or null.
inline QAction *FindAction(const QObject *root, const QString &name)
{
    return root->findChild<QAction *>(name);
}

// Triggers the action named `name` below `root` when it is there and enabled;
// false otherwise, so a test can say which command it could not reach.
inline bool TriggerAction(const QObject *root, const QString &name)
{
    QAction *action = FindAction(root, name);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}
