/*
 * Tests TouchRun, which checks whether a run may start and then walks the rows of an
 * ItemListModel, giving each listed file and folder new times. Each test builds items under a
 * temporary data folder with OldTime times, adds them as rows, writes run settings, expects Check
 * to return Ready, calls Run, and then inspects the item times through isOld, the rows left in the
 * model, the RecordingView's calls and the returned TouchOutcome. Yield hooks fire from inside the
 * run, and the tests use them to stop it, change the selection, reorder rows or replace a folder
 * partway through. init and cleanup reset Globals::Touching and Globals::Aborted so that one
 * test's state does not carry into the next.
 */
#include "tests/common/RunSettings.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedTouchSeams.h"
#include "tests/touch/TouchTestSupport.h"

#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "touch/TouchPreview.h"
#include "touch/TouchRun.h"
#include "platform/Clock.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>

using namespace TouchTest;
using Settings::Key;

namespace {

constexpr time_t OldTime = 1000000000; // 2001-09-09

// True only when the item exists and both its access and modification seconds still equal OldTime,
// meaning the run gave it no new times. An inode number of zero is read as missing, and
// nanoseconds are not compared.
bool isOld(const QString &path)
{
    const struct stat st = lstatOf(path);
    return st.st_ino != 0 && st.st_atim.tv_sec == OldTime && st.st_mtim.tv_sec == OldTime;
}

// Records what the run asks of its view.
struct RecordingView : TouchRunView {
    // Holds one entry for the start, carrying the progress text, and one for the end, so a test
    // can check that each came exactly once and in that order.
    QStringList calls;
    // Row indexes as they stood when each call came; after a reorder partway through a run, these
    // can differ from the rows' first positions.
    QList<int> scrolled;
    QList<int> done;
    // Starts false and is copied from Globals::Touching inside RunStarted, so a true value proves
    // the flag was already raised when the view was told.
    bool touchingAtStart = false;
    // Starts true, so only a RunEnded call made after Touching was cleared can turn it false.
    bool touchingAtEnd = true;
    void RunStarted(const QString &text) override
    {
        touchingAtStart = Globals::Touching;
        calls << QStringLiteral("started:") + text;
    }
    void ScrollToRow(int row) override { scrolled << row; }
    void RowDone(int row) override { done << row; }
    void RunEnded() override
    {
        touchingAtEnd = Globals::Touching;
        calls << QStringLiteral("ended");
    }
};

} // namespace

class TstTouchRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startRules_data();
    void startRules();
    void storedCodesChooseTheDates_data();
    void storedCodesChooseTheDates();
    void removeWithFailures();
    void keptFailuresAreCapped();
    void selectedRowsAsTheRunReachesThem();
    void stopAfterNthYield_data();
    void stopAfterNthYield();
    void reorderDuringAWalk_data();
    void reorderDuringAWalk();
    void folderReplacedBetweenRows();
    void runAfterPreviewInTheRepeatedHour();

private:
    QString makeFile(const QString &relative);
    QString makeFolder(const QString &relative);
    void add(const QStringList &paths);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ItemListModel> m_model;
    // Optional so that init can build it in place once the temporary folder exists, and cleanup
    // can drop it before that folder is removed.
    std::optional<ScopedUserFolders> m_folders;
};

void TstTouchRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The config and docs folders are redirected under the temporary folder before any Settings
    // call below.
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    QDir(m_dir->path()).mkpath(QStringLiteral("data"));
    // Writes default settings only where none exist yet; each test then overwrites the keys it
    // depends on.
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    // These globals are process-wide, so every test starts neither touching nor aborted.
    Globals::Touching = false;
    Globals::Aborted = false;
    m_model = std::make_unique<ItemListModel>();
}

void TstTouchRun::cleanup()
{
    Globals::Touching = false;
    Globals::Aborted = false;
    // The model and the folder redirection are dropped first; removeTree then clears the tree,
    // including items left with injected failures, before the QTemporaryDir itself is reset.
    m_model.reset();
    m_folders.reset();
    if (m_dir)
        removeTree(enc(m_dir->path()));
    m_dir.reset();
}

QString TstTouchRun::makeFile(const QString &relative)
{
    // Every item lives under data/. Parent folders are made first, so nested paths such as
    // "bad/sub/deeper/stuck" work; the caller gets an empty string back if the file or its old
    // times cannot be set.
    const QString path = m_dir->filePath(QStringLiteral("data/") + relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!TouchTest::makeFile(enc(path)) || !setOldTimes(enc(path), OldTime, OldTime))
        return {};
    return path;
}

QString TstTouchRun::makeFolder(const QString &relative)
{
    // Unlike makeFile, this leaves the folder's own times as created. Tests that need the folder
    // old call setOldTimes after making its contents, because adding entries changes a folder's
    // times.
    const QString path = m_dir->filePath(QStringLiteral("data/") + relative);
    QDir().mkpath(path);
    return path;
}

void TstTouchRun::add(const QStringList &paths)
{
    // Each path must come back as Added; a rejected or duplicate path fails the current test.
    for (const QString &p : paths)
        QCOMPARE(m_model->AddItem(FolderItem(p)), ItemListModel::AddResult::Added);
}

// ------------------------------------------------------------------ before the run

void TstTouchRun::startRules_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("selectOne");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("touching");
    QTest::addColumn<int>("start");

    using S = TouchRun::Start;
    // Each row after "ready" changes one condition: an empty list, selected-only with nothing
    // selected, no date kind chosen, or Touching already true.
    QTest::newRow("ready") << 2 << false << false << true << false << int(S::Ready);
    QTest::newRow("empty list") << 0 << false << false << true << false << int(S::NothingToTouch);
    QTest::newRow("selected, none selected") << 2 << true << false << true << false << int(S::NothingToTouch);
    // Selecting row 1 of the two rows is enough for a selected-only run to be Ready.
    QTest::newRow("selected, one selected") << 2 << true << true << true << false << int(S::Ready);
    QTest::newRow("no date chosen") << 2 << false << false << false << false << int(S::NoDatesChosen);
    QTest::newRow("a run in progress") << 2 << false << false << true << true << int(S::Busy);
}

void TstTouchRun::startRules()
{
    QFETCH(int, rows);
    QFETCH(bool, selectedOnly);
    QFETCH(bool, selectOne);
    QFETCH(bool, dates);
    QFETCH(bool, touching);
    QFETCH(int, start);
    WriteRunSettings(false);
    // Creation follows the row's dates flag while Modified stays off, so with dates false no date
    // kind at all is chosen.
    Settings::WriteBool(Key::Creation, dates);
    Settings::WriteBool(Key::Modified, false);
    for (int i = 0; i < rows; ++i)
        add({makeFile(QStringLiteral("f%1").arg(i))});
    QItemSelectionModel selection(m_model.get());
    if (selectOne)
        selection.select(m_model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    TouchRun run(*m_model);
    // Set just before Check. The next comparison requires Check to leave the flag exactly as it
    // found it, including when it reports Busy.
    Globals::Touching = touching;
    QCOMPARE(int(run.Check(selectedOnly, &selection)), start);
    QCOMPARE(Globals::Touching, touching);
    Globals::Touching = false;
}

// ------------------------------------------------------------------ the run

void TstTouchRun::storedCodesChooseTheDates_data()
{
    // Raw integer codes are written straight into settings, so out-of-range values can be tried as
    // well.
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("randomHow");
    QTest::addColumn<int>("expectWhat");
    QTest::addColumn<QString>("source"); // "current", "specific" or "" for random

    using W = Settings::What;
    // Worked mapping: What 0, 1 and 2 give FilesAndFolders, JustFiles and JustFolders; How 0 is
    // current, 1 is specific and 2 is random. The unknown What 7 falls back to both, and How 9
    // falls back to random.
    QTest::newRow("current") << 0 << 0 << 0 << int(W::FilesAndFolders) << "current";
    QTest::newRow("specific") << 1 << 1 << 0 << int(W::JustFiles) << "specific";
    QTest::newRow("random, any way") << 2 << 2 << 0 << int(W::JustFolders) << "";
    QTest::newRow("random, forward") << 0 << 2 << 1 << int(W::FilesAndFolders) << "";
    QTest::newRow("random, backward") << 0 << 2 << 2 << int(W::FilesAndFolders) << "";
    // Unknown codes: What means both, How means random, RandomHow none of the three.
    QTest::newRow("unknown codes") << 7 << 9 << 5 << int(W::FilesAndFolders) << "";
}

void TstTouchRun::storedCodesChooseTheDates()
{
    QFETCH(int, what);
    QFETCH(int, how);
    QFETCH(int, randomHow);
    QFETCH(int, expectWhat);
    QFETCH(QString, source);
    WriteRunSettings(false);
    Settings::WriteInt(Key::What, what);
    Settings::WriteInt(Key::How, how);
    Settings::WriteInt(Key::RandomHow, randomHow);
    add({makeFile("f")});
    TouchRun run(*m_model);
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    // Run is given no selection and no view; only the preferences the engine read from settings
    // are inspected afterwards.
    run.Run(false, nullptr, nullptr);
    const TouchEngine &e = run.Engine();
    QCOMPARE(int(e.prefWhat), expectWhat);
    QCOMPARE(e.prefCurrent, source == QLatin1String("current"));
    QCOMPARE(e.prefSpecific, source == QLatin1String("specific"));
    // The random kind is read whatever How says, as the dialog keeps it.
    QCOMPARE(e.prefAnyWay, randomHow == 0);
    QCOMPARE(e.prefForward, randomHow == 1);
    QCOMPARE(e.prefBackward, randomHow == 2);
    // (the seconds come from the clock)
    QCOMPARE(e.prefSpecificDate.TotalSeconds() / 60, DateTime::FromParts(2009, 12, 24, 18, 30).TotalSeconds() / 60);
}

void TstTouchRun::removeWithFailures()
{
    // With true, touched rows leave the list, as the row counts below show.
    WriteRunSettings(true);
    const QString a = makeFile("a");
    const QString gone = makeFile("gone");
    const QString locked = makeFile("locked");
    const QString good = makeFolder("good");
    const QString goodInside = makeFile("good/inside");
    const QString bad = makeFolder("bad");
    const QString badOk = makeFile("bad/sub/fine");
    const QString badDeep = makeFile("bad/sub/deeper/stuck");
    const QString d = makeFile("d");
    // Six rows in all. gone is deleted after it is added, so its row names a missing file.
    add({a, gone, locked, good, bad, d});
    QVERIFY(QFile::remove(gone));
    // For the scope's life, touching these paths fails with the given errno: locked itself with
    // EPERM, and a file deep inside the bad folder with EROFS.
    const ScopedFailures failures;
    QVERIFY(failures.Inject(locked, EPERM));
    QVERIFY(failures.Inject(badDeep, EROFS));

    int yields = 0;
    bool touchingDuringRun = true;
    // Counts yields and requires Touching to be true at every one; besides one yield per row, the
    // walks inside the folders add more, so more than six are expected.
    const ScopedYieldHook yieldHook([&] {
        ++yields;
        touchingDuringRun = touchingDuringRun && Globals::Touching;
    });
    RecordingView view;
    TouchRun run(*m_model);
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(false, nullptr, &view);

    QVERIFY(touchingDuringRun && yields > 6);
    QVERIFY(view.touchingAtStart);
    QVERIFY(!view.touchingAtEnd);
    QCOMPARE(view.calls, QStringList({QStringLiteral("started:") + TouchRun::ProgressText(), QStringLiteral("ended")}));
    // Touched rows are only marked as the run goes and leave the list after it, so the indexes
    // stay 0 to 5 throughout.
    QCOMPARE(view.scrolled, QList<int>({0, 1, 2, 3, 4, 5}));
    QCOMPARE(view.done, QList<int>({0, 1, 2, 3, 4, 5}));
    QVERIFY(!Globals::Touching && !Globals::Aborted);

    // The missing, the locked and the folder with a failure inside stay.
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->PathOfRow(0), gone);
    QCOMPARE(m_model->PathOfRow(1), locked);
    QCOMPARE(m_model->PathOfRow(2), bad);
    // The rows that stay carry no leftover mark.
    for (int r = 0; r < 3; ++r)
        QVERIFY(!m_model->IsMarked(r));
    // Every item that could be touched got new times, including the bad folder and the file beside
    // the failing one, even though the bad row stays in the list.
    for (const QString &p : {a, good, goodInside, bad, badOk, d})
        QVERIFY2(!isOld(p), qPrintable(p));
    QVERIFY(isOld(locked) && isOld(badDeep));

    // Worked counts: a, good and d were touched (3); locked and bad failed (2); gone was missing
    // (1); the three touched rows were removed. failureCount is one per failure record: gone,
    // locked and the item inside bad.
    QCOMPARE(outcome.rowsTouched, 3);
    QCOMPARE(outcome.rowsFailed, 2);
    QCOMPARE(outcome.rowsMissing, 1);
    QCOMPARE(outcome.rowsRemoved, 3);
    QVERIFY(!outcome.stopped);
    QCOMPARE(outcome.failureCount, 3);
    QCOMPARE(outcome.failures.size(), 3);
    // Failures are kept in row order. The missing row fails at the Look step with ENOENT, while
    // the injected ones fail at SetTimes.
    const TouchFailure &f0 = outcome.failures.at(0);
    QCOMPARE(f0.row, gone);
    QCOMPARE(f0.inside, QString());
    QCOMPARE(f0.error, ENOENT);
    QCOMPARE(f0.step, TouchStep::Look);
    const TouchFailure &f1 = outcome.failures.at(1);
    QCOMPARE(f1.row, locked);
    QCOMPARE(f1.inside, QString());
    QCOMPARE(f1.error, EPERM);
    QCOMPARE(f1.step, TouchStep::SetTimes);
    // Inside a listed folder the path is relative to it.
    const TouchFailure &f2 = outcome.failures.at(2);
    QCOMPARE(f2.row, bad);
    QCOMPARE(f2.inside, QStringLiteral("sub/deeper/stuck"));
    QCOMPARE(f2.error, EROFS);
    QCOMPARE(f2.step, TouchStep::SetTimes);
}

void TstTouchRun::keptFailuresAreCapped()
{
    WriteRunSettings(false);
    const QString folder = makeFolder("many");
    // Five more failing files than TouchOutcome::KeptFailures, all inside one folder row.
    const int n = int(TouchOutcome::KeptFailures) + 5;
    const ScopedFailures failures;
    for (int i = 0; i < n; ++i) {
        const QString f = makeFile(QStringLiteral("many/f%1").arg(i));
        QVERIFY(failures.Inject(f, EPERM));
    }
    add({folder});
    TouchRun run(*m_model);
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(false, nullptr, nullptr);
    // The single row counts once as failed, while failureCount counts every failing file. Only
    // KeptFailures records are stored, each naming its file relative to the folder.
    QCOMPARE(outcome.rowsFailed, 1);
    QCOMPARE(outcome.failureCount, qint64(n));
    QCOMPARE(outcome.failures.size(), TouchOutcome::KeptFailures);
    for (const TouchFailure &f : outcome.failures) {
        QCOMPARE(f.row, folder);
        QVERIFY(f.inside.startsWith(u'f'));
        QCOMPARE(f.error, EPERM);
    }
}

void TstTouchRun::selectedRowsAsTheRunReachesThem()
{
    WriteRunSettings(true);
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << makeFile(QStringLiteral("f%1").arg(i));
    add(paths);
    QItemSelectionModel selection(m_model.get());
    auto select = [&](int row, QItemSelectionModel::SelectionFlags how) {
        selection.select(m_model->index(row, 0), how | QItemSelectionModel::Rows);
    };
    for (int row : {1, 4, 8})
        select(row, QItemSelectionModel::Select);

    // Once the run is past row 1 the user changes the selection: row 8 is
    // no longer selected and row 9 is. Each row's selection counts when
    // the run reaches it.
    int yields = 0;
    // The second yield follows row 1, since plain files give one yield each. At that point row 8
    // is deselected and row 9 is selected.
    const ScopedYieldHook yieldHook([&] {
        if (++yields == 2) {
            select(8, QItemSelectionModel::Deselect);
            select(9, QItemSelectionModel::Select);
        }
    });
    RecordingView view;
    TouchRun run(*m_model);
    QCOMPARE(run.Check(true, &selection), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(true, &selection, &view);

    // One yield after every row, selected or not.
    QCOMPARE(yields, 10);
    // Rows 1, 4 and 9 are touched: row 8 was deselected, and row 9 selected, before the run
    // reached them.
    QCOMPARE(outcome.rowsTouched, 3);
    for (int i = 0; i < 10; ++i)
        QVERIFY2(isOld(paths[i]) == !QList<int>({1, 4, 9}).contains(i), qPrintable(paths[i]));
    QCOMPARE(view.scrolled, QList<int>({1, 4, 9}));
    // Ten rows less the three touched ones, which leave the list.
    QCOMPARE(m_model->rowCount(), 7);
    for (int i : {1, 4, 9})
        QVERIFY(!m_model->Contains(paths[i]));
}

void TstTouchRun::stopAfterNthYield_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("touched");  // items touched: the folder, its files, then "after"
    QTest::addColumn<int>("rowsLeft"); // with Remove on

    // 40 files in the folder: one yield before each, then one after the row.
    QTest::newRow("before the first file") << 1 << 1 << 2;
    // In every row, touched equals stopAt; for example, a stop at yield 10 leaves ten items with
    // new times out of the folder and its files.
    QTest::newRow("in the middle of the folder") << 10 << 10 << 2;
    QTest::newRow("before the last file") << 40 << 40 << 2;
    // The folder's row is done: it was marked before Stop and leaves the list.
    QTest::newRow("after the folder's row") << 41 << 41 << 1;
}

void TstTouchRun::stopAfterNthYield()
{
    QFETCH(int, stopAt);
    QFETCH(int, touched);
    QFETCH(int, rowsLeft);
    WriteRunSettings(true);
    const QString folder = makeFolder("big");
    QStringList items {folder};
    for (int i = 0; i < 40; ++i)
        items << makeFile(QStringLiteral("big/f%1").arg(i, 2, 10, QLatin1Char('0')));
    // Set after the forty files exist, because making them changes the folder's times.
    QVERIFY(setOldTimes(enc(folder), OldTime, OldTime));
    const QString after = makeFile("after");
    items << after;
    add({folder, after});

    // Built before the hook so that the lambda can call Stop on it.
    TouchRun run(*m_model);
    int yields = 0;
    ScopedYieldHook yieldHook([&] {
        if (++yields == stopAt)
            run.Stop(); // what the Stop button does
    });
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(false, nullptr, nullptr);

    QVERIFY(outcome.stopped);
    int changed = 0;
    for (const QString &p : items)
        changed += isOld(p) ? 0 : 1;
    QCOMPARE(changed, touched);
    // The second row is never reached, whichever yield the stop came on.
    QVERIFY(isOld(after));
    QCOMPARE(m_model->rowCount(), rowsLeft);
    for (int r = 0; r < m_model->rowCount(); ++r)
        QVERIFY(!m_model->IsMarked(r));
    // After a stop, the run clears both globals and reports that it is no longer running.
    QVERIFY(!Globals::Touching && !Globals::Aborted && !run.IsRunning());
    // Stop is a request to a running run only: the next run is not stopped.
    run.Stop();
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    // With the hook cleared, the second run goes through to the end, touching and removing every
    // row that is left, including after.
    yieldHook.Set({});
    const TouchOutcome second = run.Run(false, nullptr, nullptr);
    QVERIFY(!second.stopped);
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!isOld(after));
}

void TstTouchRun::reorderDuringAWalk_data()
{
    QTest::addColumn<QString>("reorder");
    QTest::newRow("heading sort") << "sort";
    QTest::newRow("drag to the top") << "drag";
}

void TstTouchRun::reorderDuringAWalk()
{
    QFETCH(QString, reorder);
    WriteRunSettings(true);
    const QString a = makeFolder("a");
    QStringList inside;
    for (int i = 0; i < 5; ++i)
        inside << makeFile(QStringLiteral("a/f%1").arg(i));
    // Made old after its five files, for the same reason as in stopAfterNthYield.
    QVERIFY(setOldTimes(enc(a), OldTime, OldTime));
    const QString b = makeFile("b");
    const QString c = makeFile("c");
    add({a, b, c});
    // b cannot be touched, so its row must stay whatever the order.
    const ScopedFailures failures;
    QVERIFY(failures.Inject(b, EPERM));

    // During the walk of a the rows change places: [c, b, a] or [c, a, b].
    int yields = 0;
    // Yield 2 falls inside a's walk. There the rows are reordered, and c must end up on top.
    const ScopedYieldHook yieldHook([&] {
        if (++yields != 2)
            return;
        if (reorder == QLatin1String("sort"))
            m_model->sort(0, Qt::DescendingOrder);
        else
            m_model->MoveRowsTo({2}, 0);
        QCOMPARE(m_model->PathOfRow(0), c);
    });
    RecordingView view;
    TouchRun run(*m_model);
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(false, nullptr, &view);

    // a was walked once (a yield before each of its five items), and each
    // row was followed by one yield.
    QCOMPARE(yields, 5 + 3);
    // a and c are touched, while b fails on its injected EPERM.
    QCOMPARE(outcome.rowsTouched, 2);
    QCOMPARE(outcome.rowsFailed, 1);
    QVERIFY(!isOld(a) && !isOld(c));
    for (const QString &f : inside)
        QVERIFY2(!isOld(f), qPrintable(f));
    QVERIFY(isOld(b));
    // The view was told of each row where it stood at the time: a was
    // scrolled to at the top and done where the reorder put it.
    const int aAfter = reorder == QLatin1String("sort") ? 2 : 1;
    const int bAfter = reorder == QLatin1String("sort") ? 1 : 2;
    // a was scrolled to at 0 before the reorder, b and c where they stood when reached, and a's
    // done report carries its new index.
    QCOMPARE(view.scrolled, QList<int>({0, bAfter, 0}));
    QCOMPARE(view.done, QList<int>({aAfter, bAfter, 0}));
    // Only the touched rows left the list; no untouched row was marked.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->PathOfRow(0), b);
}

void TstTouchRun::folderReplacedBetweenRows()
{
    // Rows of one folder are found by name in it; when the folder is moved
    // away and another takes its name between two rows, the later rows are
    // found in the folder the path names now.
    WriteRunSettings(false);
    // Both rows live in this one folder.
    makeFolder("d");
    const QString first = makeFile("d/one");
    const QString second = makeFile("d/two");
    add({first, second});
    int yields = 0;
    // After the first row, d is renamed to moved and a new d with its own "two" is made. Both
    // "two" files are then set old, so only the one the run finds changes.
    const ScopedYieldHook yieldHook([&] {
        if (++yields != 1)
            return;
        QVERIFY(QDir(m_dir->filePath(u"data"_qs)).rename(u"d"_qs, u"moved"_qs));
        makeFolder("d");
        makeFile("d/two");
        QVERIFY(setOldTimes(enc(second), OldTime, OldTime));
        QVERIFY(setOldTimes(enc(m_dir->filePath(u"data/moved/two"_qs)), OldTime, OldTime));
    });
    TouchRun run(*m_model);
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    const TouchOutcome outcome = run.Run(false, nullptr, nullptr);
    // Both rows count as touched.
    QCOMPARE(outcome.rowsTouched, 2);
    QVERIFY(!isOld(second));
    // The moved copy keeps OldTime, so the second row was looked up by its path as it stands now.
    QVERIFY(isOld(m_dir->filePath(u"data/moved/two"_qs)));
}

void TstTouchRun::runAfterPreviewInTheRepeatedHour()
{
    // The preview and the run after it stand at one instant: 02:30 CET on
    // 2026-10-25 in Berlin, the second 02:30 of that night. As wall-clock
    // parts it would read as the first, an hour earlier.
    WriteRunSettings(false);
    // Current makes the run's new date the present moment, which here comes from the replay.
    Settings::WriteInt(Key::How, int(Settings::How::Current));
    const QString file = makeFile("f");
    add({file});
    DateTime::SetTimeZone("Europe/Berlin");
    // Puts back the time zone and the clock function on every exit from the test, including an
    // early return on a failed check.
    struct Restore {
        ~Restore()
        {
            DateTime::SetTimeZone({});
            Clock::SetInstantFunction({});
        }
    } restore;
    const struct timespec second = {1792891800, 500000000};
    Clock::SetInstantFunction([second] { return second; });
    // The instant, now and seed are captured once; Preview and then Run, through SetReplay, both
    // use them.
    TouchRun::Replay replay;
    replay.instant = Clock::NowInstant();
    // now is built from the instant's whole seconds, so the half second is dropped there.
    replay.now = DateTime::FromUnixSeconds(qint64(replay.instant->tv_sec));
    replay.seed = 1;
    // The clock goes on (here: the system's) while the preview is looked at.
    Clock::SetInstantFunction({});
    TouchRun run(*m_model);
    TouchPreview preview;
    QVERIFY(run.Preview(false, nullptr, replay, preview));
    preview.Flush();
    QCOMPARE(preview.rowCount(), 1);
    // The preview's ModifiedAfter seconds must equal the instant's seconds, not a wall-clock
    // reading an hour off.
    QCOMPARE(preview.index(0, TouchPreview::ModifiedAfter).data(TouchPreview::SecondsRole).toLongLong(), qint64(second.tv_sec));
    run.SetReplay(replay);
    QCOMPARE(run.Check(false, nullptr), TouchRun::Start::Ready);
    run.Run(false, nullptr, nullptr);
    const struct stat st = lstatOf(file);
    // The run gave the file the replayed instant, not a time read from the system clock restored
    // above.
    QVERIFY2(sameTime(st.st_mtim, second), qPrintable(showTime(st.st_mtim)));
}

QTEST_GUILESS_MAIN(TstTouchRun)
#include "tst_touchrun.moc"
