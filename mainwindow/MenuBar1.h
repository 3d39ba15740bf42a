#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The menu bar: File, Edit and Help with every command and its shortcut.
// Each item is a QAction whose object name is the item's name (FileAdd,
// FileTouchAll, HelpAbout, ...); the main window attaches the handlers.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT

public:
    explicit MenuBar1(QWidget *parent = nullptr);

    // The item of that name (FileQuit, EditCopy, ...), or nullptr.
    QAction *Item(const QString &name) const;

    QMenu *FileMenu() const { return m_fileMenu; }
    QMenu *EditMenu() const { return m_editMenu; }
    QMenu *HelpMenu() const { return m_helpMenu; }

    // Enables the Edit items by what the focused widget can do: they act on
    // text fields and stay disabled elsewhere, so their keys reach the widget.
    void UpdateEditItems();

    // The Edit menu's first item outside text fields.
    static QString UndoTouchText();
    // Whether the most recent touch run can be undone: while no text field
    // has the focus, the Edit menu's first item is then Undo Touch.
    void SetUndoTouchAvailable(bool available);

Q_SIGNALS:
    // Undo Touch was chosen (its item, or Ctrl+Z outside a text field).
    void UndoTouchRequested();

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &text, const QKeySequence &shortcut = {});
    void addSeparator(QMenu *menu, const QString &name);
    void runEditCommand(const QString &name);

    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    bool m_undoTouch = false;
};
