/*
 * Sets up Qt's own file dialog so that files and folders can be chosen together, several at once,
 * and collects the choice when Open is pressed. accept builds the list from the visible view, then
 * from the name typed into the field, then from selectedFiles, and stores it in m_chosen for
 * GetItems to return. A driver function kept in a function-local static can run against the dialog
 * once its modal loop has started.
 */
#include "mainwindow/AddItemsDialog.h"

#include "dialogs/FileDialogKeyboard.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QTreeView>

namespace {
std::function<void(AddItemsDialog *)> &driver()
{
    // Function-local static, built on first use and shared by SetDriver and GetItems.
    static std::function<void(AddItemsDialog *)> d;
    return d;
}

// Walks up one parent at a time: "/a/b/gone" gives "/a/b" when that folder exists. An empty path
// skips the loop and falls back to home.
QString existingFolder(QString path)
{
    // A folder that has gone since: its nearest existing parent, else home.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        // absolutePath of the root is the root itself, so without this check the loop would never
        // end.
        if (parent == path)
            break;
        path = parent;
    }
    return QFileInfo(path).isDir() ? path : QDir::homePath();
}
} // namespace

void AddItemsDialog::SetDriver(std::function<void(AddItemsDialog *)> d) { driver() = std::move(d); }

AddItemsDialog::AddItemsDialog(QWidget *parent, const QString &startFolder)
    : QFileDialog(parent, tr("Add files/folders"), existingFolder(startFolder))
{
    setObjectName(QStringLiteral("AddItemsDialog"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontResolveSymlinks, true);
    // Directory mode lists files as well as folders and lets Open take a
    // folder; the views are switched to multiple selection.
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, false);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, tr("Open"));
    setLabelText(QFileDialog::FileName, tr("Name:"));
    setLabelText(QFileDialog::FileType, tr("Show:"));
    setNameFilter(tr("Files and folders (*)"));
    FileDialogKeyboard::SetUp(this);
    // Matches the dialog's internal view objects by name; ExtendedSelection lets Shift and Ctrl
    // add rows.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>(QRegularExpression(QStringLiteral("^(listView|treeView)$"))))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QStringList AddItemsDialog::selectedInView() const
{
    const auto *view = findChild<QAbstractItemView *>(viewMode() == QFileDialog::Detail ? QStringLiteral("treeView")
                                                                                         : QStringLiteral("listView"));
    if (!view || !view->selectionModel())
        return {};
    // When no whole row is selected, every selected index is used instead; a row met through
    // several columns is kept once by the contains check below.
    QModelIndexList rows = view->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        rows = view->selectionModel()->selectedIndexes();
    // Sorting by row keeps the paths in the order the view shows them.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex &index : std::as_const(rows)) {
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

void AddItemsDialog::accept()
{
    // A name typed into the file name field counts when nothing is selected.
    QStringList chosen = selectedInView();
    if (chosen.isEmpty()) {
        if (const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); edit && !edit->text().isEmpty()) {
            // An absolute typed path stays as it is; a relative one is resolved against the folder
            // shown.
            const QString typed = QDir(directory()).absoluteFilePath(edit->text());
            // isSymLink admits a dangling link, which exists() reports as missing.
            if (QFileInfo::exists(typed) || QFileInfo(typed).isSymLink())
                chosen.append(typed);
        }
    }
    if (chosen.isEmpty())
        chosen = selectedFiles();
    m_chosen = chosen;
    // QDialog::accept is called rather than QFileDialog::accept, so the dialog closes with the
    // list just built.
    QDialog::accept();
}

QStringList AddItemsDialog::GetItems(QWidget *parent, const QString &startFolder)
{
    AddItemsDialog dialog(parent, startFolder);
    // On its own rather than attached to the window.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (const auto &d = driver())
        QTimer::singleShot(0, &dialog, [&dialog, d] { d(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenItems();
}

bool AddItemsDialog::focusNextPrevChild(bool next)
{
    // Row-wise focus movement is tried first; Qt's own handling applies when it declines.
    return FileDialogKeyboard::FocusNextInRows(this, next) || QFileDialog::focusNextPrevChild(next);
}
