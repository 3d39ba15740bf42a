// Undo Touch and the Touch History window, on real files in a temporary
// folder, with every run journaled into the test's own state folder.
#include "tests/common/RunSettings.h"
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/Stamps.h"
#include "tests/common/ScopedTouchSeams.h"
#include "tests/common/ScopedWindowSeams.h"
#include "tests/common/ViewHelpers.h"
#include "dialogs/MessageDialogs.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/RunHistoryTexts.h"
#include "touch/RunHistory.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "platform/FolderItem.h"
#include "platform/SpecialFolders.h"
#include "settings/Globals.h"
#include "settings/Settings.h"
#include "touch/RunRestore.h"
#include "touch/JournalFolder.h"
#include "touch/RunJournal.h"
#include "touch/RunLock.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Settings::Key;

namespace {


// Old times with nanoseconds of their own, different for each item, so a
// restore that loses or mixes up a part shows.
Stamp setStamp(const QString &path, int n)
{
    // The first timespec is the access time and the second the modification time, as utimensat
    // takes them. For n = 2 that is 1000000002 s + 123456791 ns and 1000000502 s + 987654319 ns.
    // For every n used here (at most 299), both nanosecond fields stay within 0..999999999.
    struct timespec ts[2] = {{1000000000 + n, 123456789 + n}, {1000000500 + n, 987654321 - n}};
    // With AT_SYMLINK_NOFOLLOW a link gets dates of its own and its target keeps its own. On
    // failure an empty Stamp comes back, which callers that ignore the result never see.
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return StampOf(path);
}

// The action texts compared in these tests are written without '&'. Removing every '&' lets a
// label that carries a mnemonic marker compare equal to such a text.
QString pressedText(const QAction *a)
{
    QString t = a->text();
    return t.remove(QLatin1Char('&'));
}

} // namespace

// Runs every touch and restore through a real MainWindow on files under the temporary data folder.
// The journals go to that test's own state folder, so RunHistory::Runs() lists only runs made by
// the current test.
class TstTouchHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void ctrlZRestoresExactTimes();
    void undoItemFollowsTheLastRun();
    void aRunsJournalIsNotReadBack();
    void undoWalksBackThroughTheRuns();
    void ctrlZInATextFieldIsTheFieldsUndo();
    void historyListsRunsNewestFirst();
    void failuresCanBeCopied();
    void restoreDatesLeavesChangedItemsAlone();
    void partlyRestoredRunIsUndoneAgain();
    void refusedWhileTheCommandLineRuns();
    void stopDuringARestore();
    void journalThatCannotBeCreatedTouchesNothing();
    void journalFailingMidRunStopsTheRun();
    void runOptionsAreDescribed_data();
    void runOptionsAreDescribed();

private:
    QString makeFile(const QString &relative, int n = 0);
    QString makeFolder(const QString &relative, int n = 0);
    QString data(const QString &relative) const { return m_dir->filePath(QStringLiteral("data/") + relative); }
    MainWindow *newWindow();
    TouchHistoryWindow *openHistory(MainWindow *w);
    static bool allRead(const TouchHistoryWindow *h);
    static QStringList column(const TouchHistoryWindow *h, int column);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    std::optional<ScopedYieldHook> m_yield;
    std::optional<ScopedAnswers> m_answers;
    std::optional<ScopedUserFolders> m_folders;
    // Every window of these tests is placed on a screen of this size.
    const ScopedAvailableSize m_screen {QSize(1000, 800)};
};

// Each test gets the same redirected folders. WriteRunSettings(false) is called after the defaults
// are written, so its values are the ones the runs read.
void TstTouchHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *name : {"config", "docs", "data", "state"})
        QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(name)));
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    WriteRunSettings(false);
    Globals::Touching = false;
    Globals::Aborted = false;
    m_yield.emplace([] { QCoreApplication::processEvents(); });
    // Emplaced with no hook, so every dialog is recorded for Take(). Questions get whatever
    // answers were queued with SetNextAnswers.
    m_answers.emplace();
}

// The window is destroyed first, while the yield hook and the answers it may still use are in
// place. The folders go last.
void TstTouchHistory::cleanup()
{
    m_window.reset();
    m_yield.reset();
    m_answers.reset();
    Globals::Touching = false;
    Globals::Aborted = false;
    m_folders.reset();
    m_dir.reset();
}

// The stamp is set only after the byte is written and the file is closed, because writing moves
// the modification time.
QString TstTouchHistory::makeFile(const QString &relative, int n)
{
    const QString path = data(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("x");
    f.close();
    setStamp(path, n);
    return path;
}

// Creating an entry inside a folder later moves its modification time. Callers therefore make a
// folder's contents first, or stamp the folder again afterwards.
QString TstTouchHistory::makeFolder(const QString &relative, int n)
{
    const QString path = data(relative);
    QDir().mkpath(path);
    setStamp(path, n);
    return path;
}

MainWindow *TstTouchHistory::newWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->Event_Open();
    return m_window.get();
}

// Returns null if the menu action can't be triggered, or if the runs aren't all read within
// qWaitFor's default timeout. Callers can then just QVERIFY the result.
TouchHistoryWindow *TstTouchHistory::openHistory(MainWindow *w)
{
    if (!TriggerAction(w->MenuBar(), QStringLiteral("FileTouchHistory")))
        return nullptr;
    TouchHistoryWindow *h = w->HistoryWindow();
    if (h && !QTest::qWaitFor([h] { return allRead(h); }))
        return nullptr;
    return h;
}

// A run's State cell stays empty until its summary has been read. A list with no rows counts as
// fully read.
bool TstTouchHistory::allRead(const TouchHistoryWindow *h)
{
    const QTreeWidget *runs = h->RunList();
    for (int i = 0; i < runs->topLevelItemCount(); ++i) {
        if (runs->topLevelItem(i)->text(TouchHistoryWindow::State).isEmpty())
            return false;
    }
    return true;
}

// Texts come in the list's own order. The tests rely on that order being newest run first.
QStringList TstTouchHistory::column(const TouchHistoryWindow *h, int column)
{
    QStringList texts;
    for (int i = 0; i < h->RunList()->topLevelItemCount(); ++i)
        texts.append(h->RunList()->topLevelItem(i)->text(column));
    return texts;
}

// ------------------------------------------------------------------ Undo Touch

void TstTouchHistory::ctrlZRestoresExactTimes()
{
    // A folder with a file, a subfolder, a file inside that and a link; a
    // file row beside it.
    const QString tree = data(QStringLiteral("tree"));
    // The folder is made before its contents so that the link can be created in it. The folder's
    // own dates are set last, by makeFolder("tree", 4).
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/sub")));
    // The target is relative, so the link points at tree/a.txt. Touching and restoring must treat
    // the link itself, not the file it points to.
    QVERIFY(::symlink("a.txt", QFile::encodeName(tree + QStringLiteral("/link")).constData()) == 0);
    // The order matters: files come before the folders that hold them, and a folder is stamped
    // only after its last entry exists, so no later creation moves a stamped time.
    const QStringList items {makeFile("tree/a.txt", 1), makeFile("tree/sub/c.txt", 2), makeFolder("tree/sub", 3),
                             tree + QStringLiteral("/link"), makeFolder("tree", 4), makeFile("b.txt", 5)};
    // The link got its dates when it was created. Stamping it with n = 6 gives it times that
    // differ from a.txt's, so a restore that follows the link would show.
    setStamp(items[3], 6);
    QHash<QString, Stamp> before;
    for (const QString &path : items)
        before.insert(path, StampOf(path));

    MainWindow *w = newWindow();
    // Only the folder and b.txt are rows. The other four items are reached by walking the folder,
    // yet all six must change and come back.
    w->AddItem(FolderItem(items[4]));
    w->AddItem(FolderItem(items[5]));
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->TouchItems(false);
    // With the run settings written in init, the run neither asks nor reports anything.
    QCOMPARE(m_answers->Take().size(), 0);
    for (const QString &path : items)
        QVERIFY2(!(StampOf(path) == before[path]), qPrintable(path));

    m_answers->SetNextAnswers({true});
    // With the list focused, Ctrl+Z is Undo Touch. The one queued Yes answers its question.
    QTest::keyClick(w->Listbox1(), Qt::Key_Z, Qt::ControlModifier);
    for (const QString &path : items)
        QVERIFY2(StampOf(path) == before[path], qPrintable(path));
    const QList<MessageDialogs::Message> messages = m_answers->Take();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].kind, MessageDialogs::Kind::Question);
    // The question counts every journaled item (6), not the two rows the user added.
    QCOMPARE(messages[0].text, RunHistoryTexts::RestoreQuestion(6));
    QVERIFY2(messages[0].text.contains(QStringLiteral("6 items")), qPrintable(messages[0].text));
    QCOMPARE(messages[1].kind, MessageDialogs::Kind::Notice);
    QCOMPARE(messages[1].text, QStringLiteral("6 restored, 0 changed since, 0 gone"));
}

void TstTouchHistory::undoItemFollowsTheLastRun()
{
    const QString a = makeFile("a", 1);
    const Stamp old = StampOf(a);
    MainWindow *w = newWindow();
    // Undo is the first entry of the Edit menu. Its text and enabled state are what the rest of
    // this test follows.
    QAction *undo = w->MenuBar()->Item(QStringLiteral("EditUndo"));
    QVERIFY(undo);
    QCOMPARE(w->MenuBar()->EditMenu()->actions().first(), undo);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The label depends on focus (a text field turns it into plain Undo), so the list must hold
    // focus before the label is compared.
    w->Listbox1()->setFocus();
    QTRY_VERIFY(w->Listbox1()->hasFocus());
    // No run yet.
    QCOMPARE(pressedText(undo), QStringLiteral("Undo Touch"));
    QVERIFY(!undo->isEnabled());

    // A run that touched nothing (its only row is gone) has nothing to undo.
    w->AddItem(FolderItem(makeFile("gone")));
    QVERIFY(QFile::remove(data("gone")));
    w->TouchItems(false);
    QCOMPARE(JournalFolder::Journals().size(), 1);
    QVERIFY(!undo->isEnabled());

    // The missing row is removed, so the next run touches a alone.
    w->Model()->RemoveRows({0});
    w->AddItem(FolderItem(a));
    w->TouchItems(false);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    // Answered No: nothing changes and the run can still be undone.
    m_answers->SetNextAnswers({false});
    undo->trigger();
    QVERIFY(!(StampOf(a) == old));
    QVERIFY(undo->isEnabled());

    m_answers->SetNextAnswers({true});
    undo->trigger();
    QVERIFY(StampOf(a) == old);
    // Once restored, a run cannot be undone again, also once its new
    // summary has been read.
    const QByteArray newest = RunHistory::Runs().first();
    // The summary of the restored run is read again after the restore, so QTRY waits for it. Undo
    // must stay off once that read has landed.
    QTRY_VERIFY(w->History()->Summary(newest) != nullptr);
    QCOMPARE(w->History()->Summary(newest)->state, RunJournal::State::Restored);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(pressedText(undo), QStringLiteral("Undo Touch"));

    // A window opened later finds the last run's state in its journal.
    w->TouchItems(false);
    m_window.reset();
    w = newWindow();
    undo = w->MenuBar()->Item(QStringLiteral("EditUndo"));
    QTRY_VERIFY(undo->isEnabled());
}

void TstTouchHistory::aRunsJournalIsNotReadBack()
{
    // The journal keeps an account of itself while it is written; the window
    // takes that when the run ends instead of reading the file back (on a
    // big run, megabytes read again while the user waits to quit).
    const QString a = makeFile("a");
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(a));
    // SummaryRead's first argument is the journal whose summary was read. Recording every emission
    // lets the loop below check that the run's own journal never appears.
    QSignalSpy read(w->History(), &RunHistory::SummaryRead);
    w->TouchItems(false);
    const QByteArray journal = RunHistory::Runs().first();
    QVERIFY(w->CanUndoTouch());
    // Summaries are read after a run ends, so 200 ms of event handling gives any such read the
    // time to emit before the spy is checked.
    QTest::qWait(200);
    for (const QList<QVariant> &signal : std::as_const(read))
        QVERIFY2(signal.at(0).toByteArray() != journal, "the run's journal was read back");
    // The summary is there and Done even though it was never read back, so it came from the
    // journal's own running account.
    QCOMPARE(w->History()->Summary(journal)->state, RunJournal::State::Done);
}

void TstTouchHistory::undoWalksBackThroughTheRuns()
{
    const QString a = makeFile("a", 1);
    const QString b = makeFile("b", 2);
    const Stamp oldA = StampOf(a);
    const Stamp oldB = StampOf(b);
    MainWindow *w = newWindow();
    QAction *undo = w->MenuBar()->Item(QStringLiteral("EditUndo"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Each file is touched in a run of its own, and its row is removed afterwards. That leaves two
    // runs, a's and then b's.
    for (const QString &row : {a, b}) {
        w->AddItem(FolderItem(row));
        w->TouchItems(false);
        w->Model()->RemoveRows({0});
    }
    // Then a run on a mistyped path: it changed nothing and hides nothing.
    w->AddItem(FolderItem(makeFile("gone")));
    QVERIFY(QFile::remove(data("gone")));
    // This third run is the newest but touched nothing. Undo must skip it and take b's run.
    w->TouchItems(false);
    QVERIFY(!(StampOf(a) == oldA) && !(StampOf(b) == oldB));
    QTRY_VERIFY(undo->isEnabled());

    // Each Undo takes the newest run not restored yet, as an editor's undo.
    m_answers->SetNextAnswers({true});
    undo->trigger();
    QVERIFY(StampOf(b) == oldB);
    QVERIFY(!(StampOf(a) == oldA));
    QTRY_VERIFY(undo->isEnabled());
    m_answers->SetNextAnswers({true});
    undo->trigger();
    QVERIFY(StampOf(a) == oldA);
    // After both restores the only run left is the empty one, so Undo goes off.
    QTRY_VERIFY(!undo->isEnabled());
}

void TstTouchHistory::ctrlZInATextFieldIsTheFieldsUndo()
{
    const QString a = makeFile("a", 1);
    const Stamp old = StampOf(a);
    MainWindow *w = newWindow();
    // A focusable text field is added beside the list, so focus can move between them without
    // changing the run.
    auto *field = new QLineEdit(w->centralWidget());
    w->centralWidget()->layout()->addWidget(field);
    w->AddItem(FolderItem(a));
    w->TouchItems(false);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QAction *undo = w->MenuBar()->Item(QStringLiteral("EditUndo"));

    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // While the field has focus the action is plain Undo, and it stays enabled even though the
    // field holds no text yet.
    QCOMPARE(pressedText(undo), QStringLiteral("Undo"));
    QVERIFY(undo->isEnabled()); // the field's own, as for any editable field
    QTest::keyClicks(field, QStringLiteral("abc"));
    // Ctrl+Z goes to the field and takes back the typed text. The touched file keeps its dates,
    // and no question is asked.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QVERIFY(!(StampOf(a) == old));
    QCOMPARE(m_answers->Take().size(), 0);

    // Back in the list, the same key undoes the run.
    w->Listbox1()->setFocus();
    QTRY_VERIFY(w->Listbox1()->hasFocus());
    QCOMPARE(pressedText(undo), QStringLiteral("Undo Touch"));
    QVERIFY(undo->isEnabled());
    m_answers->SetNextAnswers({true});
    QTest::keyClick(w->Listbox1(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(StampOf(a) == old);
}

// ------------------------------------------------------------------ the history window

void TstTouchHistory::historyListsRunsNewestFirst()
{
    const QString a = makeFile("a", 1);
    const QString b = makeFile("b", 2);
    // Ten files give the folder run enough yields for the Stop at the fourth yield to land inside
    // the folder.
    const QString big = makeFolder("big");
    for (int i = 0; i < 10; ++i)
        makeFile(QStringLiteral("big/f%1").arg(i), i);
    MainWindow *w = newWindow();

    // 1: done, then restored; 2: done with a failure; 3: stopped during
    // its folder; 4: a run over five rows.
    w->AddItem(FolderItem(a));
    w->TouchItems(false);
    m_answers->SetNextAnswers({true});
    w->UndoTouch();
    {
        // The failure is scoped, so only run 2 fails on b. a is still a row, which is why that
        // run's Rows column reads "a, b".
        const ScopedFailures failures;
        QVERIFY(failures.Inject(b, EACCES));
        w->AddItem(FolderItem(b));
        w->TouchItems(false);
        QCOMPARE(w->LastTouchOutcome().failureCount, 1);
    }
    w->Model()->RemoveRows({0, 1});
    w->AddItem(FolderItem(big));
    {
        int yields = 0;
        // Inside this scope the hook counts yields and stops the run at the fourth one. That gives
        // run 3 the Stopped state.
        ScopedYieldHook stopAt([&] {
            if (++yields == 4)
                w->StopTouching();
        });
        w->TouchItems(false);
    }
    QVERIFY(w->LastTouchOutcome().stopped);
    w->Model()->RemoveRows({0});
    // Five rows, so the Rows column shows three names and "2 more".
    for (const char *name : {"r1", "r2", "r3", "r4", "r5"})
        w->AddItem(FolderItem(makeFile(QLatin1String(name))));
    // Run 4 sets the modification date to the current time, without creation. That gives the
    // newest run's Dates text.
    Settings::WriteInt(Key::How, 0);
    Settings::WriteBool(Key::Creation, false);
    w->TouchItems(false);
    // The questions and notices of these runs are of no interest here, and taking them starts the
    // checks below with an empty record.
    m_answers->Take();

    TouchHistoryWindow *h = openHistory(w);
    QVERIFY(h);
    QVERIFY(h->isVisible());
    // Newest first: run 4 Done, run 3 Stopped, run 2 Done with its one failure, run 1 Restored.
    QCOMPARE(column(h, TouchHistoryWindow::State),
             (QStringList {"Done", "Stopped", "Done", "Restored"}));
    QCOMPARE(column(h, TouchHistoryWindow::Failed), (QStringList {"0", "0", "1", "0"}));
    QCOMPARE(column(h, TouchHistoryWindow::Items).first(), QStringLiteral("5"));
    QCOMPARE(column(h, TouchHistoryWindow::Items).last(), QStringLiteral("1"));
    const QStringList rows = column(h, TouchHistoryWindow::Rows);
    QCOMPARE(rows, (QStringList {"r1, r2, r3 and 2 more", "big", "a, b", "a"}));
    const QStringList dates = column(h, TouchHistoryWindow::Dates);
    QCOMPARE(dates.first(), QStringLiteral("Modification: current date/time"));
    QCOMPARE(dates.last(), QStringLiteral("Creation and modification: a specific date/time"));
    for (const QString &when : column(h, TouchHistoryWindow::When))
        QVERIFY2(!when.isEmpty() && when != QStringLiteral("Reading..."), qPrintable(when));
    QVERIFY(h->findChild<QLabel *>(QStringLiteral("stLimits"))->text().contains(QStringLiteral("100 runs")));
    QVERIFY(h->findChild<QLabel *>(QStringLiteral("stLimits"))->text().contains(QStringLiteral("500 MB")));

    // The newest run is chosen; a restored run cannot be restored again.
    QCOMPARE(h->ChosenRun(), RunHistory::Runs().first());
    QVERIFY(h->RestoreButton()->isEnabled());
    QVERIFY(!h->StopButton()->isEnabled());
    // Row 3 is run 1, already restored, so Restore goes off. Row 2 is run 2 with its failure,
    // which can be restored.
    h->RunList()->setCurrentItem(h->RunList()->topLevelItem(3));
    QVERIFY(!h->RestoreButton()->isEnabled());
    h->RunList()->setCurrentItem(h->RunList()->topLevelItem(2));
    QVERIFY(h->RestoreButton()->isEnabled());
    QCOMPARE(h->FailureList()->count(), 1);
    const QString failure = h->FailureList()->item(0)->text();
    // Each failure reads as path, the system's text for the error, and what was being done.
    QCOMPARE(failure, b + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EACCES))
                          + QStringLiteral(" (could not set the dates)"));

    // A run that died has no end: Interrupted, newest first.
    {
        // The journal starts and writes one row but is never ended. When it goes out of scope it
        // is left as a run that died part way.
        RunJournal dead;
        QCOMPARE(dead.Create(), 0);
        QCOMPARE(dead.Start({QFile::encodeName(a)}, 3), 0);
        QCOMPARE(dead.Row(QFile::encodeName(a)), 0);
    }
    // Refresh reads the folder again. The died run appears as a fifth row, on top.
    h->Refresh();
    QTRY_VERIFY(allRead(h));
    QCOMPARE(column(h, TouchHistoryWindow::State).first(), QStringLiteral("Interrupted"));
    QCOMPARE(column(h, TouchHistoryWindow::State).size(), 5);
}

void TstTouchHistory::failuresCanBeCopied()
{
    QStringList files;
    // All three files of the folder fail with EPERM, so the run has three failures to list.
    const ScopedFailures failures;
    for (int i = 0; i < 3; ++i) {
        files.append(makeFile(QStringLiteral("tree/f%1").arg(i), i));
        QVERIFY(failures.Inject(files.last(), EPERM));
    }
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(data("tree")));
    w->TouchItems(false);
    TouchHistoryWindow *h = openHistory(w);
    QVERIFY(h);
    QListWidget *list = h->FailureList();
    QCOMPARE(list->count(), 3);
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        const QString text = list->item(i)->text();
        QVERIFY2(text.startsWith(data("tree/f")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EPERM))), qPrintable(text));
        expected.append(text);
    }
    // The clipboard is cleared first, so text left over from elsewhere can't make the comparison
    // pass.
    QApplication::clipboard()->clear();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    QVERIFY(TriggerAction(list, QStringLiteral("FailuresCopy")));
    // The first and third selected failures are copied in list order, joined by one newline, with
    // no trailing newline.
    QCOMPARE(QApplication::clipboard()->text(), expected[0] + QLatin1Char('\n') + expected[2]);
}

void TstTouchHistory::restoreDatesLeavesChangedItemsAlone()
{
    const QString kept = makeFile("kept", 1);
    const QString edited = makeFile("edited", 2);
    const QString gone = makeFile("gone", 3);
    const Stamp keptBefore = StampOf(kept);
    MainWindow *w = newWindow();
    for (const QString &path : {kept, edited, gone})
        w->AddItem(FolderItem(path));
    w->TouchItems(false);
    // Since the run: one file edited (touched by someone else), one deleted.
    const Stamp editedSince = setStamp(edited, 40);
    QVERIFY(QFile::remove(gone));

    TouchHistoryWindow *h = openHistory(w);
    QVERIFY(h);
    m_answers->SetNextAnswers({true});
    h->RestoreButton()->click();
    // The expected report is built with the same text function and its wording checked once. The
    // notice and the status line are then compared to it.
    RunJournal::RestoreResult result;
    result.restored = 1;
    result.changed = 1;
    result.gone = 1;
    const QString report = RunHistoryTexts::RestoreResultText(result);
    QCOMPARE(report, QStringLiteral("1 restored, 1 changed since, 1 gone"));
    QList<MessageDialogs::Message> messages = m_answers->Take();
    QCOMPARE(messages.size(), 2);
    // The question counts all three journaled items, even though only one can be restored.
    QCOMPARE(messages[0].text, RunHistoryTexts::RestoreQuestion(3));
    QCOMPARE(messages[1].text, report);
    QCOMPARE(h->StatusLine()->text(), report);
    QVERIFY(StampOf(kept) == keptBefore);
    QVERIFY(StampOf(edited) == editedSince);
    // The deleted file was missing from a folder that is there: it cannot
    // come back, so the run is settled, as an item changed since settles it,
    // and Undo Touch has nothing left to take.
    QTRY_COMPARE(column(h, TouchHistoryWindow::State),
                 QStringList {RunHistoryTexts::StateText(RunJournal::State::Restored)});
    QVERIFY(!h->RestoreButton()->isEnabled());
    QTRY_VERIFY(!w->MenuBar()->Item(QStringLiteral("EditUndo"))->isEnabled());
}

void TstTouchHistory::partlyRestoredRunIsUndoneAgain()
{
    const QString tree = makeFolder("tree", 1);
    QHash<QString, Stamp> before;
    for (int i = 0; i < 3; ++i) {
        const QString f = makeFile(QStringLiteral("tree/f%1").arg(i), i + 2);
        before.insert(f, StampOf(f));
    }
    // Creating the three files moved the folder's modification time. The folder is stamped again
    // so its recorded dates are the ones the run changes.
    setStamp(tree, 1);
    before.insert(tree, StampOf(tree));
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(tree));
    w->TouchItems(false);
    QAction *undo = w->MenuBar()->Item(QStringLiteral("EditUndo"));

    // The folder is away (as on a volume not connected): nothing comes back.
    QVERIFY(QDir().rename(tree, data(QStringLiteral("away"))));
    m_answers->SetNextAnswers({true});
    w->UndoTouch();
    RunJournal::RestoreResult away;
    // All four items count both as gone and as away, and that report comes as an alert. The run
    // stays PartlyRestored, so it can be taken again.
    away.gone = away.away = 4;
    QList<MessageDialogs::Message> messages = m_answers->Take();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1].text, RunHistoryTexts::RestoreResultText(away));
    QVERIFY(messages[1].alert);
    TouchHistoryWindow *h = openHistory(w);
    QVERIFY(h);
    QCOMPARE(column(h, TouchHistoryWindow::State),
             QStringList {RunHistoryTexts::StateText(RunJournal::State::PartlyRestored)});
    h->close();

    // Back: Undo Touch takes the same run again and gives everything back.
    QVERIFY(QDir().rename(data(QStringLiteral("away")), tree));
    QTRY_VERIFY(undo->isEnabled());
    m_answers->SetNextAnswers({true});
    w->UndoTouch();
    messages = m_answers->Take();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1].text, QStringLiteral("4 restored, 0 changed since, 0 gone"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(StampOf(it.key()) == it.value(), qPrintable(it.key()));
    QTRY_VERIFY(!undo->isEnabled());
}

void TstTouchHistory::refusedWhileTheCommandLineRuns()
{
    const QString a = makeFile("a", 1);
    const Stamp oldA = StampOf(a);
    const QString b = makeFile("b", 2);
    const Stamp oldB = StampOf(b);
    // Ten files for the command-line run to work through while it is held.
    for (int i = 0; i < 10; ++i)
        makeFile(QStringLiteral("cli/f%1").arg(i), i);
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(a));
    w->TouchItems(false);
    QVERIFY(!(StampOf(a) == oldA));
    w->Model()->RemoveRows({0});
    w->AddItem(FolderItem(b));

    // A run of the command line, held in the middle.
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The command line uses the same state folder as the window, so both runs compete for one run
    // lock and one journal folder.
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir->filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("STAMPWRIGHT_CLI_PAUSE_AFTER"), QStringLiteral("3"));
    cli.setProcessEnvironment(env);
    cli.setReadChannel(QProcess::StandardError);
    cli.start(QStringLiteral(STAMPWRIGHT_CLI_SEAMS), {QStringLiteral("-m"), data(QStringLiteral("cli"))});
    QVERIFY(cli.waitForStarted());
    QByteArray err;
    // Its standard error is read until it reports that it paused, or until 30 seconds pass with no
    // output.
    while (!err.contains("paused") && cli.waitForReadyRead(30000))
        err += cli.readAllStandardError();
    QVERIFY2(err.contains("paused"), err.constData());
    // The holder the window should name: the command line's process id and program name, as the
    // busy texts below are built from them.
    RunLock::Holder holder;
    holder.pid = cli.processId();
    holder.program = "stampwright-cli";

    // Neither a touch nor a restore of the window's run starts, and nothing changes.
    w->TouchItems(false);
    QVERIFY(StampOf(b) == oldB);
    TouchHistoryWindow *h = openHistory(w);
    QVERIFY(h);
    // Two runs are listed, the held command-line run (newest) and the window's run, which is item
    // 1.
    QCOMPARE(h->RunList()->topLevelItemCount(), 2);
    h->RunList()->setCurrentItem(h->RunList()->topLevelItem(1));
    QVERIFY(h->RestoreButton()->isEnabled());
    m_answers->SetNextAnswers({true});
    h->RestoreButton()->click();
    QVERIFY(!(StampOf(a) == oldA));
    const QList<MessageDialogs::Message> messages = m_answers->Take();
    // Three messages: the busy notice for the refused touch, the restore question answered Yes,
    // then the busy notice for the refused restore.
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0].kind, MessageDialogs::Kind::Notice);
    QCOMPARE(messages[0].text, RunHistoryTexts::BusyElsewhereText(holder, false));
    QVERIFY2(messages[0].text.contains(QStringLiteral("stampwright-cli, process ") + QString::number(holder.pid)),
             qPrintable(messages[0].text));
    QCOMPARE(messages[1].kind, MessageDialogs::Kind::Question);
    QCOMPARE(messages[2].text, RunHistoryTexts::BusyElsewhereText(holder, true));
    QVERIFY(!Globals::Touching);
    QVERIFY(h->RestoreButton()->isEnabled());

    // Once it has ended, both go.
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY(cli.waitForFinished(30000));
    w->TouchItems(false);
    QVERIFY(!(StampOf(b) == oldB));
    QCOMPARE(m_answers->Take().size(), 0);
    h->Refresh();
    QTRY_VERIFY(allRead(h));
    // Three runs now, newest first: the window's second run, the command line's, and the window's
    // first at item 2.
    h->RunList()->setCurrentItem(h->RunList()->topLevelItem(2));
    m_answers->SetNextAnswers({true});
    h->RestoreButton()->click();
    QVERIFY(StampOf(a) == oldA);
}

void TstTouchHistory::stopDuringARestore()
{
    constexpr int Files = 120;
    QHash<QString, Stamp> before;
    for (int i = 0; i < Files; ++i) {
        // 120 files spread over four subfolders, with zero-padded names. Each file has its own
        // distinct stamp.
        const QString f = makeFile(QStringLiteral("big/d%1/f%2").arg(i % 4).arg(i, 3, 10, QLatin1Char('0')), i);
        before.insert(f, StampOf(f));
    }
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(data("big")));
    w->TouchItems(false);
    TouchHistoryWindow *h = openHistory(w);
    QVERIFY(h);

    // Stop is pressed during the 30th yield of the restore.
    int yields = 0;
    bool stopEnabled = false;
    bool restoreEnabled = true;
    bool touchEnabled = true;
    QString progress;
    // At the 30th yield the hook records the state of the buttons, the touch command and the
    // progress line, and only then presses Stop. Events are handled on every yield so the click
    // takes effect.
    ScopedYieldHook stopAt([&] {
        if (++yields == 30) {
            stopEnabled = h->StopButton()->isEnabled();
            restoreEnabled = h->RestoreButton()->isEnabled();
            touchEnabled = w->MenuBar()->Item(QStringLiteral("FileTouchAll"))->isEnabled();
            progress = w->stFile()->text();
            h->StopButton()->click();
        }
        QCoreApplication::processEvents();
    });
    m_answers->SetNextAnswers({true});
    h->RestoreButton()->click();
    QVERIFY(stopEnabled);
    QVERIFY(!restoreEnabled);
    QVERIFY(!touchEnabled);
    QVERIFY2(progress.startsWith(QStringLiteral("Restoring dates")), qPrintable(progress));
    int restored = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        restored += StampOf(it.key()) == it.value() ? 1 : 0;
    // A stop part way leaves some files restored and some not, and both counts must be above zero.
    QVERIFY2(restored > 0 && restored < Files, qPrintable(QString::number(restored)));
    const QList<MessageDialogs::Message> messages = m_answers->Take();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].text.startsWith(QStringLiteral("Stopped: ")), qPrintable(messages[1].text));
    QVERIFY(!h->StopButton()->isEnabled());
    QVERIFY(!Globals::Touching);

    // Stopped, the run can be restored again: the rest comes back.
    QTRY_VERIFY(h->RestoreButton()->isEnabled());
    // A stopped restore leaves the run Done, so Restore can take it again.
    QCOMPARE(column(h, TouchHistoryWindow::State), QStringList {QStringLiteral("Done")});
    // The stopping hook is swapped for one that only handles events, so the second restore runs to
    // the end.
    stopAt.Set([] { QCoreApplication::processEvents(); });
    m_answers->SetNextAnswers({true});
    h->RestoreButton()->click();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(StampOf(it.key()) == it.value(), qPrintable(it.key()));
    QTRY_COMPARE(column(h, TouchHistoryWindow::State), QStringList {QStringLiteral("Restored")});
}

// ------------------------------------------------------------------ the journal fails

void TstTouchHistory::journalThatCannotBeCreatedTouchesNothing()
{
    // The state folder is a file: no journal folder can be made in it,
    // whoever runs the test.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The state folder is now a regular file, so creating the journal folder inside it fails with
    // ENOTDIR.
    qputenv("XDG_STATE_HOME", QFile::encodeName(blocker));
    const QString a = makeFile("a", 1);
    const Stamp old = StampOf(a);
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(a));
    w->TouchItems(false);
    // With no journal, nothing is touched and a single alert is shown.
    QVERIFY(StampOf(a) == old);
    const QList<MessageDialogs::Message> messages = m_answers->Take();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, MessageDialogs::Kind::Notice);
    QVERIFY(messages[0].alert);
    QVERIFY2(messages[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(messages[0].text));
    // The notice names the journal folder it tried to make under the state folder.
    QVERIFY2(messages[0].text.contains(blocker + QStringLiteral("/Brackenfold/Stampwright")),
             qPrintable(messages[0].text));
    QVERIFY(!Globals::Touching);
    QVERIFY(!w->MenuBar()->Item(QStringLiteral("EditUndo"))->isEnabled());
}

void TstTouchHistory::journalFailingMidRunStopsTheRun()
{
    QHash<QString, Stamp> before;
    // More files than the walk writes down in one go: the first ones are
    // touched before the disk fills up.
    for (int i = 0; i < 300; ++i) {
        // Zero-padded names give the files a fixed order. Each one has its own stamp.
        const QString f = makeFile(QStringLiteral("tree/f%1").arg(i, 3, 10, QLatin1Char('0')), i);
        before.insert(f, StampOf(f));
    }
    // The folder is stamped after its 300 files exist, so creating them can't move its recorded
    // times.
    makeFolder("tree", 20);
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(data("tree")));
    {
        // The disk fills up a few records into the second batch of files (after
        // the run's start, its row, the folder and the folder's own times).
        const ScopedJournalWriteFailure diskFull(ENOSPC, 4 + 256 + 7);
        w->TouchItems(false);
    }
    // The failing write is reported as journalError, and the run is marked stopped instead of
    // carrying on with nothing recorded.
    QCOMPARE(w->LastTouchOutcome().journalError, ENOSPC);
    QVERIFY(w->LastTouchOutcome().stopped);
    int touched = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        touched += StampOf(it.key()) == it.value() ? 0 : 1;
    // Some files were touched before the failure and some were not.
    QVERIFY2(touched > 0 && touched < before.size(), qPrintable(QString::number(touched)));
    const QList<MessageDialogs::Message> messages = m_answers->Take();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].alert);
    QVERIFY2(messages[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(messages[0].text));

    // What it did touch was written down first, and comes back.
    QTRY_VERIFY(w->MenuBar()->Item(QStringLiteral("EditUndo"))->isEnabled());
    m_answers->SetNextAnswers({true});
    w->UndoTouch();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(StampOf(it.key()) == it.value(), qPrintable(it.key()));
}

// Each row sets the options a run is made with and gives the Dates text the history must show for
// them. What and how are the settings' numeric values.
void TstTouchHistory::runOptionsAreDescribed_data()
{
    QTest::addColumn<bool>("creation");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("randomHow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("folders");    // FolderDates, for the contents and name ways
    QTest::addColumn<QString>("shiftBy"); // for the shift
    QTest::newRow("both, specific") << true << true << 0 << 1 << 0
                                    << "Creation and modification: a specific date/time" << 0 << "";
    QTest::newRow("creation, now, files") << true << false << 1 << 0 << 0 << "Creation: current date/time, files only" << 0 << "";
    QTest::newRow("modified, forward, folders")
        << false << true << 2 << 2 << 1 << "Modification: random, forward to 2040, folders only" << 0 << "";
    QTest::newRow("random any way") << true << true << 0 << 2 << 0
                                    << "Creation and modification: random, between 1970 and 2040" << 0 << "";
    QTest::newRow("random backward") << true << true << 0 << 2 << 2
                                     << "Creation and modification: random, backward to 1970" << 0 << "";
    // A RandomHow value of 7 is outside the listed ranges, and the text shows how it is described.
    QTest::newRow("unknown range") << true << true << 0 << 2 << 7 << "Creation and modification: random time of day" << 0 << "";
    QTest::newRow("contents, newest inside")
        << true << true << 0 << 3 << 0
        << "Creation and modification: from each file's contents, folders get the newest date inside" << 1 << "";
    QTest::newRow("name, oldest inside")
        << true << true << 0 << 4 << 0
        << "Creation and modification: from each item's name, folders get the oldest date inside" << 2 << "";
    QTest::newRow("name, folders kept, files")
        << false << true << 1 << 4 << 0 << "Modification: from each item's name, files only" << 0 << "";
    QTest::newRow("shifted") << true << true << 0 << 5 << 0 << "Creation and modification: each item's own dates, shifted"
                             << 0 << "-1d 02:30:00";
    QTest::newRow("same as another item")
        << true << false << 0 << 6 << 0 << "Creation: the dates of another item or an instant" << 0 << "";
}

void TstTouchHistory::runOptionsAreDescribed()
{
    QFETCH(bool, creation);
    QFETCH(bool, modified);
    QFETCH(int, what);
    QFETCH(int, how);
    QFETCH(int, randomHow);
    QFETCH(QString, text);
    QFETCH(int, folders);
    QFETCH(QString, shiftBy);
    // The window's own run writes the options; the history reads them back.
    Settings::WriteInt(Key::FolderDates, folders);
    Settings::WriteText(Key::ShiftBy, shiftBy);
    // The reference file is only needed by the row that takes another item's dates. Writing it for
    // every row does no harm.
    Settings::WriteText(Key::Reference, makeFile("reference", 2));
    Settings::WriteBool(Key::Creation, creation);
    Settings::WriteBool(Key::Modified, modified);
    Settings::WriteInt(Key::What, what);
    Settings::WriteInt(Key::How, how);
    Settings::WriteInt(Key::RandomHow, randomHow);
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(makeFile("a", 1)));
    w->TouchItems(false);
    const QList<QByteArray> runs = RunHistory::Runs();
    QCOMPARE(runs.size(), 1);
    // The text is built from the options stored in the run's own journal, not from the current
    // settings.
    QCOMPARE(RunHistoryTexts::DatesText(RunRestore::Read(runs.first()).options), text);
}

QTEST_MAIN(TstTouchHistory)
#include "tst_touchhistory.moc"
