#pragma once

#include <QToolBar>

class QAction;
class QMenu;
class QToolButton;

// The main window's toolbar: Add, Remove | Preview, Touch (a drop-down with
// "Preview...", "Touch all" and "Touch selected"), Stop | Folder, Launch |
// Preferences. Each item
// is kept in a member of its own name; the main window connects them.
class Toolbar1 : public QToolBar
{
    Q_OBJECT

public:
    explicit Toolbar1(QWidget *parent = nullptr);

    QAction *btnAdd = nullptr;
    QAction *btnRemove = nullptr;
    QAction *ToolItem3 = nullptr;
    QAction *btnPreview = nullptr;
    QAction *btnTouch = nullptr;
    QAction *btnStop = nullptr;
    QAction *ToolItem2 = nullptr;
    QAction *btnGoTo = nullptr;
    QAction *btnOpen = nullptr;
    QAction *ToolItem1 = nullptr;
    QAction *btnPrefs = nullptr;

    // The drop-down menu of btnTouch and its items.
    QMenu *TouchMenu() const { return m_touchMenu; }
    QAction *TouchPreviewItem() const { return m_touchPreview; }
    QAction *TouchAllItem() const { return m_touchAll; }
    QAction *TouchSelectedItem() const { return m_touchSelected; }

private:
    QAction *addButton(const QString &name, const QString &caption, const QString &helpTag, const QString &iconFile);
    QAction *addSeparatorItem(const QString &name);

    QMenu *m_touchMenu = nullptr;
    QAction *m_touchPreview = nullptr;
    QAction *m_touchAll = nullptr;
    QAction *m_touchSelected = nullptr;
};
