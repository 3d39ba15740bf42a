/*
 * Picks one existing file, folder or symbolic link through Qt's own file dialog rather than the
 * platform's. GetItem runs it modally from a folder worked out by startFolder, and accept decides
 * which path is taken and stores it for ChosenItem. A function set with SetDriver, when there is
 * one, is queued to run with each dialog once its event loop has started.
 */
#include "prefsdialog/ChooseItemDialog.h"

#include "dialogs/FileDialogKeyboard.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {
// Shared by every dialog; empty until SetDriver sets it.
std::function<void(ChooseItemDialog *)> &driver()
{
    static std::function<void(ChooseItemDialog *)> d;
    return d;
}

// The folder to open in: the item's own folder, or the nearest existing
// parent of one that has gone, else home.
QString startFolder(const QString &start)
{
    // Example: for /a/b/gone.txt with /a/b removed, /a/b is not a folder, so /a is tried next; at
    // the root the parent equals the path and the walk stops.
    QString path = start.isEmpty() ? QDir::homePath() : QFileInfo(start).absolutePath();
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return QFileInfo(path).isDir() ? path : QDir::homePath();
}
} // namespace

void ChooseItemDialog::SetDriver(std::function<void(ChooseItemDialog *)> d) { driver() = std::move(d); }

ChooseItemDialog::ChooseItemDialog(QWidget *parent, const QString &start)
    : QFileDialog(parent, tr("Same as"), startFolder(start))
{
    setObjectName(QStringLiteral("ChooseItemDialog"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Links are listed and returned as themselves, not as their targets.
    setOption(QFileDialog::DontResolveSymlinks, true);
    // Directory mode lists files as well as folders and lets Choose take
    // either; one item only.
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, false);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, tr("Choose"));
    setLabelText(QFileDialog::FileName, tr("Name:"));
    setLabelText(QFileDialog::FileType, tr("Show:"));
    setNameFilter(tr("Files and folders (*)"));
    FileDialogKeyboard::SetUp(this);
    for (QAbstractItemView *view :
         findChildren<QAbstractItemView *>(QRegularExpression(QStringLiteral("^(listView|treeView)$"))))
        view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The item is selected only when the dialog opened in its own folder; when startFolder fell
    // back to a parent, the item is not there to select.
    if (!start.isEmpty() && QFileInfo(start).absolutePath() == directory().absolutePath())
        selectFile(start);
}

void ChooseItemDialog::accept()
{
    // The item selected in the list; else a name typed into the name field.
    QString chosen;
    // Which view is showing depends on the view mode.
    const auto *view = findChild<QAbstractItemView *>(viewMode() == QFileDialog::Detail ? QStringLiteral("treeView")
                                                                                         : QStringLiteral("listView"));
    if (view && view->selectionModel()) {
        const QModelIndexList rows = view->selectionModel()->selectedIndexes();
        if (!rows.isEmpty())
            chosen = rows.first().data(QFileSystemModel::FilePathRole).toString();
    }
    if (chosen.isEmpty()) {
        if (const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); edit && !edit->text().isEmpty()) {
            const QString typed = QDir(directory()).absoluteFilePath(edit->text());
            // A link whose target has gone still counts, since exists follows links.
            if (QFileInfo::exists(typed) || QFileInfo(typed).isSymLink())
                chosen = typed;
        }
    }
    // Last comes whatever QFileDialog itself holds as selected.
    if (chosen.isEmpty() && !selectedFiles().isEmpty())
        chosen = selectedFiles().first();
    if (chosen.isEmpty())
        return; // nothing to take: the dialog stays open
    m_chosen = chosen;
    QDialog::accept();
}

QString ChooseItemDialog::GetItem(QWidget *parent, const QString &start)
{
    ChooseItemDialog dialog(parent, start);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (const auto &d = driver())
        QTimer::singleShot(0, &dialog, [&dialog, d] { d(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenItem();
}

bool ChooseItemDialog::focusNextPrevChild(bool next)
{
    // FileDialogKeyboard gets the first say on Tab; when it returns false, Qt's own focus order
    // applies.
    return FileDialogKeyboard::FocusNextInRows(this, next) || QFileDialog::focusNextPrevChild(next);
}
