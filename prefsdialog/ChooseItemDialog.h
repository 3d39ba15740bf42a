#pragma once

#include <QFileDialog>

#include <functional>

// The open dialog of Preferences' "Same as:" field: one file or folder,
// whose dates the items of a run get. Qt's own dialog, so that a folder can
// be chosen as well as a file, and a symbolic link is taken as it is.
class ChooseItemDialog : public QFileDialog
{
    Q_OBJECT

public:
    ChooseItemDialog(QWidget *parent, const QString &start);

    // The chosen item's absolute path; empty on cancel.
    QString ChosenItem() const { return m_chosen; }

    // Shows the dialog modally, starting at `start` (an item: its folder,
    // with the item selected; a folder that has gone: its nearest existing
    // parent; empty: the home folder), and returns the chosen path.
    static QString GetItem(QWidget *parent, const QString &start);

    // Test seam: called with the dialog once it is shown, instead of waiting
    // for a person; the function selects an item and accepts or rejects it.
    static void SetDriver(std::function<void(ChooseItemDialog *)> driver);

    void accept() override;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QString m_chosen;
};
