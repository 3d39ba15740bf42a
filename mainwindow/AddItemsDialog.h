#pragma once

#include <QFileDialog>

#include <functional>
#include <optional>

// The Add command's open dialog: several files AND folders chosen in one go.
// Native dialogs cannot mix the two, so this is Qt's own dialog with an Open
// button that takes whatever is selected in its list.
class AddItemsDialog : public QFileDialog
{
    Q_OBJECT

public:
    AddItemsDialog(QWidget *parent, const QString &startFolder);

    // The chosen items' absolute paths in the dialog's order; empty on cancel.
    QStringList ChosenItems() const { return m_chosen; }

    // Shows the dialog modally, starting in startFolder (or its nearest
    // existing parent), and returns the chosen paths.
    static QStringList GetItems(QWidget *parent, const QString &startFolder);

    // Test seam: called with the dialog once it is shown, instead of waiting
    // for a person; the function selects items and accepts or rejects it.
    static void SetDriver(std::function<void(AddItemsDialog *)> driver);

    void accept() override;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QStringList selectedInView() const;
    QStringList m_chosen;
};
