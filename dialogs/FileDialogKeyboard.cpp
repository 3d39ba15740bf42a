#include "dialogs/FileDialogKeyboard.h"

#include "dialogs/FocusMark.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

void FileDialogKeyboard::SetUp(QFileDialog *dialog)
{
    if (auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton *b : box->buttons()) {
            if (auto *push = qobject_cast<QPushButton *>(b); push && box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                FocusMark::AddTo(push);
        }
    }
    // The list of places has no current entry until one is chosen, and going
    // to one is what choosing it does: only the frame shows its focus.
    if (auto *places = dialog->findChild<QAbstractItemView *>(QStringLiteral("sidebar")))
        FocusMark::AddTo(places);
}

bool FileDialogKeyboard::FocusNextInRows(QFileDialog *dialog, bool next)
{
    // The rows as they read. The dialog's own order goes down the fields,
    // then down the buttons, and its button box puts that back each time it
    // lays its buttons out: the order is kept here instead.
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return false;
    const QList<QWidget *> rows = {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")),
        box->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save),
        dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")),
        box->button(QDialogButtonBox::Cancel),
    };
    if (rows.contains(nullptr))
        return false;
    for (qsizetype i = rows.indexOf(dialog->focusWidget()); i >= 0;) {
        i += next ? 1 : -1;
        if (i < 0 || i >= rows.size())
            return false; // on from the rows' ends as the dialog goes
        QWidget *target = rows.at(i);
        if (target->isVisible() && target->isEnabled()) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
