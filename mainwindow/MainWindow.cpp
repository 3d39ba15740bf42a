#include "mainwindow/MainWindow.h"

#include "mainwindow/AddItemsDialog.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/Toolbar1.h"

#include "dialogs/AboutWindow.h"
#include "dialogs/AppInfo.h"
#include "calendar/DateText.h"
#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "desktop/Integration.h"
#include "itemlist/ItemListModel.h"
#include "desktop/Launcher.h"
#include "itemlist/ListFile.h"
#include "dialogs/MessageDialogs.h"
#include "prefsdialog/PrefsWindow.h"
#include "desktop/Reveal.h"
#include "desktop/WindowManager.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "itemlist/SupMisc.h"
#include "touch/TouchEngine.h"
#include "touch/JournalFolder.h"
#include "touch/RunRestore.h"
#include "touch/TouchRun.h"
#include "mainwindow/TouchRunProgress.h"
#include "mainwindow/RunHistoryTexts.h"
#include "touch/RunHistory.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "mainwindow/PreviewWindow.h"
#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "touch/TouchPreview.h"
#include "touch/JournaledRun.h"
#include "touch/RunJournal.h"
#include "touch/RunLock.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using Settings::Key;

namespace {

constexpr int DesignedWidth = 460;
constexpr int DesignedHeight = 320;
constexpr int MinSize = 64;
constexpr int MaxSize = 32000;

std::function<QSize()> &availableSizeFunction()
{
    static std::function<QSize()> f;
    return f;
}

QSize availableSize()
{
    if (const auto &f = availableSizeFunction())
        return f();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().size();
    return QSize(DesignedWidth, DesignedHeight);
}

} // namespace

void MainWindow::SetAvailableSizeFunction(std::function<QSize()> f) { availableSizeFunction() = std::move(f); }

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(MinSize, MinSize);
    setMaximumSize(MaxSize, MaxSize);
    resize(DesignedWidth, DesignedHeight);

    m_model = new ItemListModel(this);
    m_run = std::make_unique<TouchRun>(*m_model);
    m_history = new RunHistory(this);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(9, 0, 8, 4);
    layout->setSpacing(0);

    m_list = new ItemListView(central);
    m_list->setModel(m_model);
    // Clicking a heading sorts by location and name; the list starts in the
    // order the rows were added.
    m_list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list, 1);

    QFont small = font();
    small.setPointSizeF(qMax(7.0, small.pointSizeF() - 1.0));
    m_stFile = new QLabel(tr("Filename"), central);
    m_stFile->setObjectName(QStringLiteral("stFile"));
    m_stFile->setFont(small);
    m_stFile->setTextFormat(Qt::PlainText);
    m_stFile->hide();
    m_stCount = new QLabel(QStringLiteral("0"), central);
    m_stCount->setObjectName(QStringLiteral("stCount"));
    m_stCount->setFont(small);
    m_stCount->setTextFormat(Qt::PlainText);
    layout->addWidget(m_stFile);
    layout->addWidget(m_stCount);
    setCentralWidget(central);

    m_menuBar = new MenuBar1(this);
    setMenuBar(m_menuBar);
    m_toolbar = new Toolbar1(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_list->SetContextMenu(m_menuBar->FileMenu());

    createActions();
    createShortcuts();
}

MainWindow::~MainWindow()
{
    // The history window shows what the run history holds: it goes first.
    delete m_historyWindow;
}

void MainWindow::createActions()
{
    auto item = [this](const char *name) { return m_menuBar->Item(QLatin1String(name)); };
    connect(item("FileQuit"), &QAction::triggered, this, &MainWindow::_FileQuit_Action);
    connect(item("FileAdd"), &QAction::triggered, this, &MainWindow::AddItems);
    connect(item("FileRemove"), &QAction::triggered, this, &MainWindow::RemoveItems);
    connect(item("FileRemovenonexistentitems"), &QAction::triggered, this, &MainWindow::RemoveItemsNonExist);
    connect(item("FileOpen"), &QAction::triggered, this, &MainWindow::OpenItems);
    connect(item("FileGoTo"), &QAction::triggered, this, &MainWindow::OpenInFinder);
    connect(item("FilePreview"), &QAction::triggered, this, &MainWindow::ShowPreview);
    connect(item("FileTouchAll"), &QAction::triggered, this, [this] { TouchItems(false); });
    connect(item("FileTouchSelected"), &QAction::triggered, this, [this] { TouchItems(true); });
    connect(item("FileTouchHistory"), &QAction::triggered, this, &MainWindow::ShowTouchHistory);
    connect(m_menuBar, &MenuBar1::UndoTouchRequested, this, &MainWindow::UndoTouch);
    connect(item("HelpHelp"), &QAction::triggered, this, &MainWindow::DoHelp);
    connect(item("HelpWebsite"), &QAction::triggered, this, &MainWindow::OpenWebsite);
    connect(item("HelpAbout"), &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(item("HelpPreferences"), &QAction::triggered, this, &MainWindow::ShowPreferences);

    connect(m_toolbar->btnAdd, &QAction::triggered, this, &MainWindow::AddItems);
    connect(m_toolbar->btnRemove, &QAction::triggered, this, &MainWindow::RemoveItems);
    connect(m_toolbar->btnStop, &QAction::triggered, this, &MainWindow::StopTouching);
    connect(m_toolbar->btnGoTo, &QAction::triggered, this, &MainWindow::OpenInFinder);
    connect(m_toolbar->btnOpen, &QAction::triggered, this, &MainWindow::OpenItems);
    connect(m_toolbar->btnPrefs, &QAction::triggered, this, &MainWindow::ShowPreferences);
    connect(m_toolbar->btnPreview, &QAction::triggered, this, &MainWindow::ShowPreview);
    connect(m_toolbar->TouchPreviewItem(), &QAction::triggered, this, &MainWindow::ShowPreview);
    connect(m_toolbar->TouchAllItem(), &QAction::triggered, this, [this] { TouchItems(false); });
    connect(m_toolbar->TouchSelectedItem(), &QAction::triggered, this, [this] { TouchItems(true); });

    // Enabling is recomputed from the list and the touch flag whenever
    // either changes, and again right before a menu shows, so a disabled
    // command can never run from its shortcut.
    auto refresh = [this] {
        ToolbarStatus();
        HandleMenuStatus();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(m_model, &QAbstractItemModel::modelReset, this, refresh);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, refresh);
    connect(m_menuBar->FileMenu(), &QMenu::aboutToShow, this, &MainWindow::HandleMenuStatus);
    connect(m_menuBar->HelpMenu(), &QMenu::aboutToShow, this, &MainWindow::HandleMenuStatus);
    connect(m_toolbar->TouchMenu(), &QMenu::aboutToShow, this, &MainWindow::HandleMenuStatus);
    connect(m_list, &ItemListView::ContextMenuAboutToShow, this, &MainWindow::HandleMenuStatus);
    // Undo Touch follows the newest journal: its summary when read, a
    // restore from here or from the history, a run of another program.
    connect(m_menuBar->EditMenu(), &QMenu::aboutToShow, this, &MainWindow::updateUndoTouch);
    connect(m_history, &RunHistory::SummaryRead, this, &MainWindow::updateUndoTouch);
    connect(m_history, &RunHistory::Changed, this, &MainWindow::updateUndoTouch);
    connect(m_history, &RunHistory::RestoreStarted, this, &MainWindow::restoreStarted);
    connect(m_history, &RunHistory::RestoreEnded, this, &MainWindow::restoreEnded);

    connect(m_list, &ItemListView::FilesDropped, this, &MainWindow::AddDroppedPaths);
    connect(m_list, &ItemListView::RowsDragged, this, [this](const QList<int> &rows, int destination) {
        m_model->MoveRowsTo(rows, destination);
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this, &MainWindow::OpenInFinder);
    refresh();
}

void MainWindow::createShortcuts()
{
    // Ctrl+W hides the window, Ctrl+M minimises it to its taskbar entry, each
    // with or without Shift. Neither is closing: a new launch of the program
    // shows the window again.
    auto add = [this](const QKeySequence &seq, void (MainWindow::*slot)()) {
        auto *shortcut = new QShortcut(seq, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_W), &MainWindow::hide);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), &MainWindow::hide);
    add(QKeySequence(Qt::CTRL | Qt::Key_M), &MainWindow::Minimise);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), &MainWindow::Minimise);
}

// ---------------------------------------------------------------- life cycle

void MainWindow::Event_Open()
{
    OpenWindow();
    OpenList();
}

void MainWindow::OpenWindow()
{
    DoTitle();
    SetWindowPos();
    // Quitting before the saved list is read would save an empty one over it.
    m_loadingList = true;
    show();
}

void MainWindow::OpenList()
{
    LoadList(0);
    m_list->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowForLaunch()
{
    if (isHidden()) {
        // Once minimised, the window must not map minimised again now.
        WindowManager::MapNormal(windowHandle());
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowActive));
    } else if (isMinimized() && !WindowManager::Restore(windowHandle())) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowActive));
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::Minimise()
{
    // Where the window manager can be asked directly, the window keeps
    // its maximised or full screen state through it.
    if (!WindowManager::Minimise(windowHandle()))
        showMinimized();
}

void MainWindow::DoTitle() { setWindowTitle(tr("Stampwright")); }

void MainWindow::SetWindowPos()
{
    const QSize avail = availableSize();
    const int aw = avail.width();
    const int ah = avail.height();
    // Centring uses the size the window has now, before the stored size applies.
    const int cl = int(aw / 2.0 - width() / 2.0);
    const int ct = int(ah / 2.0 - height() / 2.0);

    // A value missing from the settings, below 0 or beyond the available
    // area falls back: the centred position, or the minimum size.
    auto placed = [](Key key, int fallback, int limit) {
        const QString text = Settings::ReadText(key);
        const qint64 value = text.isEmpty() ? qint64(fallback) : Settings::ParseInt(text);
        return value < 0 || value > limit ? qint64(fallback) : value;
    };
    const qint64 left = placed(Key::X, cl, aw);
    const qint64 top = placed(Key::Y, ct, ah);
    const qint64 w = placed(Key::W, MinSize, aw);
    const qint64 h = placed(Key::H, MinSize, ah);
    setGeometry(int(left), int(top), int(qMax<qint64>(w, MinSize)), int(qMax<qint64>(h, MinSize)));
}

bool MainWindow::Event_CancelClose() const { return Globals::Touching || m_loadingList; }

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_closed)
        Event_Close();
}

void MainWindow::Event_Close()
{
    if (Globals::Touching)
        return;
    // One replacement of the preferences file, not one a key.
    const QRect g = geometry();
    Settings::WriteTexts({{Key::X, QString::number(g.x())},
                          {Key::Y, QString::number(g.y())},
                          {Key::W, QString::number(g.width())},
                          {Key::H, QString::number(g.height())},
                          {Key::ColWidths, QStringLiteral("%1,%2").arg(m_list->columnWidth(0)).arg(m_list->columnWidth(1))}});
    m_closed = true;
    DoQuit();
}

void MainWindow::DoQuit()
{
    if (Globals::Touching)
        return;
    if (!m_keepListFile)
        Globals::SaveList(*m_model, Settings::ReadBool(Key::Save), [] { return Globals::AskUser(Globals::LongListQuestion()); });
    // The Quit item ends the program, as a Ctrl+Q typed by the user would.
    QMetaObject::invokeMethod(m_menuBar->Item(QStringLiteral("FileQuit")), &QAction::trigger, Qt::QueuedConnection);
}

void MainWindow::_FileQuit_Action()
{
    if (Globals::Touching || m_loadingList)
        return;
    // Quitting closes the main window first; its closing work runs once and
    // comes back here through DoQuit, when the window is closed.
    if (!m_closed) {
        close();
        return;
    }
    QCoreApplication::quit();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        DoTitle();
    QMainWindow::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_columnsPlaced) {
        m_columnsPlaced = true;
        applyDesignedColumnWidths();
    }
}

void MainWindow::applyDesignedColumnWidths()
{
    // The Name column takes three quarters of the list's width; Location the rest.
    m_list->setColumnWidth(0, int(m_list->viewport()->width() * 0.75));
}

// ---------------------------------------------------------------- adding

void MainWindow::AddItem(const FolderItem &item)
{
    if (Globals::Touching)
        return;
    if (m_model->AddItem(item) == ItemListModel::AddResult::Added)
        UpdateCount();
}

void MainWindow::AddItems()
{
    if (Globals::Touching)
        return;
    if (InitialPickFolder.isEmpty())
        InitialPickFolder = SpecialFolders::DocumentsFolder();
    const QStringList chosen = AddItemsDialog::GetItems(this, InitialPickFolder);
    if (chosen.isEmpty())
        return;
    for (const QString &path : chosen) {
        const FolderItem item(path);
        // The next dialog opens where this item lies, also when it was refused.
        InitialPickFolder = SupMisc::GetFolderName(item.AbsolutePath(), true);
        if (InitialPickFolder.isEmpty())
            InitialPickFolder = QString(PathSeparator);
        AddItem(item);
        YieldToEventLoop();
    }
    ToolbarStatus();
    UpdateCount();
}

void MainWindow::AddDroppedPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        AddItem(FolderItem(path));
        YieldToEventLoop();
    }
    ToolbarStatus();
    UpdateCount();
}

void MainWindow::OpenDocument(const QString &path)
{
    const FolderItem item(path);
    if (!item.Exists())
        return;
    AddItem(item);
    ToolbarStatus();
}

// ---------------------------------------------------------------- removing

void MainWindow::RemoveItems()
{
    if (m_model->rowCount() == 0)
        return;
    ::RemoveItems(*m_model, *m_list->selectionModel());
    ToolbarStatus();
    UpdateCount();
}

void MainWindow::RemoveItemsNonExist()
{
    ::RemoveItemsNonExist(*m_model);
    ToolbarStatus();
    UpdateCount();
}

void MainWindow::UpdateCount() { m_stCount->setText(ItemListModel::CountText(m_model->rowCount())); }

void MainWindow::LoadList(int row)
{
    m_loadingList = true;
    const Globals::LoadResult loaded = Globals::LoadList(*m_model, Settings::ReadBool(Key::Save));
    m_loadingList = false;
    if (loaded.unreadable && !m_keepListFile) {
        // Saving over it would lose whatever the file holds beyond what was read.
        m_keepListFile = true;
        Globals::NotifyUser(tr("The saved list of items \"%1\" could not be read (%2). The file is left as it "
                               "is: the list will not be saved when the program quits.")
                                .arg(Globals::SaveFileName(), loaded.reason),
                            true);
    }
    const int rows = m_model->rowCount();
    if (rows > 0) {
        m_list->scrollToTop();
        if (row != -1) {
            if (row < 0 || row >= rows)
                row = 0;
            const QModelIndex index = m_model->index(row, 0);
            m_list->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
        }
    }
    ToolbarStatus();
    UpdateCount();
}

// ---------------------------------------------------------------- command state

int MainWindow::selectedCount() const
{
    int count = 0;
    const QItemSelection selection = m_list->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        if (range.left() == 0)
            count += range.height();
    }
    return count;
}

int MainWindow::listIndex() const
{
    int first = -1;
    const QItemSelection selection = m_list->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        if (range.left() == 0 && (first < 0 || range.top() < first))
            first = range.top();
    }
    return first;
}

bool MainWindow::isRowSelected(int row) const
{
    return m_list->selectionModel()->isRowSelected(row, QModelIndex());
}

void MainWindow::ToolbarStatus()
{
    const bool t = Globals::Touching;
    const int n = m_model->rowCount();
    const int s = selectedCount();
    const bool hasIndex = listIndex() >= 0;
    m_toolbar->btnAdd->setEnabled(!t);
    m_toolbar->btnRemove->setEnabled(s >= 1 && !t);
    m_toolbar->btnTouch->setEnabled(n >= 1 && !t);
    m_toolbar->btnPreview->setEnabled(n >= 1 && !t);
    m_toolbar->btnStop->setEnabled(t);
    m_toolbar->btnOpen->setEnabled(hasIndex && !t);
    m_toolbar->btnGoTo->setEnabled(hasIndex && !t);
    m_toolbar->btnPrefs->setEnabled(!t);
}

void MainWindow::HandleMenuStatus()
{
    const bool t = Globals::Touching;
    const int n = m_model->rowCount();
    const int s = selectedCount();
    auto set = [this](const char *name, bool enabled) { m_menuBar->Item(QLatin1String(name))->setEnabled(enabled); };
    set("FileAdd", !t);
    set("FileRemove", s >= 1 && !t);
    set("FileTouchAll", n >= 1 && !t);
    set("FilePreview", n >= 1 && !t);
    set("FileTouchSelected", s >= 1 && !t);
    set("FileOpen", s >= 1 && !t);
    set("FileGoTo", s >= 1 && !t);
    set("FileRemovenonexistentitems", n >= 1 && !t);
    set("FileQuit", !t);
    set("HelpPreferences", !t);
    m_toolbar->TouchSelectedItem()->setEnabled(s > 0);
    m_menuBar->SetUndoTouchAvailable(!t && CanUndoTouch());
}

// ---------------------------------------------------------------- touching

QString MainWindow::touchQuestion(bool selectedOnly) const
{
    // Whole sentences, so each language words them its own way.
    if (selectedOnly) {
        if (selectedCount() == 1)
            return tr("Are you sure you want to touch the item %1?").arg(SupMisc::QStr(m_model->Name(listIndex())));
        return tr("Are you sure you want to touch the selected items?");
    }
    if (m_model->rowCount() == 1)
        return tr("Are you sure you want to touch the item %1?").arg(SupMisc::QStr(m_model->Name(0)));
    return tr("Are you sure you want to touch ALL items?");
}

bool MainWindow::checkTouch(bool selectedOnly)
{
    switch (m_run->Check(selectedOnly, m_list->selectionModel())) {
    case TouchRun::Start::Ready:
        return true;
    case TouchRun::Start::NoDatesChosen:
        Globals::NotifyUser(tr("You must select which dates to modify in Preferences."), true);
        return false;
    case TouchRun::Start::NoDateSource:
        Globals::NotifyUser(m_run->DateSourceProblem(), true);
        return false;
    case TouchRun::Start::Busy:
    case TouchRun::Start::NothingToTouch:
        return false;
    }
    return false;
}

void MainWindow::ShowPreview()
{
    if (Globals::Touching || m_run->IsRunning() || m_history->IsRestoring() || m_model->rowCount() == 0)
        return;
    // The rows Touch would take from here: the selected ones, when there are.
    const int selected = selectedCount();
    const bool selectedOnly = selected > 0;
    if (!checkTouch(selectedOnly))
        return;
    // One instant for the clock and one seed for the random draws, for the
    // preview and the touch that may follow it.
    TouchRun::Replay replay;
    replay.instant = Clock::NowInstant();
    replay.now = DateTime::FromUnixSeconds(qint64(replay.instant->tv_sec));
    replay.seed = quint64(quint32(RandomSource::Draw(0, 0x7fffffff))) << 32
                | quint32(RandomSource::Draw(0, 0x7fffffff));
    bool touch = false;
    {
        PreviewWindow preview(*m_run, selectedOnly, m_list->selectionModel(), replay,
                              selectedOnly ? selected : m_model->rowCount(), this);
        m_preview = &preview;
        touch = MessageDialogs::RunCentred(&preview, MessageDialogs::CentreOn::ParentWindow) == QDialog::Accepted;
        m_preview = nullptr;
        replay = preview.Replay();
    }
    if (!touch)
        return;
    // The touch goes the usual way (the question, progress, Stop, the
    // journal), through the previewed rows with the previewed dates.
    m_run->SetReplay(replay);
    TouchItems(selectedOnly);
    m_run->SetReplay(std::nullopt);
}

void MainWindow::TouchItems(bool selectedOnly)
{
    const QItemSelectionModel *selection = m_list->selectionModel();
    if (!checkTouch(selectedOnly))
        return;
    if (Settings::ReadBool(Key::ConfirmTouch) && !Globals::AskUser(touchQuestion(selectedOnly)))
        return;
    // One run or restore at a time, whichever program starts it: the lock
    // is held to the run's end, never waited for (the window stays live).
    // Where it cannot be made, no journal can be either: said below.
    RunLock lock;
    RunLock::Holder holder;
    if (lock.Take(WindowProgramName, &holder) == EWOULDBLOCK) {
        Globals::NotifyUser(RunHistoryTexts::BusyElsewhereText(holder, false), true);
        return;
    }
    // Every run is written down before it changes anything, so it can be
    // undone; without a journal nothing is touched.
    QByteArray journalPath;
    {
        // The window does not wait for the disk: the journal's syncs run on
        // threads of their own.
        JournaledRun journaled(m_run->Engine(), true);
        if (const int error = journaled.Create()) {
            Globals::NotifyUser(tr("Nothing was touched: the journal that keeps the dates the items had, so that the "
                                   "run can be undone, could not be created in \"%1\" (%2).")
                                    .arg(QFile::decodeName(JournalFolder::Folder()),
                                         QString::fromLocal8Bit(std::strerror(error))),
                                true);
            return;
        }
        journalPath = journaled.Journal().Path();
        // The journal knows what it holds: the history need not read it back
        // (a run of 100,000 items writes 10 MB). It takes it as soon as the
        // run ends, before the commands ask what Undo would take back.
        const auto putOwnSummary = [this, &journaled, &journalPath] {
            if (journaled.Journal().OwnSummary().state != RunJournal::State::Running)
                m_history->Put(journalPath, journaled.Journal().OwnSummary());
        };
        TouchRunProgress progress(*this);
        progress.OnEnded(putOwnSummary);
        m_lastOutcome = m_run->Run(selectedOnly, selection, &progress, &journaled);
        // Also for a run that ended before it was shown (the progress then
        // has no end to tell).
        putOwnSummary();
    }
    // The run is over: another may start while the notices below wait.
    lock.Release();
    // A journal that failed is read back for what reached the file.
    if (!m_history->Summary(journalPath))
        m_history->ReadNow(journalPath);
    m_history->NotifyChanged();
    if (m_lastOutcome.journalError) {
        Globals::NotifyUser(tr("The run was stopped: its journal, which keeps the dates the items had, could not be "
                               "written in \"%1\" (%2). What was touched before can be undone.")
                                .arg(QFile::decodeName(JournalFolder::Folder()),
                                     QString::fromLocal8Bit(std::strerror(m_lastOutcome.journalError))),
                            true);
    }
}

void MainWindow::StopTouching()
{
    m_run->Stop();
    m_history->StopRestore();
}

// ---------------------------------------------------------------- undo and history

bool MainWindow::CanUndoTouch()
{
    // The newest run that changed items and is not restored yet; while a
    // summary on the way there is still being read, not yet.
    const QByteArray path = m_history->UndoTarget(false);
    if (path.isEmpty())
        return false;
    const RunJournal::Summary *summary = m_history->Summary(path);
    return summary && RunHistory::CanRestore(*summary);
}

void MainWindow::updateUndoTouch() { m_menuBar->SetUndoTouchAvailable(!Globals::Touching && CanUndoTouch()); }

void MainWindow::UndoTouch()
{
    if (Globals::Touching)
        return;
    const QByteArray path = m_history->UndoTarget(true);
    const RunJournal::Summary *summary = path.isEmpty() ? nullptr : m_history->Summary(path);
    if (summary && RunHistory::CanRestore(*summary))
        AskAndRestore(*m_history, path, *summary);
    updateUndoTouch();
}

void MainWindow::restoreStarted()
{
    ToolbarStatus();
    HandleMenuStatus();
    m_stCount->hide();
    m_stFile->setText(tr("Restoring dates, please wait (or click on Stop to abort)..."));
    m_stFile->show();
}

void MainWindow::restoreEnded()
{
    m_stFile->hide();
    m_stCount->show();
    ToolbarStatus();
    HandleMenuStatus();
}

void MainWindow::ShowTouchHistory()
{
    if (!m_historyWindow)
        m_historyWindow = new TouchHistoryWindow(*m_history, this);
    if (m_historyWindow->isVisible())
        m_historyWindow->Refresh();
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

TouchEngine &MainWindow::Engine() { return m_run->Engine(); }
DateTime MainWindow::RandomDate() const { return m_run->Engine().RandomDate(); }
bool MainWindow::Touch(const FolderItem &item) { return m_run->Engine().Touch(item); }
void MainWindow::WalkFolder(const FolderItem &item) { m_run->Engine().WalkFolder(item); }

// ---------------------------------------------------------------- other programs

void MainWindow::OpenItems()
{
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (isRowSelected(i))
            SupMisc::OpenItem(m_model->PathOfRow(i));
        YieldToEventLoop();
    }
}

void MainWindow::OpenInFinder()
{
    // Rows in one folder open that folder once when no file manager service
    // can show them selected.
    const Reveal::OneCommand command;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (isRowSelected(i))
            SupMisc::RevealItem(m_model->PathOfRow(i));
        YieldToEventLoop();
    }
}

void MainWindow::DoHelp()
{
    const Globals::HelpOutcome outcome = Globals::DoHelp();
    if (outcome != Globals::HelpOutcome::Opened)
        Globals::NotifyBox(Globals::HelpOutcomeText(outcome), true);
}

void MainWindow::OpenWebsite() { Launcher::OpenUrl(Launcher::WebAddressUrl(Globals::WebSiteAddress())); }

void MainWindow::ShowPreferences()
{
    if (Globals::Touching)
        return;
    PrefsWindow::ShowModal(this);
}

void MainWindow::ShowAbout() { AboutWindow::ShowAbout(this); }
