#include "mainwindow/Toolbar1.h"

#include "dialogs/PaletteFollower.h"
#include "dialogs/Pictures.h"

#include <QMenu>
#include <QToolButton>

Toolbar1::Toolbar1(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar11"));
    setWindowTitle(tr("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(24, 24));
    setContextMenuPolicy(Qt::PreventContextMenu);

    btnAdd = addButton(QStringLiteral("btnAdd"), tr("Add"), tr("Add files/folders to the list"), QStringLiteral("078.png"));
    btnRemove = addButton(QStringLiteral("btnRemove"), tr("Remove"), tr("Remove the selected items from the list"),
                          QStringLiteral("076.png"));
    ToolItem3 = addSeparatorItem(QStringLiteral("ToolItem3"));
    btnPreview = addButton(QStringLiteral("btnPreview"), tr("Preview"),
                           tr("Show the dates the items would get, before anything changes"), QStringLiteral("090.png"));
    btnTouch = addButton(QStringLiteral("btnTouch"), tr("Touch"), tr("Show touch options..."), QStringLiteral("32.png"));
    btnStop = addButton(QStringLiteral("btnStop"), tr("Stop"), QString(), QStringLiteral("058.png"));
    btnStop->setEnabled(false);
    // The button takes no focus, so Escape is the keyboard's way to stop a
    // run; the action is enabled only while one runs, and so is its key.
    btnStop->setShortcut(QKeySequence(Qt::Key_Escape));
    btnStop->setShortcutContext(Qt::WindowShortcut);
    ToolItem2 = addSeparatorItem(QStringLiteral("ToolItem2"));
    btnGoTo = addButton(QStringLiteral("btnGoTo"), tr("Folder"), tr("Open location in file manager"), QStringLiteral("113.png"));
    btnOpen = addButton(QStringLiteral("btnOpen"), tr("Launch"), tr("Run selected application, open document etc"),
                        QStringLiteral("072.png"));
    ToolItem1 = addSeparatorItem(QStringLiteral("ToolItem1"));
    btnPrefs = addButton(QStringLiteral("btnPrefs"), tr("Preferences"), QString(), QStringLiteral("121.png"));

    // The Touch button opens its menu: the button itself runs nothing.
    m_touchMenu = new QMenu(this);
    m_touchMenu->setObjectName(QStringLiteral("TouchMenu"));
    m_touchPreview = m_touchMenu->addAction(tr("Preview..."));
    m_touchPreview->setObjectName(QStringLiteral("TouchMenuPreview"));
    m_touchAll = m_touchMenu->addAction(tr("Touch all"));
    m_touchAll->setObjectName(QStringLiteral("TouchMenuAll"));
    m_touchSelected = m_touchMenu->addAction(tr("Touch selected"));
    m_touchSelected->setObjectName(QStringLiteral("TouchMenuSelected"));
    btnTouch->setMenu(m_touchMenu);
    // The button that shows the buttons a narrow window has no room for.
    if (auto *more = findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More tools"));
    if (auto *button = qobject_cast<QToolButton *>(widgetForAction(btnTouch)))
        button->setPopupMode(QToolButton::InstantPopup);
}

QAction *Toolbar1::addButton(const QString &name, const QString &caption, const QString &helpTag, const QString &iconFile)
{
    QAction *a = addAction(caption);
    a->setObjectName(name);
    // The picture drawn for the palette's window colour, taken anew when the
    // palette changes between light and dark.
    PaletteFollower::Follow(this, [a, iconFile] { a->setIcon(Pictures::Load(iconFile)); });
    a->setToolTip(helpTag.isEmpty() ? caption : helpTag);
    if (QWidget *w = widgetForAction(a)) {
        w->setObjectName(name);
        w->setAccessibleName(caption);
        if (!helpTag.isEmpty())
            w->setAccessibleDescription(helpTag);
    }
    return a;
}

QAction *Toolbar1::addSeparatorItem(const QString &name)
{
    QAction *a = addSeparator();
    a->setObjectName(name);
    return a;
}
