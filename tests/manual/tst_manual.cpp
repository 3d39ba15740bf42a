// The user manual (help.pdf) as the build sets it: several pages with the
// pictures of the windows, and every command, button, option and message it
// speaks of named in the words the program itself shows, so a manual that
// fails to build, loses its pictures or falls behind a renamed command is
// caught. The PDF is read with poppler-utils (pdfinfo, pdfimages, pdftotext).
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "dialogs/AppInfo.h"
#include "prefsdialog/Calendar.h"
#include "platform/DateTime.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"
#include "desktop/Integration.h"
#include "itemlist/ListFile.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "dialogs/MessageDialogs.h"
#include "prefsdialog/PrefsWindow.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "settings/SupPrefs.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/RunHistoryTexts.h"
#include "touch/RunHistory.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "touch/RunJournal.h"
#include "touch/RunOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>

using Settings::Key;

namespace {

const QString ManualPath = QStringLiteral(STAMPWRIGHT_MANUAL_PDF);

// Runs a poppler tool on the manual and returns what it printed.
QString runTool(const QString &tool, const QStringList &arguments)
{
    // An empty string stands for every failure here (tool not found, timeout, crash, nonzero
    // exit), so callers only test the result for emptiness and cannot tell these cases apart.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess p;
    p.start(program, arguments);
    // waitForFinished takes milliseconds, so a tool gets one minute; a timed-out run gives an
    // empty result, never partial output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    // Only standard output is kept; anything the tool writes to standard error is dropped.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text compared the way it can be found in a PDF whatever the line breaks and
// ligatures: compatibility-normalised, with no white space at all.
QString squeezed(const QString &text)
{
    // NFKC folds compatibility characters such as a "fi" ligature glyph into plain letters, so
    // text typed in code matches what pdftotext extracts.
    QString s = text.normalized(QString::NormalizationForm_KC);
    // With all white space gone, "Undo Touch" in code and "Undo\nTouch" broken across lines in the
    // PDF both become "UndoTouch".
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    return s;
}

// A menu or button text as shown: without its access-key marker.
QString shown(QString text) { return text.remove(u'&'); }

} // namespace

// Test fixture: initTestCase reads the manual's whole text once and points settings at a temporary
// folder; namesWhatTheProgramShows then checks each data row against that stored text.
class TstManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void hasSeveralPagesAndThePictures();
    void contentsPointToTheirPages();
    void namesWhatTheProgramShows_data();
    void namesWhatTheProgramShows();

private:
    // Holds the redirected config and docs folders and the empty files the main window is given;
    // it is removed when the fixture is destroyed.
    QTemporaryDir m_dir;
    // The whole manual, squeezed once, so each data row is a single substring search.
    QString m_text;
    // Optional so the redirection is made only after m_dir is known to be valid, and can be ended
    // explicitly in cleanupTestCase.
    std::optional<ScopedUserFolders> m_folders;
};

void TstManual::initTestCase()
{
    // QFileInfo reports size 0 for a file that does not exist, so this one check catches both a
    // missing and an empty PDF.
    QVERIFY2(QFileInfo(ManualPath).size() > 0, qPrintable(ManualPath + QStringLiteral(" was not made")));
    // Checked before any runTool call, because a missing tool would otherwise yield empty text and
    // misleading failures further on.
    for (const char *tool : {"pdfinfo", "pdfimages", "pdftotext"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 "poppler-utils is needed to read the manual (scripts/setup.sh installs it)");
    // The content stream's order keeps each table cell's text together.
    m_text = squeezed(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                            QStringLiteral("UTF-8"), ManualPath,
                                                            QStringLiteral("-")}));
    QVERIFY(!m_text.isEmpty());

    // The windows below read and write settings: never the user's own.
    QVERIFY(m_dir.isValid());
    // The config and docs paths inside m_dir are given to ScopedUserFolders for the whole test
    // run.
    m_folders.emplace(m_dir.filePath(QStringLiteral("config")), m_dir.filePath(QStringLiteral("docs")));
    // Defaults are written with a fixed date and time rather than the current one, so the windows
    // built below do not depend on when the test runs.
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    Globals::Touching = false;
}

void TstManual::cleanupTestCase()
{
    // Ends the folder redirection explicitly once all tests have run.
    m_folders.reset();
}

void TstManual::hasSeveralPagesAndThePictures()
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {ManualPath});
    // pdfinfo prints a line such as "Pages:          12"; MultilineOption lets ^ and $ match that
    // line inside the whole output, and group 1 captures "12".
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QVERIFY2(pages.captured(1).toInt() >= 8, qPrintable(QStringLiteral("%1 pages").arg(pages.captured(1))));

    // Pictures (masks of transparent ones are listed apart, as "smask").
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ManualPath})
                                  .split(u'\n', Qt::SkipEmptyParts);
    int pictures = 0;
    for (const QString &line : lines) {
        // pdfimages -list prints a header and a dashed rule, then one row per image whose third
        // field is its type; the header's third field is "type" and the rule's is dashes, so only
        // real "image" rows are counted, and "smask" rows are left out.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4 && fields.at(2) == QLatin1String("image"))
            ++pictures;
    }
    // The icon, the main window, its File menu, two notices, Preferences
    // twice, the calendar and the About window.
    QVERIFY2(pictures >= 9, qPrintable(QStringLiteral("%1 pictures").arg(pictures)));
}

void TstManual::contentsPointToTheirPages()
{
    // Extracts one page (-f and -l both n) and keeps its line breaks, collapsing only the white
    // space inside each line, because contents entries and headings are compared line by line.
    auto pageLines = [](int page) {
        const QString n = QString::number(page);
        QStringList lines;
        const QStringList raw = runTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-raw"),
                                         QStringLiteral("-enc"), QStringLiteral("UTF-8"), ManualPath,
                                         QStringLiteral("-")})
                                    .split(u'\n');
        for (const QString &line : raw)
            lines.append(line.normalized(QString::NormalizationForm_KC).simplified());
        return lines;
    };

    // The contents follow their title on the first page: a heading and its
    // page number a line; a long heading wraps, its number on a line of its own.
    const QStringList first = pageLines(1);
    // Needs a line reading exactly "Contents"; every line after it on page 1 is parsed as the
    // table.
    const qsizetype start = first.indexOf(QStringLiteral("Contents"));
    QVERIFY(start >= 0);
    // An optional heading, then a trailing number: "Undo Touch 7" gives "Undo Touch" and 7, while
    // a lone "7" gives an empty heading that is joined with the pending wrapped text.
    static const QRegularExpression entry(QStringLiteral("^(?:(.*\\S)\\s+)?(\\d+)$"));
    QList<std::pair<QString, int>> entries;
    QString pending;
    for (qsizetype i = start + 1; i < first.size(); ++i) {
        const QString line = first.at(i);
        // A lone "1" is never taken as an entry's page number; the first entry must point to page
        // 2 or later, as checked below.
        if (line.isEmpty() || line == QLatin1String("1"))
            continue;
        const QRegularExpressionMatch m = entry.match(line);
        // A line with no trailing number is the first part of a wrapped heading, so it is kept
        // with a separating space.
        if (!m.hasMatch()) {
            pending += line + u' ';
            continue;
        }
        // For example, "Choosing the " followed by "dates 5" gives ("Choosing the dates", 5); for
        // a lone "5", trimmed drops pending's trailing space.
        entries.append({QString(pending + m.captured(1)).trimmed(), m.captured(2).toInt()});
        pending.clear();
    }
    QVERIFY2(entries.size() >= 20, qPrintable(QStringLiteral("%1 entries").arg(entries.size())));
    QVERIFY(entries.constFirst().second >= 2);

    int previous = 0;
    // Page numbers must never go down, and each heading must appear as a whole line on its page.
    // pdftotext runs once per entry.
    for (const auto &[heading, page] : std::as_const(entries)) {
        QVERIFY2(page >= previous, qPrintable(heading));
        QVERIFY2(pageLines(page).contains(heading),
                 qPrintable(QStringLiteral("\"%1\" is not on page %2").arg(heading).arg(page)));
        previous = page;
    }
}

void TstManual::namesWhatTheProgramShows_data()
{
    QTest::addColumn<QString>("text");
    QSet<QString> seen;
    // Empty texts (such as an action with no shortcut) and repeats are skipped, so each text is
    // checked once, under the label it first came with.
    auto add = [&seen](const QString &what, const QString &text) {
        if (text.isEmpty() || seen.contains(text))
            return;
        seen.insert(text);
        // Row names read like "menu item: Open…", which is what a failure report shows.
        QTest::newRow(qPrintable(what + QStringLiteral(": ") + text)) << text;
    };

    MenuBar1 menuBar;
    for (QMenu *menu : {menuBar.FileMenu(), menuBar.EditMenu(), menuBar.HelpMenu()}) {
        add(QStringLiteral("menu"), shown(menu->title()));
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            add(QStringLiteral("menu item"), shown(item->text()));
            // PortableText gives the platform-independent spelling, such as "Ctrl+S", which the
            // manual must use exactly.
            add(QStringLiteral("shortcut"), item->shortcut().toString(QKeySequence::PortableText));
        }
    }

    Toolbar1 toolbar;
    for (QAction *button : toolbar.actions()) {
        if (button->isSeparator())
            continue;
        add(QStringLiteral("toolbar"), shown(button->text()));
        add(QStringLiteral("toolbar tip"), button->toolTip());
    }

    PrefsWindow prefs;
    for (const QCheckBox *box : prefs.findChildren<QCheckBox *>())
        add(QStringLiteral("preference"), box->text());
    // pmMonth is not listed, so the month names in that popup are not required to appear.
    for (const char *name : {"pmWhat", "pmHow", "pmRandomHow", "pmAMPM"}) {
        const auto *popup = prefs.findChild<QComboBox *>(QLatin1String(name));
        // QVERIFY in a data function stops building rows if a named popup is missing.
        QVERIFY(popup);
        for (int i = 0; i < popup->count(); ++i)
            add(QStringLiteral("preference"), popup->itemText(i));
    }
    for (const QPushButton *button : prefs.findChildren<QPushButton *>())
        add(QStringLiteral("button"), button->text());

    // The notices of Preferences' OK, as it shows them.
    ScopedAnswers answers;
    auto pressOk = [&prefs] { prefs.findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); };
    auto set = [&prefs](const char *name, const QString &text) {
        prefs.findChild<QLineEdit *>(QLatin1String(name))->setText(text);
    };
    // Three OK presses with different invalid entries; Take returns the messages raised since the
    // ScopedAnswers was made, and together the presses must have raised exactly three.
    prefs.findChild<QCheckBox *>(QStringLiteral("cbCreation"))->setChecked(false);
    prefs.findChild<QCheckBox *>(QStringLiteral("cbModified"))->setChecked(false);
    pressOk();
    prefs.findChild<QCheckBox *>(QStringLiteral("cbModified"))->setChecked(true);
    prefs.findChild<QComboBox *>(QStringLiteral("pmHow"))->setCurrentIndex(1);
    set("edHour", QStringLiteral("13"));
    pressOk();
    set("edHour", QStringLiteral("5"));
    set("edDay", QStringLiteral("31"));
    prefs.findChild<QComboBox *>(QStringLiteral("pmMonth"))->setCurrentIndex(3);
    pressOk();
    const QList<MessageDialogs::Message> notices = answers.Take();
    QCOMPARE(notices.size(), 3);
    for (const MessageDialogs::Message &m : notices)
        add(QStringLiteral("notice"), m.text);

    // The main window's notice and question, for a one-item list and a longer one.
    MainWindow window;
    // Both empty files are added before either TouchItems call.
    for (const char *name : {"a.txt", "b.txt"}) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        window.AddItem(FolderItem(path));
    }
    // First run with both date kinds off; the second turns them on and asks for confirmation, and
    // the single queued false answer declines it.
    Settings::WriteBool(Key::Creation, false);
    Settings::WriteBool(Key::Modified, false);
    window.TouchItems(false);
    Settings::WriteBool(Key::Creation, true);
    Settings::WriteBool(Key::Modified, true);
    Settings::WriteBool(Key::ConfirmTouch, true);
    answers.SetNextAnswers({false});
    window.TouchItems(false);
    for (const MessageDialogs::Message &m : answers.Take())
        add(QStringLiteral("message"), m.text);
    // A count of 5 gives the plural form of the list's count line.
    add(QStringLiteral("count line"), ItemListModel::CountText(5));

    add(QStringLiteral("message"), Globals::LongListQuestion());
    add(QStringLiteral("message"), Globals::HelpOutcomeText(Globals::HelpOutcome::Missing));
    add(QStringLiteral("message"), Globals::HelpOutcomeText(Globals::HelpOutcome::Failed));

    // Undo Touch and the Touch History window.
    RunHistory history;
    TouchHistoryWindow historyWindow(history);
    add(QStringLiteral("history"), historyWindow.windowTitle());
    for (const QPushButton *button : historyWindow.findChildren<QPushButton *>())
        add(QStringLiteral("history button"), button->text());
    for (const QLabel *label : historyWindow.findChildren<QLabel *>(QStringLiteral("stLimits")))
        add(QStringLiteral("history"), label->text());
    using State = RunJournal::State;
    for (State state : {State::Done, State::Stopped, State::Interrupted, State::Restored, State::PartlyRestored,
                        State::Running})
        add(QStringLiteral("run state"), RunHistoryTexts::StateText(state));
    // All three options combined, so the dates text names every kind at once.
    add(QStringLiteral("run dates"), RunHistoryTexts::DatesText(RunOptions::Creation | RunOptions::Modified | RunOptions::Specific));
    add(QStringLiteral("undo"), MenuBar1::UndoTouchText());
    // 12 items; the first result is 11 restored and 1 changed.
    add(QStringLiteral("undo question"), RunHistoryTexts::RestoreQuestion(12));
    RunJournal::RestoreResult result;
    result.restored = 11;
    result.changed = 1;
    add(QStringLiteral("undo result"), RunHistoryTexts::RestoreResultText(result));
    // changed stays 1 from before, so this result is 10 restored, 1 changed and 1 gone, the partly
    // restored case.
    result.restored = 10;
    result.gone = 1;
    add(QStringLiteral("undo result, partly restored"), RunHistoryTexts::RestoreResultText(result));
    // Describes a run lock held by another program, identified by a process id and a program name.
    RunLock::Holder holder;
    holder.pid = 4242;
    holder.program = "stampwright-cli";
    add(QStringLiteral("run going on elsewhere"), RunHistoryTexts::BusyElsewhereText(holder, false));
    // A failure at the SetTimes step with errno EPERM, on a sample path.
    TouchFailure failure;
    failure.row = QStringLiteral("/home/ann/Documents/budget.ods");
    failure.error = EPERM;
    failure.step = TouchStep::SetTimes;
    add(QStringLiteral("failed item"), RunHistoryTexts::FailureText(failure));
    // Written out literally, not taken from the program, so the manual must give this exact path.
    add(QStringLiteral("journal folder"), QStringLiteral("~/.local/state/Brackenfold/Stampwright/"));

    Calendar calendar;
    add(QStringLiteral("calendar"), calendar.windowTitle());
    add(QStringLiteral("calendar"), calendar.findChild<QPushButton *>(QStringLiteral("PushButton3"))->text());

    add(QStringLiteral("about"), Globals::WebSiteAddress());
    // The manual must carry the current version string with the word "Version" before it.
    add(QStringLiteral("version"), QStringLiteral("Version ") + Globals::GetVersionStr());
    add(QStringLiteral("settings file"),
        QStringLiteral("~/.config/Brackenfold/") + SupPrefs::FileNameForExecutable(QStringLiteral("stampwright")));
    // Only the file name is required, not the folder it is saved in.
    add(QStringLiteral("list file"), QFileInfo(Globals::SaveFileName()).fileName());
    // Walks the Key values numbered from 0 through Key::Modified; any key numbered after Modified
    // is not checked.
    for (int k = 0; k <= int(Key::Modified); ++k)
        add(QStringLiteral("settings key"), Settings::Name(Key(k)));
    // Subjects the manual must cover, given as fixed words rather than taken from the program.
    for (const char *words : {"Contents", "access time", "modification time", "Troubleshooting", "leap year",
                              "symbolic link", "read-only", "Between 1970 and 2040", "NTFS", "Samba share",
                              "system.ntfs_crtime"})
        add(QStringLiteral("subject"), QLatin1String(words));
}

void TstManual::namesWhatTheProgramShows()
{
    QFETCH(QString, text);
    // Both sides are squeezed, so line breaks and spacing never matter, but letter case does.
    QVERIFY2(m_text.contains(squeezed(text)), qPrintable(QStringLiteral("the manual never says: ") + text));
}

// QTEST_MAIN creates the application object that the widgets built in the data function need.
QTEST_MAIN(TstManual)
#include "tst_manual.moc"
