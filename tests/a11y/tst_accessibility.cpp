// The program's windows as a screen reader user meets them: each window's
// accessibility tree read over AT-SPI by a separate program, and the keyboard
// driven through the X server. Runs in an X server with a window manager and
// the accessibility bus (atspi_session.sh).
#include "tests/a11y/AtspiTree.h"
#include "tests/a11y/WindowWalk.h"
#include "tests/a11y/XKeyboard.h"
#include "tests/common/RunSettings.h"
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/MessageDialogs.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/AddItemsDialog.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PreviewWindow.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "platform/FolderItem.h"
#include "prefsdialog/Calendar.h"
#include "prefsdialog/ChooseItemDialog.h"
#include "prefsdialog/PrefsWindow.h"
#include "prefsdialog/UpDownArrows.h"
#include "settings/Globals.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <optional>
#include <type_traits>

using Settings::Key;

namespace {

QString problemText(const QStringList &problems) { return problems.join(QStringLiteral("\n  ")); }

// The key binding AT-SPI gives ("Alt+F") in xdotool's words ("alt+f").
QString xdotoolKeys(const QString &binding) { return binding.toLower(); }

// Whether the object lies exactly where the widget is on the screen.
bool isAt(const AtspiNode &node, const QWidget *w)
{
    return w && w->isVisible() && node.extents == QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// How the keyboard reaches the command of each toolbar button: the menu item
// that runs it (walked with the keyboard in the menus), or its key.
struct ToolbarRoute {
    const char *button;
    QStringList menuItems;
    const char *key;
};
const QList<ToolbarRoute> &toolbarRoutes()
{
    static const QList<ToolbarRoute> routes = {
        {"Add", {QStringLiteral("Add file(s)/folder(s)")}, nullptr},
        {"Remove", {QStringLiteral("Remove")}, nullptr},
        {"Preview", {QStringLiteral("Preview...")}, nullptr},
        {"Touch", {QStringLiteral("Preview..."), QStringLiteral("Touch all"), QStringLiteral("Touch selected")}, nullptr},
        {"Stop", {}, "Escape"},
        {"Folder", {QStringLiteral("Go to location in file manager")}, nullptr},
        {"Launch", {QStringLiteral("Open")}, nullptr},
        {"Preferences", {QStringLiteral("Preferences")}, nullptr},
        // The toolbar's overflow button shows the buttons that do not fit,
        // each of which has its route here.
        {"More tools", {}, "the commands of the buttons it shows"},
    };
    return routes;
}

// The frame of a walk through one dialog: runs `open`, which shows the dialog
// modally, and once a dialog of class Dialog is on screen, waits until `ready`
// holds for it and it is the active window, runs `checks` on it with the
// keyboard and its tree at hand, and closes it without an answer. The dialog
// comes through the hook every modal window is handed to; an `open` that takes
// the frame hands it to a seam of its own instead (the file dialogs' drivers).
// The problems found: those of `checks`, a dialog that never got ready or
// active, and no such dialog shown at all.
template <typename Dialog, typename Open, typename Ready, typename Checks>
QStringList walkDialog(Open open, Ready ready, Checks checks)
{
    using Frame = std::function<void(QDialog *)>;
    QStringList problems;
    bool shown = false;
    const Frame frame = [&](QDialog *d) {
        auto *dialog = qobject_cast<Dialog *>(d);
        if (!dialog)
            return;
        shown = true;
        const QString name = QLatin1String(d->metaObject()->className());
        if (!QTest::qWaitFor([&] { return ready(dialog); })) {
            problems << QStringLiteral("%1 did not get ready").arg(name);
        } else if (!QTest::qWaitForWindowActive(d)) {
            problems << QStringLiteral("%1 did not become active").arg(name);
        } else {
            XKeyboard keys;
            WindowWalk walk(keys, d);
            problems << checks(dialog, keys, walk);
        }
        // done() rather than reject(): a question does not go away with
        // Escape, and a file dialog's driver must close it.
        if (d->isVisible())
            d->done(QDialog::Rejected);
    };
    if constexpr (std::is_invocable_v<Open, const Frame &>) {
        open(frame);
    } else {
        ScopedAnswers answers(frame);
        open();
    }
    if (!shown)
        problems.prepend(QStringLiteral("no %1 was shown").arg(QLatin1String(Dialog::staticMetaObject.className())));
    return problems;
}

// The same for a dialog that is ready as soon as it is shown.
template <typename Dialog, typename Open, typename Checks>
QStringList walkDialog(Open open, Checks checks)
{
    return walkDialog<Dialog>(std::move(open), [](Dialog *) { return true; }, std::move(checks));
}

} // namespace

class TstAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindow();
    void preferences_data();
    void preferences();
    void numberFieldsStepWithArrowKeys_data();
    void numberFieldsStepWithArrowKeys();
    void calendar();
    void calendarDaysByArrowKeys();
    void touchHistory();
    void preview();
    void fileDialogs_data();
    void fileDialogs();
    void questionsAndNotices_data();
    void questionsAndNotices();
    void about();

private:
    QString makeFile(const QString &name);
    MainWindow *newWindowWithRows(int rows);
    // Opens every menu of the bar with its key, walks its items with the
    // arrow keys and closes it; the menus opened (by id) and the names of the
    // items reached.
    QStringList walkMenus(XKeyboard &keys, WindowWalk &walk, QSet<QString> *openedMenus, QSet<QString> *reached);
    static void closeMenus(XKeyboard &keys, WindowWalk &walk);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    std::optional<ScopedUserFolders> m_folders;
    std::optional<ScopedYieldHook> m_yield;
};

void TstAccessibility::initTestCase()
{
    // Without a tree there is nothing to check: say why, once.
    QString error;
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("probe"));
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    const AtspiTree tree = AtspiTree::Read(QCoreApplication::applicationPid(), &error);
    QVERIFY2(!tree.IsEmpty(), qPrintable(error));
    QVERIFY2(tree.Window(QStringLiteral("probe")) >= 0, "the window is not in the accessibility tree");
}

void TstAccessibility::init()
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
}

void TstAccessibility::cleanup()
{
    m_window.reset();
    m_yield.reset();
    m_folders.reset();
    m_dir.reset();
}

QString TstAccessibility::makeFile(const QString &name)
{
    const QString path = m_dir->filePath(QStringLiteral("data/") + name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("x");
    return path;
}

MainWindow *TstAccessibility::newWindowWithRows(int rows)
{
    m_window = std::make_unique<MainWindow>();
    m_window->Event_Open();
    for (int i = 0; i < rows; ++i)
        m_window->AddItem(FolderItem(makeFile(QStringLiteral("item %1.txt").arg(i + 1))));
    m_window->Listbox1()->setCurrentIndex(m_window->Model()->index(0, 0));
    return m_window.get();
}

QStringList TstAccessibility::walkMenus(XKeyboard &keys, WindowWalk &walk, QSet<QString> *openedMenus,
                                        QSet<QString> *reached)
{
    QStringList problems;
    walk.Read();
    const AtspiTree bar = walk.Tree();
    int menuBar = -1;
    for (int i : bar.Descendants(walk.WindowIndex())) {
        if (bar.At(i).role == QLatin1String("menu bar"))
            menuBar = i;
    }
    if (menuBar < 0)
        return {QStringLiteral("the window has no menu bar")};
    QList<int> menus;
    for (int i : bar.Descendants(menuBar)) {
        if (bar.At(i).parent == menuBar && bar.At(i).role == QLatin1String("menu item"))
            menus.append(i);
    }
    if (menus.isEmpty())
        return {QStringLiteral("the menu bar has no menus")};
    for (int m : menus) {
        const AtspiNode &menu = bar.At(m);
        const QString binding = menu.KeyBinding();
        if (menu.name.isEmpty())
            problems << QStringLiteral("%1: no name").arg(bar.Describe(m));
        if (binding.isEmpty()) {
            problems << QStringLiteral("menu '%1' has no key that opens it").arg(menu.name);
            continue;
        }
        if (!keys.Press(xdotoolKeys(binding))) {
            problems << QStringLiteral("%1 did not reach the window").arg(binding);
            continue;
        }
        walk.Read();
        AtspiTree tree = walk.Tree();
        // The menu's popup, open now.
        int popup = -1;
        const int opened = tree.Find(menu.id);
        for (int i : opened < 0 ? QList<int>() : tree.Descendants(opened)) {
            if (tree.At(i).parent == opened && tree.At(i).role == QLatin1String("popup menu") && tree.At(i).Has("showing"))
                popup = i;
        }
        if (popup < 0) {
            problems << QStringLiteral("%1 did not open menu '%2'").arg(binding, menu.name);
            closeMenus(keys, walk);
            continue;
        }
        openedMenus->insert(menu.id);
        // Every item of the open menu has a name; each enabled one is
        // reached with the arrow keys before they come round again.
        QSet<QString> enabled;
        for (int i : tree.Descendants(popup)) {
            const AtspiNode &n = tree.At(i);
            if (n.parent != popup || n.role == QLatin1String("separator"))
                continue;
            if (n.name.trimmed().isEmpty())
                problems << QStringLiteral("menu '%1': %2 has no name").arg(menu.name, tree.Describe(i));
            if (n.Has("sensitive"))
                enabled.insert(n.id);
        }
        int item = tree.FocusedMenuItem();
        if (!enabled.isEmpty() && (item < 0 || tree.At(item).parent != popup))
            problems << QStringLiteral("%1 opened menu '%2' with none of its items reached").arg(binding, menu.name);
        QSet<QString> seen;
        const QString first = item < 0 ? QString() : tree.At(item).id;
        for (int press = 0; item >= 0 && press <= enabled.size() + 1; ++press) {
            seen.insert(tree.At(item).id);
            reached->insert(tree.At(item).name);
            keys.Press(QStringLiteral("Down"));
            walk.Read();
            tree = walk.Tree();
            item = tree.FocusedMenuItem();
            if (item < 0 || tree.At(item).id == first)
                break;
        }
        for (const QString &id : std::as_const(enabled)) {
            if (!seen.contains(id))
                problems << QStringLiteral("menu '%1': the arrow keys never reach %2")
                                .arg(menu.name, tree.Describe(tree.Find(id)));
        }
        closeMenus(keys, walk);
    }
    return problems;
}

void TstAccessibility::closeMenus(XKeyboard &keys, WindowWalk &walk)
{
    // Escape closes the menu, then leaves the menu bar.
    for (int press = 0; press < 3; ++press) {
        walk.Read();
        bool open = false;
        for (const AtspiNode &n : walk.Tree().Nodes()) {
            if ((n.role == QLatin1String("popup menu") && n.Has("showing"))
                || (n.role == QLatin1String("menu bar") && n.Has("focused")))
                open = true;
        }
        if (!open)
            return;
        keys.Press(QStringLiteral("Escape"));
    }
}

// ------------------------------------------------------------------ windows

void TstAccessibility::mainWindow()
{
    MainWindow *w = newWindowWithRows(3);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(w->Listbox1()->hasFocus());
    XKeyboard keys;
    WindowWalk walk(keys, w);
    QSet<QString> menus;
    QSet<QString> menuItems;
    QStringList problems = walk.CheckNamesAndRoles();
    problems << walkMenus(keys, walk, &menus, &menuItems);
    // The menus open with their keys; the toolbar's buttons take no focus:
    // each one's command has a route through the menus or a key.
    problems << walk.CheckKeyboard([&](const AtspiTree &tree, int i) -> QString {
        const AtspiNode &n = tree.At(i);
        if (menus.contains(n.id))
            return n.KeyBinding();
        if (tree.At(n.parent).role != QLatin1String("tool bar"))
            return {};
        for (const ToolbarRoute &route : toolbarRoutes()) {
            if (n.name != QLatin1String(route.button))
                continue;
            if (route.key)
                return QLatin1String(route.key);
            for (const QString &item : route.menuItems) {
                if (!menuItems.contains(item))
                    return {};
            }
            return route.menuItems.join(QStringLiteral(", "));
        }
        return {};
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
    // The list is the window's one stop, and shows that it has the focus.
    QCOMPARE(walk.Stops().size(), 1);
    QCOMPARE(walk.Stops().first().role, QStringLiteral("tree"));
    const QImage focused = w->Listbox1()->grab().toImage();
    w->Listbox1()->clearFocus();
    QTRY_VERIFY(!w->Listbox1()->hasFocus());
    QVERIFY(w->Listbox1()->grab().toImage() != focused);
}

void TstAccessibility::preferences_data()
{
    // Each way of choosing the dates enables its own fields.
    QTest::addColumn<int>("how");
    QTest::newRow("now") << 0;
    QTest::newRow("specific date and time") << 1;
    QTest::newRow("random") << 2;
    QTest::newRow("from the contents") << 3;
    QTest::newRow("shifted") << 5;
    QTest::newRow("same as another item") << 6;
}

void TstAccessibility::preferences()
{
    QFETCH(int, how);
    Settings::WriteInt(Key::How, how);
    const QStringList problems = walkDialog<PrefsWindow>(
        [] { PrefsWindow::ShowModal(nullptr); },
        [](PrefsWindow *d, XKeyboard &, WindowWalk &walk) {
            const QList<UpDownArrows *> arrows = d->findChildren<UpDownArrows *>();
            // The arrows beside the number fields take no focus: Up and Down in
            // the field do what they do (numberFieldsStepWithArrowKeys).
            return walk.CheckAll([&](const AtspiTree &tree, int i) -> QString {
                for (const UpDownArrows *pair : arrows) {
                    if (isAt(tree.At(i), pair->UpButton()) || isAt(tree.At(i), pair->DownButton()))
                        return QStringLiteral("Up and Down in the field beside it");
                }
                return {};
            });
        });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::numberFieldsStepWithArrowKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("arrows");
    QTest::newRow("hour") << "edHour" << "udHour";
    QTest::newRow("minute") << "edMin" << "udMin";
    QTest::newRow("day") << "edDay" << "udDay";
    QTest::newRow("year") << "edYear" << "udYear";
}

void TstAccessibility::numberFieldsStepWithArrowKeys()
{
    QFETCH(QString, field);
    QFETCH(QString, arrows);
    Settings::WriteInt(Key::How, 1);
    const QStringList problems = walkDialog<QDialog>(
        [] { PrefsWindow::ShowModal(nullptr); },
        [&](QDialog *d, XKeyboard &keys, WindowWalk &walk) -> QStringList {
            auto *edit = d->findChild<QLineEdit *>(field);
            auto *pair = d->findChild<UpDownArrows *>(arrows);
            if (!edit || !pair)
                return {QStringLiteral("no field %1 with arrows %2").arg(field, arrows)};
            edit->setFocus(Qt::TabFocusReason);
            auto fieldText = [&] {
                walk.Read();
                const int focused = walk.Tree().FocusedControl(walk.WindowIndex());
                return focused < 0 ? QStringLiteral("(no focus)") : walk.Tree().At(focused).text;
            };
            const QString before = fieldText();
            // What the up arrow makes of the field.
            pair->UpButton()->click();
            const QString up = edit->text();
            pair->DownButton()->click();
            if (edit->text() != before || up == before)
                return {QStringLiteral("the arrows do not step %1 (%2, %3)").arg(before, up, edit->text())};
            keys.Press(QStringLiteral("Up"));
            const QString afterUp = fieldText();
            keys.Press(QStringLiteral("Down"));
            const QString afterDown = fieldText();
            if (afterUp != up || afterDown != before)
                return {QStringLiteral("Up and Down in the field give %1 and %2, the arrows %3 and %4")
                            .arg(afterUp, afterDown, up, before)};
            return {};
        });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::calendar()
{
    const QStringList problems = walkDialog<Calendar>(
        [] { Calendar::GetDate(DateTime::FromParts(2010, 3, 17, 12, 0), nullptr); },
        [](Calendar *c, XKeyboard &, WindowWalk &walk) {
            // Of the days, only the one to start from takes Tab: the arrow keys
            // move among them (calendarDaysByArrowKeys).
            return walk.CheckAll([&](const AtspiTree &tree, int i) -> QString {
                for (int index = 0; index < Calendar::CellCount; ++index) {
                    if (isAt(tree.At(i), c->BevelButton1(index)))
                        return QStringLiteral("the arrow keys from the day with the focus");
                }
                return {};
            });
        });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::calendarDaysByArrowKeys()
{
    const QStringList problems = walkDialog<Calendar>(
        [] { Calendar::GetDate(DateTime::FromParts(2010, 4, 1, 12, 0), nullptr); },
        [](Calendar *c, XKeyboard &keys, WindowWalk &walk) -> QStringList {
            walk.Read();
            // The days of the month on display, as the tree has them.
            QSet<QString> days;
            for (int i : walk.Tree().Descendants(walk.WindowIndex())) {
                for (int day = 1; day <= 30; ++day) {
                    if (isAt(walk.Tree().At(i), c->DayButton(day)))
                        days.insert(walk.Tree().At(i).id);
                }
            }
            if (days.size() != 30)
                return {QStringLiteral("%1 days of April in the tree").arg(days.size())};
            QStringList problems;
            QSet<QString> reached;
            for (int press = 0; press < 30; ++press) {
                walk.Read();
                const int focused = walk.Tree().FocusedControl(walk.WindowIndex());
                if (focused < 0 || !days.contains(walk.Tree().At(focused).id)) {
                    problems << QStringLiteral("after %1 presses of Right the focus is on %2")
                                    .arg(press)
                                    .arg(walk.Tree().Describe(focused));
                    return problems;
                }
                // Each day says its whole date.
                const QString date = QStringLiteral("%1 April 2010").arg(press + 1);
                if (walk.Tree().At(focused).name != date)
                    problems << QStringLiteral("%1 is named '%2'").arg(date, walk.Tree().At(focused).name);
                reached.insert(walk.Tree().At(focused).id);
                keys.Press(QStringLiteral("Right"));
            }
            if (reached != days)
                problems << QStringLiteral("Right reached %1 of the 30 days").arg(reached.size());
            return problems;
        });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::touchHistory()
{
    // Two runs: one touched its file, one failed on a file gone before it.
    MainWindow *w = newWindowWithRows(1);
    QVERIFY(QTest::qWaitForWindowActive(w));
    ScopedAnswers answers;
    w->TouchItems(false);
    const QString gone = makeFile(QStringLiteral("gone.txt"));
    w->AddItem(FolderItem(gone));
    QVERIFY(QFile::remove(gone));
    w->TouchItems(false);
    w->ShowTouchHistory();
    TouchHistoryWindow *h = w->HistoryWindow();
    QVERIFY(h);
    QTRY_COMPARE(h->RunList()->topLevelItemCount(), 2);
    QVERIFY(QTest::qWaitForWindowActive(h));
    XKeyboard keys;
    WindowWalk walk(keys, h);
    const QStringList problems = walk.CheckAll({});
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::preview()
{
    MainWindow *w = newWindowWithRows(3);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The preview is walked once it has filled: every item looked at.
    const QStringList problems = walkDialog<PreviewWindow>(
        [w] { w->ShowPreview(); }, [](PreviewWindow *p) { return p->IsFilled(); },
        [](PreviewWindow *, XKeyboard &, WindowWalk &walk) { return walk.CheckAll({}); });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::fileDialogs_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("Add") << true;
    QTest::newRow("Same as: Choose") << false;
}

void TstAccessibility::fileDialogs()
{
    QFETCH(bool, add);
    // Add opens in a folder; Choose in the folder of the item chosen before.
    const QString item = makeFile(QStringLiteral("a.txt"));
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    // The file dialogs are handed to their drivers, not to the modal windows' hook.
    auto open = [&](const std::function<void(QDialog *)> &frame) {
        if (add) {
            AddItemsDialog::SetDriver(frame);
            const auto reset = qScopeGuard([] { AddItemsDialog::SetDriver({}); });
            AddItemsDialog::GetItems(nullptr, folder);
        } else {
            ChooseItemDialog::SetDriver(frame);
            const auto reset = qScopeGuard([] { ChooseItemDialog::SetDriver({}); });
            ChooseItemDialog::GetItem(nullptr, item);
        }
    };
    const QStringList problems =
        walkDialog<QFileDialog>(open, [&](QFileDialog *d, XKeyboard &, WindowWalk &walk) {
            QStringList found = walk.CheckAll({});
            // Going round with the keyboard opened nothing.
            if (QFileInfo(d->directory().path()) != QFileInfo(folder))
                found << QStringLiteral("the dialog went to %1").arg(d->directory().path());
            return found;
        });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::questionsAndNotices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("alert");
    QTest::newRow("question") << int(MessageDialogs::Kind::Question) << false;
    QTest::newRow("notice") << int(MessageDialogs::Kind::Notice) << false;
    QTest::newRow("alert") << int(MessageDialogs::Kind::Notice) << true;
    QTest::newRow("notice box") << int(MessageDialogs::Kind::NoticeBox) << true;
}

void TstAccessibility::questionsAndNotices()
{
    QFETCH(int, kind);
    QFETCH(bool, alert);
    const QString message = QStringLiteral("3 items will be touched.");
    auto open = [&] {
        switch (MessageDialogs::Kind(kind)) {
        case MessageDialogs::Kind::Question:
            Globals::AskUser(message);
            break;
        case MessageDialogs::Kind::Notice:
            Globals::NotifyUser(message, alert);
            break;
        case MessageDialogs::Kind::NoticeBox:
            Globals::NotifyBox(message, alert);
            break;
        }
    };
    const QStringList problems = walkDialog<QDialog>(
        open, [](QDialog *, XKeyboard &, WindowWalk &walk) { return walk.CheckAll({}); });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

void TstAccessibility::about()
{
    const QStringList problems = walkDialog<AboutWindow>(
        [] { AboutWindow::ShowAbout(nullptr); },
        [](AboutWindow *, XKeyboard &, WindowWalk &walk) { return walk.CheckAll({}); });
    QVERIFY2(problems.isEmpty(), qPrintable(problemText(problems)));
}

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
