#pragma once

#include "platform/DateTime.h"
#include "touch/TouchOutcome.h"

#include <QMainWindow>
#include <QSize>

#include <functional>
#include <memory>

class FolderItem;
class ItemListModel;
class ItemListView;
class MenuBar1;
class QLabel;
class RunHistory;
class TouchHistoryWindow;
class Toolbar1;
class TouchEngine;
class TouchRun;

// The one document window: the item list, the toolbar, the menu bar and the
// two status labels. It runs the commands; the work itself lives in the
// GUI-free libraries (touch/, itemlist/, desktop/).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The opening sequence: title, placement from the settings, the saved
    // list with its first row selected, the keyboard focus in the list.
    void Event_Open();
    // Event_Open in two halves, for a start that puts the window on the
    // screen before it reads the list: the window titled, placed and shown
    // (it does not close until the list is read), then the list and the focus.
    void OpenWindow();
    void OpenList();

    // What a new launch of the program does: the window is shown, hidden
    // (Ctrl+W) or minimised (Ctrl+M) as it may be, in the state it had
    // before it was minimised (normal, maximised or full screen), raised and
    // activated.
    void ShowForLaunch();
    // Ctrl+M: minimised to the taskbar, maximised or full screen as it was.
    void Minimise();

    void DoTitle();
    // Places and sizes the window from X, Y, W, H within the main screen.
    void SetWindowPos();
    // Saves the list and asks the application to quit through its Quit item.
    void DoQuit();

    // Adding: one item (refused while touching and for items already listed),
    // the Add command's dialog, and paths dropped or opened on the program.
    void AddItem(const FolderItem &item);
    void AddItems();
    void AddDroppedPaths(const QStringList &paths);
    void OpenDocument(const QString &path);

    void RemoveItems();
    void RemoveItemsNonExist();
    void UpdateCount();
    void LoadList(int row);

    void ToolbarStatus();
    void HandleMenuStatus();

    // The touch run over all rows, or over the selected rows only: asks
    // what the settings call for, then drives the run and shows it.
    void TouchItems(bool selectedOnly);
    // Preview...: the Preview window over the rows the touch would take (the
    // selected ones when some are, else all); its Touch button runs exactly
    // that touch, with the same rows and the same dates.
    void ShowPreview();
    // The Preview window while it is open, else null.
    class PreviewWindow *OpenPreview() const { return m_preview; }
    // What the last touch run did (nothing of it is shown yet).
    const TouchOutcome &LastTouchOutcome() const { return m_lastOutcome; }
    // Asks a running touch run, or a restore of dates, to stop at its next yield.
    void StopTouching();

    // Undo Touch: asks, then gives the items of the most recent run the
    // dates they had before it, where nothing has changed them since.
    void UndoTouch();
    // Whether the most recent run can be undone, as far as is known now
    // (its journal is read off the GUI thread when it is not known yet).
    bool CanUndoTouch();
    // Opens the Touch History window (one, made on first use).
    void ShowTouchHistory();
    TouchHistoryWindow *HistoryWindow() const { return m_historyWindow; }
    RunHistory *History() const { return m_history; }

    void OpenItems();
    void OpenInFinder();
    void DoHelp();
    void OpenWebsite();
    void ShowPreferences();
    void ShowAbout();

    // The touch engine's methods, under the window's names.
    DateTime RandomDate() const;
    bool Touch(const FolderItem &item);
    void WalkFolder(const FolderItem &item);
    TouchEngine &Engine();

    ItemListModel *Model() const { return m_model; }
    ItemListView *Listbox1() const { return m_list; }
    MenuBar1 *MenuBar() const { return m_menuBar; }
    Toolbar1 *Toolbar() const { return m_toolbar; }
    QLabel *stFile() const { return m_stFile; }
    QLabel *stCount() const { return m_stCount; }

    // The folder the Add dialog opens in next (empty until first used).
    QString InitialPickFolder;

    // True once the window has done its closing work (geometry, saved list).
    bool IsClosed() const { return m_closed; }

    // Test seam: the main screen's available size used by SetWindowPos.
    static void SetAvailableSizeFunction(std::function<QSize()> f);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void createShortcuts();
    // Refuses to close while touching (and while the list is being loaded).
    bool Event_CancelClose() const;
    // Stores the geometry and the column widths, then DoQuit.
    void Event_Close();
    void _FileQuit_Action();
    void applyDesignedColumnWidths();
    int selectedCount() const;
    int listIndex() const;
    bool isRowSelected(int row) const;
    QString touchQuestion(bool selectedOnly) const;
    // Whether a touch may start, saying why not where the settings are at fault.
    bool checkTouch(bool selectedOnly);
    void updateUndoTouch();
    void restoreStarted();
    void restoreEnded();

    ItemListModel *m_model = nullptr;
    std::unique_ptr<TouchRun> m_run;
    TouchOutcome m_lastOutcome;
    RunHistory *m_history = nullptr;
    TouchHistoryWindow *m_historyWindow = nullptr; // a child window, made on first use
    class PreviewWindow *m_preview = nullptr;
    ItemListView *m_list = nullptr;
    MenuBar1 *m_menuBar = nullptr;
    Toolbar1 *m_toolbar = nullptr;
    QLabel *m_stFile = nullptr;
    QLabel *m_stCount = nullptr;
    bool m_closed = false;
    bool m_loadingList = false;
    // The list file could not be read at opening: it stays as it is.
    bool m_keepListFile = false;
    bool m_columnsPlaced = false;
};
