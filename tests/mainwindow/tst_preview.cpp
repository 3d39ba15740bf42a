// The Preview window: what a touch would do, shown before anything changes,
// and its Touch button, which gives exactly the dates it showed. Real files
// in a temporary folder, the real preferences file, the real windows
// (offscreen).
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/Stamps.h"
#include "tests/common/ViewHelpers.h"
#include "dialogs/AskWindow.h"
#include "mainwindow/GuiYield.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreviewWindow.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/ItemListView.h"
#include "itemlist/ItemListModel.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "settings/Settings.h"
#include "touch/JournalFolder.h"
#include "touch/TouchPreview.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

using Settings::Key;

namespace {

// The date every fixture item starts with: 2001-09-09 01:46:40 UTC.
constexpr time_t OldTime = 1000000000;


void makeOld(const QString &path)
{
    const struct timespec times[2] = {{OldTime, 0}, {OldTime, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
}

// One row of the preview, as its cells read.
struct Shown {
    QString source;
    QStringList dates; // creation before, after, modification before, after
};

std::map<QString, Shown> shownRows(const TouchPreview *model)
{
    std::map<QString, Shown> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        Shown s;
        s.source = model->index(r, TouchPreview::Source).data().toString();
        for (int c = TouchPreview::CreationBefore; c <= TouchPreview::ModifiedAfter; ++c)
            s.dates << model->index(r, c).data().toString();
        rows[model->index(r, TouchPreview::Path).data().toString()] = s;
    }
    return rows;
}

// The seconds a preview row gives the item: creation (access) and modification.
std::pair<qint64, qint64> afterSeconds(const TouchPreview *model, int row)
{
    return {model->index(row, TouchPreview::CreationAfter).data(TouchPreview::SecondsRole).toLongLong(),
            model->index(row, TouchPreview::ModifiedAfter).data(TouchPreview::SecondsRole).toLongLong()};
}

} // namespace

class TstPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void commandIsWhereTouchIs();
    void nameWayShowsEveryItemAndTouchGivesItExactly();
    void runTakesThePreviewsInstantAndDraws_data();
    void runTakesThePreviewsInstantAndDraws();
    void escapeClosesAndTouchesNothing();
    void largePreviewFillsWhileTheWindowAnswers();

private:
    QString data(const QString &relative) const { return m_dir->filePath(QStringLiteral("data/") + relative); }
    QString makeFile(const QString &relative);
    QString makeFolder(const QString &relative);
    MainWindow *newWindow();
    // Runs the Preview command; `onPreview` is handed the window once it is
    // shown (questions are answered Yes, notices dismissed).
    void preview(MainWindow *w, const std::function<void(PreviewWindow *)> &onPreview);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<ScopedUserFolders> m_folders;
    std::optional<ScopedYieldHook> m_yield;
    std::optional<ScopedTimeZone> m_zone;
    std::optional<ScopedAnswers> m_answers;
    std::function<void(PreviewWindow *)> m_onPreview;
    // The questions asked since the last call.
    QStringList questions();
    std::unique_ptr<MainWindow> m_window;
};

void TstPreview::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *folder : {"config", "docs", "data", "state"})
        QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(folder)));
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    // The dates are shown in the machine's zone: Berlin, two hours east of
    // UTC in July, one in winter.
    m_zone.emplace("Europe/Berlin");
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    Globals::Touching = false;
    Globals::Aborted = false;
    m_yield.emplace([] { QCoreApplication::processEvents(); });
    m_onPreview = {};
    m_answers.emplace([this](QDialog *dialog) {
        if (auto *p = qobject_cast<PreviewWindow *>(dialog)) {
            if (m_onPreview)
                m_onPreview(p);
        } else if (auto *ask = qobject_cast<AskWindow *>(dialog)) {
            ask->findChild<QPushButton *>(QStringLiteral("btnYes"))->click();
        }
    });
}

void TstPreview::cleanup()
{
    m_window.reset();
    m_answers.reset();
    m_yield.reset();
    m_zone.reset();
    m_folders.reset();
    m_dir.reset();
    Globals::Touching = false;
}

QStringList TstPreview::questions()
{
    QStringList texts;
    for (const MessageDialogs::Message &m : m_answers->Take()) {
        if (m.kind == MessageDialogs::Kind::Question)
            texts << m.text;
    }
    return texts;
}

QString TstPreview::makeFile(const QString &relative)
{
    const QString path = data(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.close();
    makeOld(path);
    return path;
}

QString TstPreview::makeFolder(const QString &relative)
{
    const QString path = data(relative);
    QDir().mkpath(path);
    makeOld(path);
    return path;
}

MainWindow *TstPreview::newWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->Event_Open();
    return m_window.get();
}

void TstPreview::preview(MainWindow *w, const std::function<void(PreviewWindow *)> &onPreview)
{
    int shown = 0;
    m_onPreview = [&](PreviewWindow *p) {
        ++shown;
        onPreview(p);
    };
    w->MenuBar()->Item(QStringLiteral("FilePreview"))->trigger();
    m_onPreview = {};
    QCOMPARE(shown, 1);
}

void TstPreview::commandIsWhereTouchIs()
{
    MainWindow *w = newWindow();
    QAction *item = w->MenuBar()->Item(QStringLiteral("FilePreview"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Preview..."));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Before the touch commands, in the File menu and in the Touch button's menu.
    const QList<QAction *> file = w->MenuBar()->FileMenu()->actions();
    QCOMPARE(file.indexOf(item) + 1, file.indexOf(w->MenuBar()->Item(QStringLiteral("FileTouchAll"))));
    Toolbar1 *t = w->Toolbar();
    QCOMPARE(t->TouchMenu()->actions().first(), t->TouchPreviewItem());
    QCOMPARE(t->btnPreview->text(), QStringLiteral("Preview"));
    QVERIFY(!t->btnPreview->icon().isNull());
    QVERIFY(t->actions().indexOf(t->btnPreview) < t->actions().indexOf(t->btnTouch));

    // Enabled when the list has rows and no run goes on; the shortcut runs it.
    QVERIFY(!item->isEnabled() && !t->btnPreview->isEnabled());
    w->AddItem(FolderItem(makeFile(QStringLiteral("a.txt"))));
    QVERIFY(item->isEnabled() && t->btnPreview->isEnabled());
    Globals::Touching = true;
    w->ToolbarStatus();
    w->HandleMenuStatus();
    QVERIFY(!item->isEnabled() && !t->btnPreview->isEnabled());
    Globals::Touching = false;
    w->ToolbarStatus();
    w->HandleMenuStatus();
    QVERIFY(QTest::qWaitForWindowActive(w));
    int shown = 0;
    m_onPreview = [&](PreviewWindow *p) {
        ++shown;
        QCOMPARE(p->windowTitle(), QStringLiteral("Preview"));
    };
    QTest::keyClick(w->Listbox1(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shown, 1);
}

void TstPreview::nameWayShowsEveryItemAndTouchGivesItExactly()
{
    const QString photo = makeFile(QStringLiteral("photos/IMG_20190701_120000.jpg"));
    const QString notes = makeFile(QStringLiteral("photos/notes.txt"));
    const QString inner = makeFile(QStringLiteral("photos/sub/IMG_20180106_070809.jpg"));
    const QString sub = makeFolder(QStringLiteral("photos/sub"));
    const QString photos = makeFolder(QStringLiteral("photos"));
    const QStringList files {photo, notes, inner};
    const QStringList folders {sub, photos};
    std::map<QString, Stamp> before;
    for (const QString &path : files + folders)
        before[path] = StampOf(path);

    Settings::WriteInt(Key::How, 4);         // from the item's name
    Settings::WriteText(Key::Zone, QStringLiteral("UTC"));
    Settings::WriteInt(Key::FolderDates, 1); // newest inside
    Settings::WriteBool(Key::ConfirmTouch, true);

    MainWindow *w = newWindow();
    w->AddItem(FolderItem(photos));
    w->Listbox1()->selectionModel()->clear();

    const QString old = QStringLiteral("09-09-2001 03:46:40");
    // 12:00 UTC in July is 14:00 in Berlin; 07:08:09 UTC in January is 08:08:09.
    const QString july = QStringLiteral("01-07-2019 14:00:00");
    const QString january = QStringLiteral("06-01-2018 08:08:09");
    const std::map<QString, Shown> expected {
        {photo, {QStringLiteral("name"), {old, july, old, july}}},
        {notes, {QStringLiteral("left as it is: no date in the name"), {old, old, old, old}}},
        {inner, {QStringLiteral("name"), {old, january, old, january}}},
        {sub, {QStringLiteral("newest inside"), {old, january, old, january}}},
        {photos, {QStringLiteral("newest inside"), {old, july, old, july}}},
    };

    preview(w, [&](PreviewWindow *p) {
        QTRY_VERIFY(p->IsFilled());
        QCOMPARE(p->Model()->rowCount(), 5);
        QCOMPARE(p->findChild<QLabel *>(QStringLiteral("stWhich"))->text(),
                 QStringLiteral("All rows (1), as Touch all would touch them."));
        const std::map<QString, Shown> rows = shownRows(p->Model());
        for (const auto &[path, want] : expected) {
            QVERIFY2(rows.count(path), qPrintable(path));
            QCOMPARE(rows.at(path).source, want.source);
            QCOMPARE(rows.at(path).dates, want.dates);
        }
        // Nothing on the disk changed. A folder's access time moves when it
        // is read (relatime), as any listing does; its modification time not.
        for (const QString &path : files)
            QVERIFY2(StampOf(path) == before[path], qPrintable(path));
        for (const QString &path : folders)
            QCOMPARE(StampOf(path).modified.tv_sec, before[path].modified.tv_sec);
        QCOMPARE(JournalFolder::Journals().size(), 0);
        QVERIFY(p->findChild<QPushButton *>(QStringLiteral("btnTouch"))->isDefault());
        p->findChild<QPushButton *>(QStringLiteral("btnTouch"))->click();
    });

    // The touch went the usual way: asked first, then journaled.
    const QStringList asked = questions();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(QStringLiteral("Are you sure you want to touch the item ")), qPrintable(asked.first()));
    QCOMPARE(JournalFolder::Journals().size(), 1);
    QCOMPARE(w->LastTouchOutcome().rowsTouched, 1);
    // Exactly the previewed dates.
    const qint64 julySeconds = 1561982400;   // 2019-07-01 12:00:00 UTC
    const qint64 januarySeconds = 1515222489; // 2018-01-06 07:08:09 UTC
    for (const auto &[path, seconds] : {std::pair {photo, julySeconds}, std::pair {inner, januarySeconds},
                                        std::pair {sub, januarySeconds}, std::pair {photos, julySeconds}}) {
        const Stamp now = StampOf(path);
        QCOMPARE(now.access.tv_sec, seconds);
        QCOMPARE(now.modified.tv_sec, seconds);
        QCOMPARE(now.modified.tv_nsec, 0L);
    }
    QVERIFY(StampOf(notes) == before[notes]);

    // Undo gives the old dates back.
    w->UndoTouch();
    QCOMPARE(questions().size(), 1);
    for (const QString &path : files)
        QVERIFY2(StampOf(path) == before[path], qPrintable(path));
    for (const QString &path : folders)
        QCOMPARE(StampOf(path).modified.tv_sec, before[path].modified.tv_sec);
}

void TstPreview::runTakesThePreviewsInstantAndDraws_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("source");
    QTest::newRow("current date and time") << 0 << "now";
    QTest::newRow("random dates") << 2 << "random";
}

void TstPreview::runTakesThePreviewsInstantAndDraws()
{
    QFETCH(int, how);
    QFETCH(QString, source);

    const QStringList items {makeFile(QStringLiteral("one.txt")), makeFile(QStringLiteral("two/a.txt")),
                             makeFile(QStringLiteral("two/b.txt")), makeFolder(QStringLiteral("two"))};
    Settings::WriteInt(Key::How, how);
    Settings::WriteInt(Key::RandomHow, 0);
    Settings::WriteBool(Key::ConfirmTouch, false);
    // The clock stands at one instant while the preview fills, and at
    // another, two days later, when its Touch button is pressed.
    ScopedClock clock(DateTime::FromParts(2015, 6, 7, 8, 9, 10));

    MainWindow *w = newWindow();
    w->AddItem(FolderItem(items[0]));
    w->AddItem(FolderItem(items[3]));
    std::map<QString, std::pair<qint64, qint64>> previewed;
    preview(w, [&](PreviewWindow *p) {
        QTRY_VERIFY(p->IsFilled());
        QCOMPARE(p->Model()->rowCount(), 4);
        for (int r = 0; r < p->Model()->rowCount(); ++r) {
            QCOMPARE(p->Model()->index(r, TouchPreview::Source).data().toString(), source);
            previewed[p->Model()->PathOf(r)] = afterSeconds(p->Model(), r);
        }
        clock.SetDate(DateTime::FromParts(2015, 6, 9, 8, 9, 10));
        QTest::keyClick(p, Qt::Key_Return);
    });
    QCOMPARE(previewed.size(), size_t(4));
    if (how == 0) {
        const qint64 instant = DateTime::FromParts(2015, 6, 7, 8, 9, 10).ToTimespec().tv_sec;
        for (const auto &[path, seconds] : previewed)
            QCOMPARE(seconds, std::make_pair(instant, instant));
    }
    for (const QString &path : items) {
        const Stamp now = StampOf(path);
        QCOMPARE(std::make_pair(qint64(now.access.tv_sec), qint64(now.modified.tv_sec)), previewed[path]);
    }
    // The clock the test set is back once the run is over.
    QCOMPARE(Clock::Now(), DateTime::FromParts(2015, 6, 9, 8, 9, 10));
}

void TstPreview::escapeClosesAndTouchesNothing()
{
    const QString a = makeFile(QStringLiteral("a.txt"));
    const QString b = makeFile(QStringLiteral("b.txt"));
    Settings::WriteInt(Key::How, 1);
    Settings::WriteBool(Key::ConfirmTouch, false);
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(a));
    w->AddItem(FolderItem(b));
    SelectRows(w->Listbox1(), {1});

    QPointer<PreviewWindow> shown;
    preview(w, [&](PreviewWindow *p) {
        shown = p;
        QTRY_VERIFY(p->IsFilled());
        // Only the selected row, as Touch selected would take.
        QCOMPARE(p->findChild<QLabel *>(QStringLiteral("stWhich"))->text(),
                 QStringLiteral("The selected rows (1), as Touch selected would touch them."));
        QCOMPARE(p->Model()->rowCount(), 1);
        QCOMPARE(p->Model()->PathOf(0), b);
        QCOMPARE(p->Model()->index(0, TouchPreview::Source).data().toString(), QStringLiteral("date"));
        // The specific date of the first start's settings, with the seconds of the clock.
        QCOMPARE(p->Model()->index(0, TouchPreview::ModifiedAfter).data().toString().left(16),
                 QStringLiteral("05-03-2010 14:15"));
        QTest::keyClick(p->findChild<QTableView *>(QStringLiteral("tblPreview")), Qt::Key_Escape);
        QVERIFY(!p->isVisible());
    });
    QVERIFY(!shown); // gone with the command
    QCOMPARE(JournalFolder::Journals().size(), 0);
    QCOMPARE(StampOf(a).modified.tv_sec, OldTime);
    QCOMPARE(StampOf(b).modified.tv_sec, OldTime);
}

void TstPreview::largePreviewFillsWhileTheWindowAnswers()
{
    constexpr int Files = 3000;
    const QString folder = makeFolder(QStringLiteral("many"));
    for (int i = 0; i < Files; ++i) {
        QFile f(folder + QStringLiteral("/IMG_20190701_%1.jpg").arg(120000 + i % 60 + (i / 60 % 60) * 100));
        if (!f.exists())
            QVERIFY(f.open(QIODevice::WriteOnly));
        QFile g(folder + QStringLiteral("/f%1").arg(i));
        QVERIFY(g.open(QIODevice::WriteOnly));
    }
    Settings::WriteInt(Key::How, 4);
    Settings::WriteText(Key::Zone, QStringLiteral("UTC"));
    MainWindow *w = newWindow();
    w->AddItem(FolderItem(folder));

    // The window's own yield: events are handled, and the rows found shown,
    // at every yield.
    InstallGuiYieldHook(0, 0);
    QList<int> seen;
    bool stopClicked = false;
    preview(w, [&](PreviewWindow *p) {
        // A timer of the window's event loop looks at the table while it fills
        // and presses Stop once a few hundred rows are there.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, p, [&] {
            if (!p->IsFilling())
                return;
            const int rows = p->Model()->rowCount();
            if (seen.isEmpty() || seen.last() != rows)
                seen << rows;
            if (rows >= 500 && !stopClicked) {
                stopClicked = true;
                p->findChild<QPushButton *>(QStringLiteral("btnStop"))->click();
            }
        });
        watcher.start(0);
        QTRY_VERIFY(p->IsFilled());
        QVERIFY(stopClicked);
        watcher.stop();
        // Stopped, the window stays open with what it found.
        QVERIFY(p->isVisible());
        QVERIFY(!p->findChild<QPushButton *>(QStringLiteral("btnStop"))->isEnabled());
        QVERIFY(p->Model()->rowCount() >= 500);
        QVERIFY(p->Model()->rowCount() < Files + 1);
        p->reject();
    });
    // Stopping the preview leaves nothing behind that a later walk would read as a Stop.
    QVERIFY(!Globals::Aborted);
    // The rows came a batch at a time, while the window went on answering.
    QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.first() < 500);
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
