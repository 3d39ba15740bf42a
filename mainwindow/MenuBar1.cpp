/*
 * Builds the File, Edit and Help menus out of QActions named by their object names, finds them
 * again by those names, and keeps the Edit items in step with the focused widget. Each Edit item
 * calls runEditCommand with its own object name. That applies the command to the focused line edit
 * (also one inside a spin box), text edit or plain text edit; with none of these focused, Undo
 * emits UndoTouchRequested instead. UpdateEditItems runs when the Edit menu is about to show, on
 * every application focus change, and when SetUndoTouchAvailable changes the flag, so enabled
 * states and the Undo text follow the focus. File and Help items get no handlers here.
 */
#include "mainwindow/MenuBar1.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// The line edit that has the focus, also inside a spin box; nullptr otherwise.
QLineEdit *focusedLineEdit()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line;
    // A spin box edits its text through a child QLineEdit, so the Edit commands act on that child;
    // findChild returns the first one found.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->findChild<QLineEdit *>();
    return nullptr;
}
} // namespace

MenuBar1::MenuBar1(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBar1"));

    m_fileMenu = addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    // QuitRole, like the About and Preferences roles below, lets Qt move the item into the
    // application menu on macOS.
    QAction *quit = addItem(m_fileMenu, QStringLiteral("FileQuit"), tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    QAction *add = addItem(m_fileMenu, QStringLiteral("FileAdd"), tr("Add file(s)/folder(s)"));
    // Ctrl and the plus key; on keyboards where plus needs Shift the
    // unshifted "=" key serves too, as does the keypad's plus.
    add->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
    addItem(m_fileMenu, QStringLiteral("FileRemove"), tr("Remove"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    addItem(m_fileMenu, QStringLiteral("FileRemovenonexistentitems"), tr("Remove non-existent items"),
            QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(m_fileMenu, QStringLiteral("FileOpen"), tr("Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    addSeparator(m_fileMenu, QStringLiteral("UntitledSeparator"));
    addItem(m_fileMenu, QStringLiteral("FileGoTo"), tr("Go to location in file manager"), QKeySequence(Qt::CTRL | Qt::Key_F));
    addSeparator(m_fileMenu, QStringLiteral("UntitledSeparator0"));
    addItem(m_fileMenu, QStringLiteral("FilePreview"), tr("Preview..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addItem(m_fileMenu, QStringLiteral("FileTouchAll"), tr("Touch all"), QKeySequence(Qt::CTRL | Qt::Key_T));
    addItem(m_fileMenu, QStringLiteral("FileTouchSelected"), tr("Touch selected"));
    addSeparator(m_fileMenu, QStringLiteral("UntitledSeparator1"));
    addItem(m_fileMenu, QStringLiteral("FileTouchHistory"), tr("Touch History..."));

    m_editMenu = addMenu(tr("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    addItem(m_editMenu, QStringLiteral("EditUndo"), tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    addSeparator(m_editMenu, QStringLiteral("UntitledMenu1"));
    addItem(m_editMenu, QStringLiteral("EditCut"), tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(m_editMenu, QStringLiteral("EditCopy"), tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(m_editMenu, QStringLiteral("EditPaste"), tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    addItem(m_editMenu, QStringLiteral("EditClear"), tr("&Delete"));
    addSeparator(m_editMenu, QStringLiteral("UntitledMenu0"));
    addItem(m_editMenu, QStringLiteral("EditSelectAll"), tr("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Only the Edit items are connected here, after all of them exist; the object name passed on
    // must match the strings tested in runEditCommand and UpdateEditItems.
    for (QAction *a : m_editMenu->actions()) {
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, a] { runEditCommand(a->objectName()); });
    }

    m_helpMenu = addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    addItem(m_helpMenu, QStringLiteral("HelpHelp"), tr("Help"));
    addItem(m_helpMenu, QStringLiteral("HelpWebsite"), tr("Website"));
    addItem(m_helpMenu, QStringLiteral("HelpAbout"), tr("About"))->setMenuRole(QAction::AboutRole);
    addItem(m_helpMenu, QStringLiteral("HelpPreferences"), tr("Preferences"))->setMenuRole(QAction::PreferencesRole);

    connect(m_editMenu, &QMenu::aboutToShow, this, &MenuBar1::UpdateEditItems);
    // Following the focus, not only the menu's opening, matters because the Window shortcuts fire
    // without the menu being shown, and a disabled item leaves its key to the widget.
    connect(qApp, &QApplication::focusChanged, this, &MenuBar1::UpdateEditItems);
    // Sets the states once before any focus change has happened.
    UpdateEditItems();
}

QAction *MenuBar1::addItem(QMenu *menu, const QString &name, const QString &text, const QKeySequence &shortcut)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    // An empty sequence leaves the item without a shortcut; a caller can still set several
    // afterwards, as FileAdd does.
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // The shortcuts work wherever the main window has the focus, also while
    // the menu bar itself is hidden or native.
    a->setShortcutContext(Qt::WindowShortcut);
    return a;
}

void MenuBar1::addSeparator(QMenu *menu, const QString &name)
{
    menu->addSeparator()->setObjectName(name);
}

QAction *MenuBar1::Item(const QString &name) const
{
    // Searches File, Edit and Help in that order and returns the first match, so names must be
    // unique across the menus; UpdateEditItems uses the results unchecked, so the Edit names built
    // above must stay.
    for (QMenu *m : {m_fileMenu, m_editMenu, m_helpMenu}) {
        for (QAction *a : m->actions()) {
            if (a->objectName() == name)
                return a;
        }
    }
    return nullptr;
}

void MenuBar1::UpdateEditItems()
{
    QWidget *w = QApplication::focusWidget();
    QLineEdit *line = focusedLineEdit();
    auto *text = qobject_cast<QTextEdit *>(w);
    auto *plain = qobject_cast<QPlainTextEdit *>(w);
    // `any` is true for read-only fields too, so Copy and Select All stay on there while Undo,
    // Cut, Paste and Delete need a writable field: a focused read-only QLineEdit gives any = true,
    // editable = false.
    const bool editable = (line && !line->isReadOnly()) || (text && !text->isReadOnly()) || (plain && !plain->isReadOnly());
    const bool any = line || text || plain;
    QAction *undo = Item(QStringLiteral("EditUndo"));
    // Outside text widgets the Undo item becomes Undo Touch and follows m_undoTouch, so Ctrl+Z
    // reaches the touch branch of runEditCommand only while that flag is set.
    if (any) {
        undo->setText(tr("&Undo"));
        undo->setEnabled(editable);
    } else {
        undo->setText(UndoTouchText());
        undo->setEnabled(m_undoTouch);
    }
    Item(QStringLiteral("EditCut"))->setEnabled(editable);
    Item(QStringLiteral("EditCopy"))->setEnabled(any);
    Item(QStringLiteral("EditPaste"))->setEnabled(editable);
    Item(QStringLiteral("EditClear"))->setEnabled(editable);
    Item(QStringLiteral("EditSelectAll"))->setEnabled(any);
}

QString MenuBar1::UndoTouchText() { return tr("Undo Touch"); }

void MenuBar1::SetUndoTouchAvailable(bool available)
{
    // An unchanged value skips the refresh.
    if (available == m_undoTouch)
        return;
    m_undoTouch = available;
    UpdateEditItems();
}

void MenuBar1::runEditCommand(const QString &name)
{
    QWidget *w = QApplication::focusWidget();
    QLineEdit *line = focusedLineEdit();
    // The same test as `any` in UpdateEditItems: Undo with no text widget focused is Undo Touch;
    // other commands then do nothing.
    if (name == QLatin1String("EditUndo") && !line && !qobject_cast<QTextEdit *>(w)
        && !qobject_cast<QPlainTextEdit *>(w)) {
        Q_EMIT UndoTouchRequested();
        return;
    }
    // QLineEdit::del removes the selection, or the character right of the cursor when nothing is
    // selected.
    if (line) {
        if (name == QLatin1String("EditUndo")) line->undo();
        else if (name == QLatin1String("EditCut")) line->cut();
        else if (name == QLatin1String("EditCopy")) line->copy();
        else if (name == QLatin1String("EditPaste")) line->paste();
        else if (name == QLatin1String("EditClear")) line->del();
        else if (name == QLatin1String("EditSelectAll")) line->selectAll();
        return;
    }
    // A generic lambda serves both QTextEdit and QPlainTextEdit, which have these methods by the
    // same names; the cursor copy still edits the document, so Delete removes only selected text.
    auto apply = [&name](auto *edit) {
        if (name == QLatin1String("EditUndo")) edit->undo();
        else if (name == QLatin1String("EditCut")) edit->cut();
        else if (name == QLatin1String("EditCopy")) edit->copy();
        else if (name == QLatin1String("EditPaste")) edit->paste();
        else if (name == QLatin1String("EditClear")) edit->textCursor().removeSelectedText();
        else if (name == QLatin1String("EditSelectAll")) edit->selectAll();
    };
    if (auto *text = qobject_cast<QTextEdit *>(w))
        apply(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        apply(plain);
}
