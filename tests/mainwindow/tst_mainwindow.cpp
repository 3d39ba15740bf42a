/*
 * Drives the main window through its commands against real files in a per-test temporary folder:
 * which menu and toolbar commands are enabled, the touch run with its question, stopping and
 * progress, window placement, hiding and closing, dropping and picking items, row selection, an
 * unreadable saved list, and Go to location. init() gives each test fresh config, docs and data
 * folders, default settings, a yield hook that processes events and a recording dialog answerer;
 * newWindow() makes the window, and cleanup() destroys it before the hooks and folders it used.
 * Fixture files get an old access and modification time, so timesOf and isOld show exactly which
 * ones a run touched. Runs complete inside TouchItems, so each test checks their results as soon
 * as it returns.
 */
#include "tests/common/ViewHelpers.h"
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedDesktopSeams.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "tests/common/ScopedWindowSeams.h"
#include "mainwindow/AddItemsDialog.h"
#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "mainwindow/GuiYield.h"
#include "settings/Globals.h"
#include "desktop/Launcher.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "dialogs/MessageDialogs.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "mainwindow/Toolbar1.h"
#include "touch/TouchRun.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using Settings::Key;

namespace {

// An old date every fixture item starts with, so a touch is plain to see.
constexpr time_t OldTime = 1000000000; // 2001-09-09

// Whole seconds of a path's access and modification times; both stay 0 when the path cannot be
// read, so a vanished file is never taken for an old one.
struct Times {
    qint64 access = 0;
    qint64 modified = 0;
};

// Uses lstat, so a symbolic link's own times are read rather than its target's; the nanosecond
// parts are dropped.
Times timesOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_atim.tv_sec), qint64(st.st_mtim.tv_sec)};
}

// True only when both times are still exactly OldTime. Any touch to the configured 2009 date makes
// it false.
bool isOld(const QString &path)
{
    const Times t = timesOf(path);
    return t.access == OldTime && t.modified == OldTime;
}

// Sets both times of the path itself to OldTime; index 0 of the pair is the access time and 1 the
// modification time, and AT_SYMLINK_NOFOLLOW keeps a link's target unchanged.
void makeOld(const QString &path)
{
    struct timespec ts[2] = {{OldTime, 0}, {OldTime, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, AT_SYMLINK_NOFOLLOW) == 0);
}

// Root reads any file whatever its mode: a test that needs a file this
// process cannot read gives the folder to an unprivileged user and acts as
// that user while this object lives. Without root the mode alone is enough.
class ActingAsNobody
{
public:
    // The user id this helper switches to when run as root.
    static constexpr uid_t Nobody = 65534;

    // Does nothing unless the effective user is root, leaving ok() true. Otherwise it hands every
    // entry under `tree` to Nobody, walking with FTW_PHYS so links are not followed, and only then
    // drops the effective user; if the walk fails, seteuid is never called because of the
    // short-circuit.
    explicit ActingAsNobody(const QString &tree)
    {
        if (::geteuid() != 0)
            return;
        // nftw takes a plain function pointer, so the callback cannot capture; the owner is passed
        // through this static instead.
        static uid_t owner;
        owner = Nobody;
        // 16 is the most file descriptors nftw may hold open at once during the walk.
        m_ok = ::nftw(QFile::encodeName(tree).constData(),
                      [](const char *p, const struct stat *, int, struct FTW *) { return ::lchown(p, owner, owner); },
                      16, FTW_PHYS)
                   == 0
               && ::seteuid(Nobody) == 0;
        // Recorded apart from m_ok so the destructor restores root only when the switch really
        // happened.
        m_switched = ::geteuid() == Nobody;
    }
    // Returns the effective user to root; the files keep Nobody as their owner.
    ~ActingAsNobody()
    {
        if (m_switched)
            (void)::seteuid(0);
    }
    // Not copyable, so exactly one object restores the effective user for each switch.
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;

    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
    bool m_switched = false;
};

} // namespace

// Each slot below is run by QtTest with init() before and cleanup() after it; the private helpers
// build the fixture files, settings and window that the slots share.
class TstMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void enablingRules_data();
    void enablingRules();
    void disabledShortcutDoesNotRun();
    void touchQuestion_data();
    void touchQuestion();
    void noDateChosenShowsNoticeOnly();
    void touchAllWithRemove();
    void stopAfterNthYield();
    void runShowsItsProgressAtEachTurn();
    void viewWorkAtItsOwnPace();
    void escapeStopsARun();
    void setWindowPos_data();
    void setWindowPos();
    void closeRefusedWhileTouching();
    void closingWorkRunsOnceOnQuit();
    void ctrlWHidesCtrlMMinimises_data();
    void ctrlWHidesCtrlMMinimises();
    void launchShowsTheWindowAsItWas_data();
    void launchShowsTheWindowAsItWas();
    void dropsAddFilesAndFolders();
    void dropWhileTouchingAddsNothing();
    void addDialogTakesFilesAndFolders();
    void loadListSelectsFirstRow();
    void editItemsActOnTheFocusedField();
    void contextMenuIsTheFileMenu();
    void lastSelectedRowStaysSelected();
    void lastSelectedRowStaysSelectedFromTheKeyboard_data();
    void lastSelectedRowStaysSelectedFromTheKeyboard();
    void unreadableListIsToldAndKept_data();
    void unreadableListIsToldAndKept();
    void goToLocationOpensEachFolderOnce();

private:
    // Writes `content` under data/, creating any parent folders, and ages the file; returns an
    // empty string if the file cannot be opened.
    QString makeFile(const QString &relative, const QByteArray &content = "x");
    // Makes a folder under data/; unlike makeFile it leaves its times as they are.
    QString makeFolder(const QString &relative);
    // Turns on both dates and sets the date to 24-12-2009 18:30; `confirm` decides whether a run
    // asks first and `remove` whether touched rows leave the list.
    void writeTouchSettings(bool confirm, bool remove, int how = 1);
    // Replaces any earlier window with a new, opened one.
    MainWindow *newWindow();

    // Owns every file a test makes; reset last in cleanup(), after everything that points into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    // The window's pace for a run and its dialogs answered, from init() to cleanup().
    std::optional<ScopedYieldHook> m_yield;
    // Records each message shown and gives the answers a test queues with SetNextAnswers.
    std::optional<ScopedAnswers> m_answers;
    // Points the program's config and documents folders into m_dir for the test's duration.
    std::optional<ScopedUserFolders> m_folders;
    // Every window of these tests is placed on a screen of this size.
    const ScopedAvailableSize m_screen {QSize(1000, 800)};
};

void TstMainWindow::initTestCase()
{
    // No file manager service to be found, on any machine: Go to location
    // opens folders through the (recorded) opener.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/stampwright-test-bus");
}

void TstMainWindow::init()
{
    // A fresh folder per test, so no test sees another's files, settings or saved list.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkpath(QStringLiteral("config"));
    QDir(m_dir->path()).mkpath(QStringLiteral("docs"));
    QDir(m_dir->path()).mkpath(QStringLiteral("data"));
    // Config first, documents second: the saved item list is read from and written to docs/.
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    // Each run's journal goes to this test's own state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    // Fills the fresh config with defaults; each test then writes only the keys it depends on.
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    // These flags are process-wide, so a test that failed mid-run must not leave a run marked as
    // going on for the next one.
    Globals::Touching = false;
    Globals::Aborted = false;
    // Each yield of a run processes pending events, so key presses, clicks and queued work happen
    // while the run is going on.
    m_yield.emplace([] { QCoreApplication::processEvents(); });
    m_answers.emplace();
}

void TstMainWindow::cleanup()
{
    // The window goes first, while the hooks, answerer and folders it uses still exist; m_dir goes
    // last because m_folders points into it.
    m_window.reset();
    m_yield.reset();
    m_answers.reset();
    Globals::Touching = false;
    Globals::Aborted = false;
    m_folders.reset();
    m_dir.reset();
}

// Paths such as "big/f00" work because the parent folders are created first.
QString TstMainWindow::makeFile(const QString &relative, const QByteArray &content)
{
    const QString path = m_dir->filePath(QStringLiteral("data/") + relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    f.close();
    // Aged only after close(), so data flushed on close cannot move the modification time again.
    makeOld(path);
    return path;
}

// Callers age a folder with makeOld only after filling it, because adding entries changes the
// folder's modification time.
QString TstMainWindow::makeFolder(const QString &relative)
{
    const QString path = m_dir->filePath(QStringLiteral("data/") + relative);
    QDir().mkpath(path);
    return path;
}

// Every touch setting is written, so no test depends on the defaults for them.
void TstMainWindow::writeTouchSettings(bool confirm, bool remove, int how)
{
    Settings::WriteBool(Key::ConfirmTouch, confirm);
    Settings::WriteBool(Key::Remove, remove);
    Settings::WriteBool(Key::Creation, true);
    Settings::WriteBool(Key::Modified, true);
    Settings::WriteInt(Key::What, 0);
    Settings::WriteInt(Key::How, how);
    Settings::WriteText(Key::Date, QStringLiteral("24-12-2009"));
    Settings::WriteText(Key::Time, QStringLiteral("18:30"));
}

// Resetting m_window first destroys any window an earlier step of the same test made.
MainWindow *TstMainWindow::newWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->Event_Open();
    return m_window.get();
}

// ------------------------------------------------------------------ enabling

void TstMainWindow::enablingRules_data()
{
    // One row per state: how many rows the list holds, how many are selected from the top, and
    // whether a run is going on.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("touching");
    // Commands listed in "on" are enabled, every other one of the list is disabled.
    QTest::addColumn<QStringList>("on");

    // Enabled in every state that is not a run.
    const QStringList always {"FileAdd", "FileQuit", "HelpPreferences", "btnAdd", "btnPrefs"};
    QTest::newRow("empty list") << 0 << 0 << false << always;
    QTest::newRow("rows, no selection")
        << 3 << 0 << false
        << (always + QStringList {"FileTouchAll", "FileRemovenonexistentitems", "btnTouch"});
    QTest::newRow("rows and a selection")
        << 3 << 2 << false
        << (always
            + QStringList {"FileTouchAll", "FileRemovenonexistentitems", "btnTouch", "FileRemove", "FileTouchSelected",
                           "FileOpen", "FileGoTo", "btnRemove", "btnOpen", "btnGoTo", "TouchMenuSelected"});
    // During a run only Stop and the toolbar's touch-selected item stay enabled; even Add, Quit
    // and Preferences are off.
    QTest::newRow("during a run") << 3 << 2 << true << QStringList {"btnStop", "TouchMenuSelected"};
}

void TstMainWindow::enablingRules()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(bool, touching);
    QFETCH(QStringList, on);

    MainWindow *w = newWindow();
    for (int i = 0; i < rows; ++i)
        w->AddItem(FolderItem(makeFile(QStringLiteral("f%1").arg(i))));
    QList<int> rowsToSelect;
    for (int i = 0; i < selected; ++i)
        rowsToSelect << i;
    SelectRows(w->Listbox1(), rowsToSelect);
    // Marks a run as going on without starting one; the two status calls then recompute every
    // command's enabled state from rows, selection and this flag.
    Globals::Touching = touching;
    w->ToolbarStatus();
    w->HandleMenuStatus();

    Toolbar1 *t = w->Toolbar();
    const QList<QPair<QString, QAction *>> commands {
        {"FileAdd", w->MenuBar()->Item("FileAdd")},
        {"FileRemove", w->MenuBar()->Item("FileRemove")},
        {"FileTouchAll", w->MenuBar()->Item("FileTouchAll")},
        {"FileTouchSelected", w->MenuBar()->Item("FileTouchSelected")},
        {"FileOpen", w->MenuBar()->Item("FileOpen")},
        {"FileGoTo", w->MenuBar()->Item("FileGoTo")},
        {"FileRemovenonexistentitems", w->MenuBar()->Item("FileRemovenonexistentitems")},
        {"FileQuit", w->MenuBar()->Item("FileQuit")},
        {"HelpPreferences", w->MenuBar()->Item("HelpPreferences")},
        {"btnAdd", t->btnAdd},
        {"btnRemove", t->btnRemove},
        {"btnTouch", t->btnTouch},
        {"btnStop", t->btnStop},
        {"btnOpen", t->btnOpen},
        {"btnGoTo", t->btnGoTo},
        {"btnPrefs", t->btnPrefs},
        {"TouchMenuSelected", t->TouchSelectedItem()},
    };
    // Both directions are checked: in "rows, no selection", for example, FileRemove must be
    // disabled because it is not listed.
    for (const auto &[name, action] : commands) {
        QVERIFY2(action, qPrintable(name));
        QVERIFY2(action->isEnabled() == on.contains(name), qPrintable(name));
    }
    // Help, Website and About stay available in every state.
    for (const char *name : {"HelpHelp", "HelpWebsite", "HelpAbout"})
        QVERIFY2(w->MenuBar()->Item(QLatin1String(name))->isEnabled(), name);
    // Reset at once, so the flag does not outlive this row even before cleanup() runs.
    Globals::Touching = false;
}

void TstMainWindow::disabledShortcutDoesNotRun()
{
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(makeFile("a")));
    w->AddItem(FolderItem(makeFile("b")));
    // Cleared so that only the selection decides whether Remove is enabled.
    w->Listbox1()->clearSelection();
    // Shortcuts reach the window only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Ctrl+- with nothing selected: Remove is disabled and removes nothing.
    QTest::keyClick(w->Listbox1(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(w->Model()->rowCount(), 2);
    // With a row selected the same key removes it.
    SelectRows(w->Listbox1(), {0});
    QTest::keyClick(w->Listbox1(), Qt::Key_Minus, Qt::ControlModifier);
    // The first row went, so "b" moves up to row 0.
    QCOMPARE(w->Model()->rowCount(), 1);
    QCOMPARE(w->Model()->Name(0), QStringLiteral("b"));
}

// ------------------------------------------------------------------ the touch run

void TstMainWindow::touchQuestion_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<QString>("question");

    // With several rows the question speaks of ALL items; with a single row, selected or not, it
    // names that row's file.
    QTest::newRow("all, several rows") << 3 << QList<int> {} << false << "Are you sure you want to touch ALL items?";
    QTest::newRow("all, one row, not selected")
        << 1 << QList<int> {} << false << "Are you sure you want to touch the item \"f0\"?";
    QTest::newRow("selected, several") << 4 << QList<int> {1, 3} << true << "Are you sure you want to touch the selected items?";
    QTest::newRow("selected, one") << 4 << QList<int> {2} << true << "Are you sure you want to touch the item \"f2\"?";
}

void TstMainWindow::touchQuestion()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(bool, selectedOnly);
    QFETCH(QString, question);

    // Confirmation on and removal off, so the question is asked and a No leaves every row as it
    // was.
    writeTouchSettings(true, false);
    MainWindow *w = newWindow();
    QStringList paths;
    for (int i = 0; i < rows; ++i) {
        paths.append(makeFile(QStringLiteral("f%1").arg(i)));
        w->AddItem(FolderItem(paths.last()));
    }
    SelectRows(w->Listbox1(), selected);
    // Answers No to the question.
    m_answers->SetNextAnswers({false});
    w->TouchItems(selectedOnly);
    // The messages recorded since the last take: exactly one question, with the wording for this
    // row.
    const QList<MessageDialogs::Message> asked = MessageDialogs::TakeMessages();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, MessageDialogs::Kind::Question);
    QCOMPARE(asked.first().text, question);
    // No: nothing was touched and no run started.
    for (const QString &p : paths)
        QVERIFY(isOld(p));
    QVERIFY(!Globals::Touching);
}

void TstMainWindow::noDateChosenShowsNoticeOnly()
{
    writeTouchSettings(true, false);
    Settings::WriteBool(Key::Creation, false);
    Settings::WriteBool(Key::Modified, false);
    MainWindow *w = newWindow();
    const QString file = makeFile("a");
    w->AddItem(FolderItem(file));
    bool sawTouching = false;
    // Stands in for the test's yield hook while it lives and notes whether a run was ever under
    // way, which it must not be when no date is chosen.
    const ScopedYieldHook yieldHook([&sawTouching] { sawTouching = sawTouching || Globals::Touching; });
    w->TouchItems(false);
    const QList<MessageDialogs::Message> shown = MessageDialogs::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageDialogs::Kind::Notice);
    QVERIFY(shown.first().alert);
    QCOMPARE(shown.first().text, QStringLiteral("You must select which dates to modify in Preferences."));
    QVERIFY(!sawTouching);
    QVERIFY(isOld(file));
}

// Five rows: "a" and "d" touch plainly, "gone" is deleted after being added, touching "locked"
// fails with EPERM, and "tree" is touched together with the file inside it. With Remove on, only
// the two rows that were not touched stay.
void TstMainWindow::touchAllWithRemove()
{
    writeTouchSettings(false, true);
    MainWindow *w = newWindow();
    const QString a = makeFile("a");
    const QString gone = makeFile("gone");
    const QString locked = makeFile("locked");
    const QString folder = makeFolder("tree");
    const QString inside = makeFile("tree/inside");
    makeOld(folder);
    const QString d = makeFile("d");
    for (const QString &p : {a, gone, locked, folder, d})
        w->AddItem(FolderItem(p));
    QCOMPARE(w->Model()->rowCount(), 5);
    // Deleted after adding, so its row points at a file that no longer exists.
    QVERIFY(QFile::remove(gone));
    const ScopedFailures failures;
    // Makes touching `locked` fail as if permission were refused, while the object lives.
    QVERIFY(failures.Inject(locked, EPERM));

    w->TouchItems(false);

    QCOMPARE(w->Model()->rowCount(), 2);
    QCOMPARE(w->Model()->PathOfRow(0), gone);
    QCOMPARE(w->Model()->PathOfRow(1), locked);
    QCOMPARE(w->stCount()->text(), QStringLiteral("2 items in list (check Preferences prior to touching)"));
    QVERIFY(w->stCount()->isVisible());
    QVERIFY(!w->stFile()->isVisible());
    QVERIFY(!Globals::Touching);
    // The configured date as seconds. The comparisons below drop a time's seconds, so any second
    // within 18:30 passes: a time of want + 17 becomes want.
    const qint64 want = DateTime::FromParts(2009, 12, 24, 18, 30).ToTimespec().tv_sec;
    for (const QString &p : {a, folder, inside, d}) {
        const Times t = timesOf(p);
        QVERIFY2(t.modified - t.modified % 60 == want, qPrintable(p));
        QVERIFY2(t.access - t.access % 60 == want, qPrintable(p));
    }
    // The failed item kept its old times.
    QVERIFY(isOld(locked));
    // A run that ends without a question shows no summary message either.
    QVERIFY(MessageDialogs::TakeMessages().isEmpty()); // no summary
}

void TstMainWindow::stopAfterNthYield()
{
    writeTouchSettings(false, true);
    MainWindow *w = newWindow();
    const QString folder = makeFolder("big");
    QStringList files;
    // Forty files, named f00 to f39.
    for (int i = 0; i < 40; ++i)
        files.append(makeFile(QStringLiteral("big/f%1").arg(i, 2, 10, QLatin1Char('0'))));
    // Aged after its files were made, so the folder's own touch can be counted too.
    makeOld(folder);
    const QString after = makeFile("after");
    w->AddItem(FolderItem(folder));
    w->AddItem(FolderItem(after));

    // The Stop button is pressed during the 10th yield: the folder and nine
    // of its files were touched before it, nothing after it.
    int yields = 0;
    bool stopWasEnabled = false;
    // Replaces the test's hook for the run. At the 10th yield it notes whether Stop was enabled at
    // that moment, then presses it; every yield still processes events, which carries the press to
    // the window.
    ScopedYieldHook yieldHook([&] {
        if (++yields == 10) {
            stopWasEnabled = w->Toolbar()->btnStop->isEnabled();
            w->Toolbar()->btnStop->trigger();
        }
        QCoreApplication::processEvents();
    });
    w->TouchItems(false);

    QVERIFY(stopWasEnabled);
    // One for the folder plus one for each touched file; the stop must leave this sum at exactly
    // 10.
    int touched = isOld(folder) ? 0 : 1;
    for (const QString &f : files)
        touched += isOld(f) ? 0 : 1;
    QCOMPARE(touched, 10);
    QVERIFY(isOld(after));
    // The stopped folder was not fully touched: both rows stay, unmarked.
    QCOMPARE(w->Model()->rowCount(), 2);
    QVERIFY(!w->Model()->IsMarked(0) && !w->Model()->IsMarked(1));
    // The stop is done with: no run going on and no stop left pending for the next run.
    QVERIFY(!Globals::Touching && !Globals::Aborted);
    QVERIFY(w->stCount()->isVisible() && !w->stFile()->isVisible());
    QVERIFY(!w->Toolbar()->btnStop->isEnabled());
    QVERIFY(w->Toolbar()->btnTouch->isEnabled());

    // A new run is possible and finishes: every row leaves the list.
    yieldHook.Set([] { QCoreApplication::processEvents(); });
    w->TouchItems(false);
    // Both rows go, because removal is on and the second run touches everything.
    QCOMPARE(w->Model()->rowCount(), 0);
    QVERIFY(!isOld(after));
}

void TstMainWindow::runShowsItsProgressAtEachTurn()
{
    writeTouchSettings(false, true);
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QStringList paths;
    for (int i = 0; i < 60; ++i) {
        paths << makeFile(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
        w->AddItem(FolderItem(paths.last()));
    }
    // The row drawn at the list's top-left corner, showing how far the view has scrolled.
    auto topRow = [w] { return w->Listbox1()->indexAt(QPoint(2, 2)).row(); };
    // Each row the run marks sends one dataChanged signal.
    QSignalSpy changed(w->Model(), &QAbstractItemModel::dataChanged);

    // What the program's yield hook does on every turn it gives the event
    // loop: the window's held-back work, then the events.
    int yields = 0;
    bool checked = false;
    // Replaces the program's own yield hook, so it calls the held-back view work itself each turn,
    // just as that hook does. At the 20th yield row 19 is already touched and marked, but 19
    // signals and top row 18 show that only the earlier turns' work was done; running the
    // held-back work brings 20 signals and top row 19.
    const ScopedYieldHook yieldHook([&] {
        if (++yields == 20) {
            // The twentieth row was touched and marked; the list still
            // shows the state of the last turn.
            QCOMPARE(topRow(), 18);
            QCOMPARE(changed.size(), 19);
            RunBeforeEventsHook();
            QCOMPARE(topRow(), 19);
            QCOMPARE(changed.size(), 20);
            QCOMPARE(changed.last().at(0).toModelIndex().row(), 19);
            QVERIFY(w->Model()->IsMarked(19));
            QVERIFY(w->stFile()->isVisible() && !w->stCount()->isVisible());
            QCOMPARE(w->stFile()->text(), TouchRun::ProgressText());
            QVERIFY(w->Toolbar()->btnStop->isEnabled() && !w->Toolbar()->btnTouch->isEnabled());
            checked = true;
        }
        RunBeforeEventsHook();
        QCoreApplication::processEvents();
    });
    w->TouchItems(false);

    QVERIFY(checked);
    // One yield per row: 60.
    QCOMPARE(yields, 60);
    QCOMPARE(w->Model()->rowCount(), 0);
    QVERIFY(!w->stFile()->isVisible() && w->stCount()->isVisible());
    // The outcome of the finished run counts all 60 rows as both touched and removed.
    QCOMPARE(w->LastTouchOutcome().rowsTouched, 60);
    QCOMPARE(w->LastTouchOutcome().rowsRemoved, 60);
}

// The program's yield: events at its own pace, the view's held-back work
// (scrolling, repainting changed rows) at a slower one.
void TstMainWindow::viewWorkAtItsOwnPace()
{
    // Installs an empty yield hook for the scope, so the hooks installed below end with the test.
    const ScopedYieldHook restore({});
    int viewWork = 0;
    // The counter stands in for the held-back view work.
    SetBeforeEventsHook([&viewWork] { ++viewWork; });
    // Events at every yield; the view's work at the first, and not again
    // within the (hour-long) view interval.
    InstallGuiYieldHook(0, 60 * 60 * 1000);
    const unsigned long before = YieldCount();
    for (int i = 0; i < 10; ++i)
        YieldToEventLoop();
    // Every call counts as a yield, whether or not any work ran in it.
    QCOMPARE(YieldCount() - before, 10ul);
    QCOMPARE(viewWork, 1);
    // Without a view interval, before every turn.
    InstallGuiYieldHook(0, 0);
    for (int i = 0; i < 10; ++i)
        YieldToEventLoop();
    // One run from the hour-long interval plus ten from the zero interval: 11.
    QCOMPARE(viewWork, 11);
    // Cleared because the hook refers to viewWork, a local that ends with the test.
    SetBeforeEventsHook({});
}

void TstMainWindow::escapeStopsARun()
{
    writeTouchSettings(false, false);
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QString folder = makeFolder("big");
    QStringList files;
    for (int i = 0; i < 30; ++i)
        files.append(makeFile(QStringLiteral("big/f%1").arg(i, 2, 10, QLatin1Char('0'))));
    makeOld(folder);
    const QString after = makeFile("after");
    w->AddItem(FolderItem(folder));
    w->AddItem(FolderItem(after));
    // Gives the list the focus, so the Escape typed below reaches it.
    w->Listbox1()->setFocus();

    // Escape typed in the list during the 5th yield stops the run there.
    int yields = 0;
    ScopedYieldHook yieldHook([&] {
        // Typed from inside the 5th yield; the processEvents call after it delivers the key while
        // the run is going on.
        if (++yields == 5)
            QTest::keyClick(w->Listbox1(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    w->TouchItems(false);

    int touched = isOld(folder) ? 0 : 1;
    for (const QString &f : files)
        touched += isOld(f) ? 0 : 1;
    // The folder and four of its files were touched before Escape took effect.
    QCOMPARE(touched, 5);
    QVERIFY(isOld(after));
    QVERIFY(!Globals::Touching && !Globals::Aborted);

    // Outside a run Escape stops nothing: the next run touches everything.
    QTest::keyClick(w->Listbox1(), Qt::Key_Escape);
    yieldHook.Set([] { QCoreApplication::processEvents(); });
    w->TouchItems(false);
    QVERIFY(!isOld(after));
    for (const QString &f : files)
        QVERIFY2(!isOld(f), qPrintable(f));
}

// ------------------------------------------------------------------ placement and closing

void TstMainWindow::setWindowPos_data()
{
    // Placement is stored as text, so empty values and values that are not numbers can be tried
    // too.
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("w");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QRect>("expected");
    // The available screen is 1000 x 800; the designed size 460 x 320 centres at 270, 240.
    QTest::newRow("first run") << "-1" << "-1" << "460" << "320" << QRect(270, 240, 460, 320);
    QTest::newRow("stored") << "10" << "20" << "500" << "400" << QRect(10, 20, 500, 400);
    // 1200 lies past the 1000-wide screen, so X falls back to the centre for the designed width,
    // (1000 - 460) / 2 = 270, even though the stored width is 500.
    QTest::newRow("X beyond the screen") << "1200" << "20" << "500" << "400" << QRect(270, 20, 500, 400);
    QTest::newRow("X on a screen to the left") << "-300" << "20" << "300" << "200" << QRect(270, 20, 300, 200);
    // An empty Y centres from the designed height, (800 - 320) / 2 = 240, not from the stored 600.
    QTest::newRow("Y empty centres from the designed height") << "10" << "" << "300" << "600" << QRect(10, 240, 300, 600);
    // A width over the screen's and, in the next row, an empty height each become 64.
    QTest::newRow("W wider than the screen") << "10" << "20" << "5000" << "300" << QRect(10, 20, 64, 300);
    QTest::newRow("H empty") << "10" << "20" << "300" << "" << QRect(10, 20, 300, 64);
    // X and Y are both on the screen, so they are kept although 900 + 460 runs past its right
    // edge.
    QTest::newRow("right part off screen stays") << "900" << "700" << "460" << "320" << QRect(900, 700, 460, 320);
    QTest::newRow("not a number reads as 0") << "abc" << "0" << "460" << "320" << QRect(0, 0, 460, 320);
}

void TstMainWindow::setWindowPos()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, w);
    QFETCH(QString, h);
    QFETCH(QRect, expected);
    Settings::WriteText(Key::X, x);
    Settings::WriteText(Key::Y, y);
    Settings::WriteText(Key::W, w);
    Settings::WriteText(Key::H, h);
    // Made without Event_Open or show(): SetWindowPos alone decides the geometry.
    MainWindow window;
    window.SetWindowPos();
    QCOMPARE(window.geometry(), expected);
}

void TstMainWindow::closeRefusedWhileTouching()
{
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // A value that closing would overwrite; still -1 afterwards proves the closing work did not
    // run.
    Settings::WriteText(Key::X, QStringLiteral("-1"));
    Globals::Touching = true;
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(!w->IsClosed());
    QCOMPARE(Settings::ReadText(Key::X), QStringLiteral("-1"));
    // Quitting is refused too.
    w->MenuBar()->Item("FileQuit")->trigger();
    QVERIFY(w->isVisible());
    Globals::Touching = false;
}

// With Save on, closing writes the window's placement and the list of items.
void TstMainWindow::closingWorkRunsOnceOnQuit()
{
    Settings::WriteBool(Key::Save, true);
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->AddItem(FolderItem(makeFile("kept")));
    w->setGeometry(33, 44, 400, 300);
    int quitTriggers = 0;
    QAction *quit = w->MenuBar()->Item("FileQuit");
    connect(quit, &QAction::triggered, this, [&quitTriggers] { ++quitTriggers; });
    // Ctrl+Q: the window closes first, does its closing work, and asks for
    // the quit once more, which then ends the program.
    quit->trigger();
    QVERIFY(w->IsClosed());
    QVERIFY(!w->isVisible());
    // QTRY waits for the second trigger, which the closed window queues; the pause after it then
    // makes sure no third one follows.
    QTRY_COMPARE(quitTriggers, 2);
    QTest::qWait(50);
    QCOMPARE(quitTriggers, 2);
    QCOMPARE(Settings::ReadText(Key::X), QStringLiteral("33"));
    QCOMPARE(Settings::ReadText(Key::W), QStringLiteral("400"));
    QFile list(m_dir->filePath("docs/Stampwright.items"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The saved list holds one path per line, each ending with a newline.
    QCOMPARE(list.readAll(), (m_dir->filePath("data/kept") + "\n").toUtf8());
}

void TstMainWindow::ctrlWHidesCtrlMMinimises_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // W alone must leave the window shown, so only the Ctrl combinations hide or minimise it.
    QTest::addColumn<QString>("after"); // "hidden", "minimised" or "shown"
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << "hidden";
    QTest::newRow("Ctrl+Shift+W") << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::ShiftModifier) << "hidden";
    QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier) << "minimised";
    QTest::newRow("Ctrl+Shift+M") << int(Qt::Key_M) << int(Qt::ControlModifier | Qt::ShiftModifier) << "minimised";
    QTest::newRow("W alone") << int(Qt::Key_W) << int(Qt::NoModifier) << "shown";
}

void TstMainWindow::ctrlWHidesCtrlMMinimises()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    MainWindow *w = newWindow();
    // Shortcuts reach the window only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->Listbox1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w->isHidden(), after == u"hidden");
    // Minimised, the window keeps its taskbar entry: it is not hidden.
    QCOMPARE(w->isMinimized(), after == u"minimised");
    QVERIFY(!w->IsClosed());
    // What a new launch does brings it back either way.
    w->ShowForLaunch();
    QVERIFY(w->isVisible() && !w->isMinimized());
}

void TstMainWindow::launchShowsTheWindowAsItWas_data()
{
    QTest::addColumn<int>("state"); // the window's state before the key
    QTest::addColumn<int>("key");
    const int normal = Qt::WindowNoState;
    const int maximised = Qt::WindowMaximized;
    const int fullScreen = Qt::WindowFullScreen;
    QTest::newRow("normal, Ctrl+M") << normal << int(Qt::Key_M);
    QTest::newRow("maximised, Ctrl+M") << maximised << int(Qt::Key_M);
    QTest::newRow("full screen, Ctrl+M") << fullScreen << int(Qt::Key_M);
    QTest::newRow("normal, Ctrl+W") << normal << int(Qt::Key_W);
    QTest::newRow("maximised, Ctrl+W") << maximised << int(Qt::Key_W);
    QTest::newRow("full screen, Ctrl+W") << fullScreen << int(Qt::Key_W);
}

void TstMainWindow::launchShowsTheWindowAsItWas()
{
    QFETCH(int, state);
    QFETCH(int, key);
    // The state the window is given before the key, which a new launch must restore.
    const auto before = Qt::WindowStates(state);
    MainWindow *w = newWindow();
    w->setWindowState(before);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // QTRY because the window system applies state changes asynchronously; the active flag is
    // masked out, since it is not part of the state being compared.
    QTRY_COMPARE(w->windowState() & ~Qt::WindowActive, before);
    QTest::keyClick(w->Listbox1(), Qt::Key(key), Qt::ControlModifier);
    QVERIFY(w->isMinimized() || w->isHidden());

    w->ShowForLaunch();
    QVERIFY(w->isVisible());
    QTRY_COMPARE(w->windowState() & ~Qt::WindowActive, before);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// ------------------------------------------------------------------ adding

static void dropUrls(QWidget *target, const QList<QUrl> &urls)
{
    // The data is made on the heap and deleted once both events, sent synchronously, have been
    // handled; neither event owns it.
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    // Dropped at the centre of the target widget.
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    delete mime;
}

// Six URLs, of which only two become rows: a web URL, a path that does not exist and a device are
// skipped, the folder's trailing slash is dropped, and the second drop of the same file adds no
// duplicate.
void TstMainWindow::dropsAddFilesAndFolders()
{
    MainWindow *w = newWindow();
    const QString file = makeFile("dropped.txt");
    const QString folder = makeFolder("dropped folder");
    dropUrls(w->Listbox1()->viewport(),
             {QUrl::fromLocalFile(file), QUrl(QStringLiteral("https://example.org/x")),
              QUrl::fromLocalFile(m_dir->filePath("data/vanished")), QUrl::fromLocalFile(QStringLiteral("/dev/null")),
              QUrl::fromLocalFile(folder + "/"),
              QUrl::fromLocalFile(file)});
    QCOMPARE(w->Model()->rowCount(), 2);
    QCOMPARE(w->Model()->PathOfRow(0), file);
    QCOMPARE(w->Model()->PathOfRow(1), folder);
    // The count line shows the new total, and Touch is enabled now that the list has rows.
    QCOMPARE(w->stCount()->text(), QStringLiteral("2 items in list (check Preferences prior to touching)"));
    QVERIFY(w->Toolbar()->btnTouch->isEnabled());
}

void TstMainWindow::dropWhileTouchingAddsNothing()
{
    MainWindow *w = newWindow();
    // A drop during a run is refused outright.
    Globals::Touching = true;
    dropUrls(w->Listbox1()->viewport(), {QUrl::fromLocalFile(makeFile("late"))});
    QCOMPARE(w->Model()->rowCount(), 0);
    Globals::Touching = false;
}

void TstMainWindow::addDialogTakesFilesAndFolders()
{
    const QString start = makeFolder("pick");
    const QString file = makeFile("pick/a file.txt");
    const QString folder = makeFolder("pick/a folder");
    makeFile("pick/not chosen");
    MainWindow *w = newWindow();
    // The folder the dialog opens at.
    w->InitialPickFolder = start;
    QString seenTitle;
    // Drives the dialog while it is open: notes its title, selects the file and the folder,
    // leaving "not chosen" out, and accepts.
    const ScopedAddItemsDriver driver([&](AddItemsDialog *dialog) {
        seenTitle = dialog->windowTitle();
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        auto *fsModel = qobject_cast<QFileSystemModel *>(view->model());
        QVERIFY(fsModel);
        // QTRY because the file system model reads the folder asynchronously.
        QTRY_VERIFY(fsModel->index(file).isValid() && fsModel->index(folder).isValid());
        view->selectionModel()->clearSelection();
        view->selectionModel()->select(fsModel->index(file), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(fsModel->index(folder), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog->accept();
    });
    w->AddItems();
    QCOMPARE(seenTitle, QStringLiteral("Add files/folders"));
    QCOMPARE(w->Model()->rowCount(), 2);
    // Sorted, because the order in which picked entries arrive is not checked.
    QStringList added {w->Model()->PathOfRow(0), w->Model()->PathOfRow(1)};
    added.sort();
    QCOMPARE(added, (QStringList {file, folder}));
    // Picking items leaves the starting folder of the next pick unchanged.
    QCOMPARE(w->InitialPickFolder, start);
}

void TstMainWindow::loadListSelectsFirstRow()
{
    Settings::WriteBool(Key::Save, true);
    const QString a = makeFile("la");
    const QString b = makeFile("lb");
    QFile list(m_dir->filePath("docs/Stampwright.items"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A saved list of two paths, read when the window opens.
    list.write((a + "\n" + b + "\n").toUtf8());
    list.close();
    MainWindow *w = newWindow();
    QCOMPARE(w->Model()->rowCount(), 2);
    QVERIFY(w->Listbox1()->selectionModel()->isRowSelected(0, {}));
    QVERIFY(!w->Listbox1()->selectionModel()->isRowSelected(1, {}));
    QCOMPARE(w->stCount()->text(), QStringLiteral("2 items in list (check Preferences prior to touching)"));
    // Loading looked at the items without changing their dates.
    QVERIFY(isOld(a) && isOld(b));
}

void TstMainWindow::editItemsActOnTheFocusedField()
{
    // A window with the menu bar and a text field, as a dialog with fields has.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new MenuBar1(&window);
    auto *field = new QLineEdit(QStringLiteral("24-12-2009"), &window);
    auto *list = new QTreeView(&window);
    layout->setMenuBar(bar);
    layout->addWidget(field);
    layout->addWidget(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // With the list focused there is no text to edit, so every Edit command is disabled.
    for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        QVERIFY2(!bar->Item(QLatin1String(name))->isEnabled(), name);

    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(bar->Item("EditSelectAll")->isEnabled());
    // Each command acts on the focused field: select all, cut, then undo the cut.
    QVERIFY(TriggerAction(bar, u"EditSelectAll"_qs));
    QCOMPARE(field->selectedText(), QStringLiteral("24-12-2009"));
    QVERIFY(TriggerAction(bar, u"EditCut"_qs));
    QCOMPARE(field->text(), QString());
    QVERIFY(TriggerAction(bar, u"EditUndo"_qs));
    QCOMPARE(field->text(), QStringLiteral("24-12-2009"));
    // Ctrl+A reaches the same command while the field has the focus.
    field->deselect();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("24-12-2009"));
}

void TstMainWindow::contextMenuIsTheFileMenu()
{
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->AddItem(FolderItem(makeFile("a")));
    w->AddItem(FolderItem(makeFile("b")));
    SelectRows(w->Listbox1(), {0});
    QWidget *shown = nullptr;
    bool removeEnabled = false;
    // Closes the menu once it is open, however long opening takes.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        shown = popup;
        removeEnabled = w->MenuBar()->Item("FileRemove")->isEnabled();
        popup->close();
    });
    poll.start(10);
    // A right-click on the second row leaves the selection as it was.
    const QPoint onSecond = w->Listbox1()->visualRect(w->Model()->index(1, 0)).center();
    // The right-click's press and release test the selection; the context-menu event sent next is
    // what opens the menu.
    QTest::mouseClick(w->Listbox1()->viewport(), Qt::RightButton, {}, onSecond);
    QContextMenuEvent event(QContextMenuEvent::Mouse, onSecond, w->Listbox1()->viewport()->mapToGlobal(onSecond));
    QCoreApplication::sendEvent(w->Listbox1()->viewport(), &event);
    // The popup is the window's File menu, with Remove enabled for the selected row.
    QCOMPARE(shown, w->MenuBar()->FileMenu());
    QVERIFY(removeEnabled);
    QVERIFY(w->Listbox1()->selectionModel()->isRowSelected(0, {}));
    QVERIFY(!w->Listbox1()->selectionModel()->isRowSelected(1, {}));
}

void TstMainWindow::lastSelectedRowStaysSelected()
{
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (const char *name : {"a", "b", "c"})
        w->AddItem(FolderItem(makeFile(QLatin1String(name))));
    QWidget *viewport = w->Listbox1()->viewport();
    auto centre = [w](int row) { return w->Listbox1()->visualRect(w->Model()->index(row, 0)).center(); };
    auto selected = [w] { return SelectedRows(w->Listbox1()); };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(1));
    QCOMPARE(selected(), QList<int>({1}));
    // Ctrl+click on the only selected row, and a click below the rows, keep it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centre(1));
    QCOMPARE(selected(), QList<int>({1}));
    // Five pixels above the viewport's bottom edge, below the three rows.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));
    QCOMPARE(selected(), QList<int>({1}));
    // With two selected, Ctrl+click takes one away as usual.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centre(2));
    QCOMPARE(selected(), QList<int>({1, 2}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centre(1));
    QCOMPARE(selected(), QList<int>({2}));
}

void TstMainWindow::lastSelectedRowStaysSelectedFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier);
    // Both keys toggle the current row's selection.
    QTest::newRow("Select") << int(Qt::Key_Select) << int(Qt::NoModifier);
}

void TstMainWindow::lastSelectedRowStaysSelectedFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MainWindow *w = newWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const char *name : {"a", "b", "c"})
        w->AddItem(FolderItem(makeFile(QLatin1String(name))));
    ItemListView *list = w->Listbox1();
    list->setFocus();
    list->selectionModel()->setCurrentIndex(w->Model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto selected = [w] { return SelectedRows(w->Listbox1()); };
    auto toggle = [&] { QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };

    toggle(); // on the only selected row
    QCOMPARE(selected(), QList<int>({1}));
    // Ctrl+Down moves the current row to 2 without changing the selection.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier); // moves without selecting
    toggle();
    QCOMPARE(selected(), QList<int>({1, 2}));
    toggle(); // one of two goes as usual
    QCOMPARE(selected(), QList<int>({1}));
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    toggle();
    QCOMPARE(selected(), QList<int>({1}));
    // Since a row always stays selected, Remove stays enabled.
    QVERIFY(w->MenuBar()->Item("FileRemove")->isEnabled());
}

void TstMainWindow::unreadableListIsToldAndKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("rowAdded"); // a row added before quitting
    // Four rows: each way of making the list unreadable, with the list left empty or given a row
    // before quitting.
    for (bool added : {false, true}) {
        const char *rows = added ? "row added" : "list left empty";
        QTest::addRow("no permission, %s", rows) << "no permission" << added;
        QTest::addRow("a folder in its place, %s", rows) << "folder" << added;
    }
}

void TstMainWindow::unreadableListIsToldAndKept()
{
    QFETCH(QString, kind);
    QFETCH(bool, rowAdded);
    Settings::WriteBool(Key::Save, true);
    const QString listPath = m_dir->filePath("docs/Stampwright.items");
    const QString kept = makeFile("kept");
    const QString added = makeFile("added");
    const QByteArray content = (kept + "\n" + added + "\n").toUtf8();
    QString reason;
    if (kind == u"folder") {
        // A folder stands where the saved list belongs, holding a file with the list's contents.
        QVERIFY(QDir().mkpath(listPath));
        QFile inside(listPath + "/inside");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write(content);
        inside.close();
        reason = QStringLiteral("it is a folder");
    } else {
        QFile list(listPath);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(content);
        list.close();
        // Mode 0: nobody but root can read it, which is why ActingAsNobody is used below.
        QVERIFY(::chmod(QFile::encodeName(listPath).constData(), 0) == 0);
        reason = QStringLiteral("Permission denied");
    }

    {
        // A scope of its own, so the window is destroyed, and root restored, before the list is
        // checked below.
        const ActingAsNobody nobody(m_dir->path());
        QVERIFY(nobody.ok());
        MainWindow *w = newWindow();
        const QList<MessageDialogs::Message> told = MessageDialogs::TakeMessages();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().kind, MessageDialogs::Kind::Notice);
        QVERIFY(told.first().alert);
        // The notice names the list's path in double quotes and gives the reason it could not be
        // read.
        QVERIFY2(told.first().text.contains(u'"' + listPath + u'"'), qPrintable(told.first().text));
        QVERIFY2(told.first().text.contains(reason), qPrintable(told.first().text));
        // Nothing was loaded from the unreadable list.
        QCOMPARE(w->Model()->rowCount(), 0);
        if (rowAdded)
            w->AddItem(FolderItem(added));
        w->MenuBar()->Item("FileQuit")->trigger();
        QVERIFY(w->IsClosed());
        // Lets the quit's queued work run before the window is destroyed.
        QTest::qWait(20);
        m_window.reset();
        // No second notice on quitting, with or without a row added.
        QVERIFY(MessageDialogs::TakeMessages().isEmpty()); // told once only
    }

    if (kind == u"folder") {
        QVERIFY(QFileInfo(listPath).isDir());
        QFile inside(listPath + "/inside");
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), content);
    } else {
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(listPath).constData(), &st) == 0);
        QVERIFY(S_ISREG(st.st_mode));
        // Mode still 0 and still a regular file: quitting did not replace or rewrite it.
        QCOMPARE(int(st.st_mode & 07777), 0);
        // Made readable again only so its contents can be compared.
        QVERIFY(::chmod(QFile::encodeName(listPath).constData(), 0600) == 0);
        QFile list(listPath);
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), content);
    }
    // Nothing was left beside it either (no half-written replacement).
    QCOMPARE(QDir(m_dir->filePath("docs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Stampwright.items"});
}

void TstMainWindow::goToLocationOpensEachFolderOnce()
{
    QList<QUrl> opened;
    // Records each URL it is asked to open and reports success, so no folder really opens.
    const ScopedOpener opener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    MainWindow *w = newWindow();
    // Three selected files share folder "one" and "three" is itself a folder, so its containing
    // folder is data; "four/unselected" is in the list but is left out of the selection below.
    const QStringList rows {makeFile("one/a"), makeFile("two/x"), makeFile("one/b"), makeFolder("three"),
                            makeFile("one/c"), makeFile("four/unselected")};
    for (const QString &path : rows)
        w->AddItem(FolderItem(path));
    w->Listbox1()->clearSelection();
    for (int row : {0, 1, 2, 3, 4})
        w->Listbox1()->selectionModel()->select(w->Model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);

    w->MenuBar()->Item("FileGoTo")->trigger();

    // Each folder holding a selected row, once, in the order of the rows.
    const QList<QUrl> want {QUrl::fromLocalFile(m_dir->filePath("data/one")),
                            QUrl::fromLocalFile(m_dir->filePath("data/two")),
                            QUrl::fromLocalFile(m_dir->filePath("data"))};
    QCOMPARE(opened, want);

    // The next command is a new one: its folders open again.
    opened.clear();
    // The same command called directly opens the same three folders again.
    w->OpenInFinder();
    QCOMPARE(opened, want);
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
