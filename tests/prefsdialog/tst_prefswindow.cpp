/*
 * Qt Test suite that drives the preferences dialog PrefsWindow the way a person would and checks
 * both what it shows and what it writes to the preferences file. init() gives every test a fresh
 * temporary preferences folder, a first-start settings file and a fixed clock, and cleanup() tears
 * them down in reverse. Modal windows opened during a test are passed by a ScopedAnswers hook to
 * one of three callbacks, m_onCalendar, m_onPrefs or m_onNotice, which the test sets before the
 * window opens. Tests prove that nothing was written by comparing the file's raw bytes before and
 * after an action, and they read the dialog's messages through notices(). Each data-driven test
 * has a _data() slot that builds the rows and a same-named slot that fetches them.
 */
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/WindowPixels.h"
#include "prefsdialog/Calendar.h"
#include "platform/Clock.h"
#include "dialogs/MessageDialogs.h"
#include "prefsdialog/PrefsWindow.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "settings/SupPrefs.h"
#include "prefsdialog/UpDownArrows.h"
#include "prefsdialog/ChooseItemDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <optional>

#include <QAbstractItemView>

#include <functional>
#include <memory>

using Settings::Key;


// Test fixture: Qt Test runs init() before and cleanup() after every private slot below, and runs
// each _data() slot first to feed its same-named test one row at a time.
class TstPrefsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsCarryTheirTexts();
    void opensWithStoredOptions_data();
    void opensWithStoredOptions();
    void howEnablesItsControls_data();
    void howEnablesItsControls();
    void opensWithStoredDateAndTime_data();
    void opensWithStoredDateAndTime();

    void okWithoutADateChoiceWritesNothing();
    void okWithCurrentOrRandomStoresNow_data();
    void okWithCurrentOrRandomStoresNow();
    void okStoresSpecificDateAndTime_data();
    void okStoresSpecificDateAndTime();
    void okRefusesBadDateOrTime_data();
    void okRefusesBadDateOrTime();
    void closingWithoutOkWritesNothing_data();
    void closingWithoutOkWritesNothing();
    void returnDoesNotPressOk();

    void arrowsStepAndWrap_data();
    void arrowsStepAndWrap();
    void arrowsTakeNoFocus();
    void fieldsTakeDigitsOnly_data();
    void fieldsTakeDigitsOnly();
    void focusVisitsTheFieldsInOrder();
    void nowSetsTheTimeOfDay_data();
    void nowSetsTheTimeOfDay();
    void calendarPicksIntoTheFields_data();
    void calendarPicksIntoTheFields();

    void showModalStoresOnOkOnly();
    void popupsAndNoticesShowTheirTexts_data();
    void popupsAndNoticesShowTheirTexts();

    void itemDatesFieldsFollowTheWay_data();
    void itemDatesFieldsFollowTheWay();
    void itemDatesFieldsAreSavedAndReadBack_data();
    void itemDatesFieldsAreSavedAndReadBack();
    void okRefusesWhatCannotGiveDates_data();
    void okRefusesWhatCannotGiveDates();
    void chooseTakesOneItemAndShowsItsPath();
    void itemDatesFieldsSayWhatTheyDo();

private:
    // Writes raw text, bypassing the dialog, so tests can seed values the dialog would never write
    // itself, such as "yes", "-3" or a date without zero padding.
    void store(Key key, const QString &value) { Settings::WriteText(key, value); }
    // Raw bytes of the current preferences file, used as a before-and-after snapshot to prove an
    // action wrote nothing.
    QByteArray fileBytes() const;
    // Sets the fake clock that the dialog reads for "current" dates and for the Now button;
    // seconds are given but the stored time keeps only hours and minutes.
    void setClock(int year, int month, int day, int hour, int minute, int second);
    // Opens the dialog non-modally, so the test keeps control and can drive its widgets directly.
    std::unique_ptr<PrefsWindow> openWindow();
    template<class T> T *control(QWidget *w, const char *name)
    {
        // Looks the widget up by object name; an absent control stops the whole run with qFatal
        // rather than failing one test, since every caller uses the pointer straight away.
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("control %s missing", name);
        return c;
    }
    // monthIndex is 0-based (0 is January) and ampm indexes the AM/PM popup (0 AM, 1 PM); the line
    // edits get their text through setText, so out-of-range values like "99" or "1800" get past
    // the digit-only typing limits.
    void setFields(QWidget *w, const QString &day, int monthIndex, const QString &year,
                   const QString &hour, const QString &minute, int ampm);

    // The notices shown since the last call; every one must carry the alert icon.
    QStringList notices();

    // Holds the preferences folder and any reference files a test creates; a new one is made per
    // test, so no file carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // What a test does with the next picker or preferences window shown modally.
    std::function<void(Calendar *)> m_onCalendar;
    std::function<void(PrefsWindow *)> m_onPrefs;
    // Receives any modal dialog that is neither a Calendar nor a PrefsWindow, in practice the
    // notices the dialog shows on a refused OK.
    std::function<void(QDialog *)> m_onNotice;
    // The modal windows handed to the test, from init() to cleanup().
    std::optional<ScopedAnswers> m_answers;
    // The clock setClock() set, until cleanup().
    std::optional<ScopedClock> m_clock;
    // Points the program's preferences folder into m_dir for as long as it is engaged.
    std::optional<ScopedPreferencesFolder> m_prefsFolder;
};

// Runs before every test: folder, clock, answer hook and a first-start preferences file, in that
// order, since the file's path depends on the folder being redirected first.
void TstPrefsWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prefsFolder.emplace(m_dir->path());
    // The preferences file lives in this subfolder; the QCOMPARE further down confirms
    // PrefFileName() resolves to the same place.
    QVERIFY(QDir().mkpath(m_dir->filePath("Brackenfold")));
    // 15 March 2011, 18:07:42 matches the Date=15-03-2011 and Time=18:07 written below, so a test
    // that leaves the date alone sees one consistent moment.
    setClock(2011, 3, 15, 18, 7, 42);
    // Cleared on every start because earlier tests' lambdas capture their own locals by reference,
    // which no longer exist once that test has returned.
    m_onCalendar = {};
    m_onPrefs = {};
    m_onNotice = {};
    // Notices are left to close on their own; the picker and the dialog
    // itself are handed to the test.
    m_answers.emplace([this](QDialog *dialog) {
        // A Calendar goes to m_onCalendar and a PrefsWindow to m_onPrefs; the last branch repeats
        // both type checks so that a Calendar or PrefsWindow without a callback is left alone
        // instead of falling through to m_onNotice.
        if (auto *calendar = qobject_cast<Calendar *>(dialog); calendar && m_onCalendar)
            m_onCalendar(calendar);
        else if (auto *prefs = qobject_cast<PrefsWindow *>(dialog); prefs && m_onPrefs)
            m_onPrefs(prefs);
        else if (!qobject_cast<Calendar *>(dialog) && !qobject_cast<PrefsWindow *>(dialog) && m_onNotice)
            m_onNotice(dialog);
    });
    // A first start's file: every key at its default, Date and Time from the
    // clock. Written in one go, since the store makes every write durable.
    const QString t = Settings::TrueText();
    const QString f = Settings::FalseText();
    // Booleans use TrueText()/FalseText() rather than literal words because the settings reader
    // counts only its own true word as true; the How, What and RandomHow indexes start at 0.
    const QString lines = QStringLiteral("X=-1\nY=-1\nW=460\nH=320\nColWidths=55%,25%,*\n")
                          + "ConfirmTouch=" + t + "\nRemove=" + f + "\nSave=" + f
                          + "\nWhat=0\nHow=0\nRandomHow=0\nDate=15-03-2011\nTime=18:07\n"
                          + "Creation=" + t + "\nModified=" + t + "\n";
    // Built from the running test executable's own file name, so the file lands exactly where the
    // program will look for it.
    const QString path = m_dir->filePath("Brackenfold/"
                                         + SupPrefs::FileNameForExecutable(QFileInfo(
                                             QCoreApplication::applicationFilePath()).fileName()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.toUtf8());
    file.close();
    // Confirms the program resolves to the file just written, and the next line proves it can read
    // a key back, before any test relies on either.
    QCOMPARE(SupPrefs::PrefFileName(), path);
    QCOMPARE(Settings::ReadText(Key::Time), QStringLiteral("18:07"));
}

// Torn down in reverse order: the answer hook first, so nothing is dispatched during teardown, and
// the redirected folder before the temporary directory it points into.
void TstPrefsWindow::cleanup()
{
    m_answers.reset();
    m_clock.reset();
    m_prefsFolder.reset();
    m_dir.reset();
}

// TakeMessages() empties the queue, so each call sees only messages raised since the previous one;
// a message that is not an alert notice is prefixed with "unexpected message: " so the QCOMPARE it
// meets fails and shows its text.
QStringList TstPrefsWindow::notices()
{
    QStringList texts;
    for (const MessageDialogs::Message &m : MessageDialogs::TakeMessages()) {
        if (m.kind != MessageDialogs::Kind::Notice || !m.alert)
            texts << QStringLiteral("unexpected message: ") + m.text;
        else
            texts << m.text;
    }
    return texts;
}

// Gives the sentinel "<missing>" when the file cannot be opened, so an absent file still compares
// equal to an absent file and unequal to any real contents.
QByteArray TstPrefsWindow::fileBytes() const
{
    QFile f(SupPrefs::PrefFileName());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The first call, from init(), creates the clock; later calls within a test move the same
// ScopedClock with SetDate.
void TstPrefsWindow::setClock(int year, int month, int day, int hour, int minute, int second)
{
    const DateTime now = DateTime::FromParts(year, month, day, hour, minute, second);
    if (m_clock)
        m_clock->SetDate(now);
    else
        m_clock.emplace(now);
}

std::unique_ptr<PrefsWindow> TstPrefsWindow::openWindow()
{
    auto w = std::make_unique<PrefsWindow>();
    w->show();
    return w;
}

// Sets all six date and time fields at once, leaving every other control alone.
void TstPrefsWindow::setFields(QWidget *w, const QString &day, int monthIndex, const QString &year,
                               const QString &hour, const QString &minute, int ampm)
{
    control<QLineEdit>(w, "edDay")->setText(day);
    control<QComboBox>(w, "pmMonth")->setCurrentIndex(monthIndex);
    control<QLineEdit>(w, "edYear")->setText(year);
    control<QLineEdit>(w, "edHour")->setText(hour);
    control<QLineEdit>(w, "edMin")->setText(minute);
    control<QComboBox>(w, "pmAMPM")->setCurrentIndex(ampm);
}

// Checks captions, list items, tooltips and layout constraints of every control, each found by its
// object name.
void TstPrefsWindow::controlsCarryTheirTexts()
{
    auto w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(control<QCheckBox>(w.get(), "cbConfirm")->text(), QStringLiteral("Confirm touching :)"));
    QCOMPARE(control<QCheckBox>(w.get(), "cbRemove")->text(),
             QStringLiteral("Remove items from list when touched"));
    QCOMPARE(control<QCheckBox>(w.get(), "cbSave")->text(),
             QStringLiteral("Save the item list when application quits"));
    QLabel *heading = control<QLabel>(w.get(), "StaticText1");
    QCOMPARE(heading->text(), QStringLiteral("How would you like to change the date and time?"));
    QVERIFY(heading->font().bold());
    QCOMPARE(control<QCheckBox>(w.get(), "cbCreation")->text(), QStringLiteral("Modify creation date"));
    QCOMPARE(control<QCheckBox>(w.get(), "cbModified")->text(),
             QStringLiteral("Modify 'last modified' date"));
    QCOMPARE(control<QLabel>(w.get(), "stColon")->text(), QStringLiteral(":"));
    QCOMPARE(control<QPushButton>(w.get(), "btnNow")->text(), QStringLiteral("Now"));
    QCOMPARE(control<QPushButton>(w.get(), "btnPick")->text(), QStringLiteral("Calendar..."));
    QCOMPARE(control<QPushButton>(w.get(), "btnOK")->text(), QStringLiteral("OK"));
    QCOMPARE(control<QPushButton>(w.get(), "btnCancel")->text(), QStringLiteral("Cancel"));
    // findChild is used instead of control() so that an absent arrow pair fails this test rather
    // than stopping the run.
    for (const char *name : {"udHour", "udMin", "udDay", "udYear"})
        QVERIFY(w->findChild<UpDownArrows *>(QLatin1String(name)));

    // Collects a combo box's item texts in order, so whole popups can be compared at once.
    auto items = [&](const char *name) {
        QStringList list;
        QComboBox *p = control<QComboBox>(w.get(), name);
        for (int i = 0; i < p->count(); ++i)
            list << p->itemText(i);
        return list;
    };
    QCOMPARE(items("pmWhat"), QStringList({"Files and folders", "Just files", "Just folders"}));
    QCOMPARE(items("pmHow"), QStringList({"Use current date/time values", "To specific date/time values",
                                          "Use random date/time values", "From the item's contents",
                                          "From the item's name", "Shifted by an offset", "Same as another item"}));
    QCOMPARE(items("pmZone"), QStringList({"This computer's zone", "UTC"}));
    QCOMPARE(items("pmFolders"), QStringList({"Keep their dates", "Newest date inside", "Oldest date inside"}));
    QCOMPARE(control<QLineEdit>(w.get(), "edShift")->placeholderText(), QStringLiteral("+2:00, -1d 02:30:00, +3d"));
    QCOMPARE(control<QPushButton>(w.get(), "btnChoose")->text(), QStringLiteral("Choose..."));
    for (const auto &[name, text] : {std::pair {"stShift", "Offset:"}, std::pair {"stSameAs", "Same as:"},
                                     std::pair {"stZone", "Zone:"}, std::pair {"stFolders", "Folders:"}})
        QCOMPARE(control<QLabel>(w.get(), name)->text(), QLatin1String(text));
    QCOMPARE(items("pmAMPM"), QStringList({"AM", "PM"}));
    QCOMPARE(items("pmMonth"),
             QStringList({"January", "February", "March", "April", "May", "June", "July", "August",
                          "September", "October", "November", "December"}));
    QCOMPARE(items("pmRandomHow"),
             QStringList({"Between 1970 and 2040", "Forward to 2040", "Backward to 1970"}));

    // Gathered into one list so a single QCOMPARE reports all four tooltips together.
    const QStringList tips = {control<QLineEdit>(w.get(), "edHour")->toolTip(),
                              control<QLineEdit>(w.get(), "edMin")->toolTip(),
                              control<QLineEdit>(w.get(), "edDay")->toolTip(),
                              control<QLineEdit>(w.get(), "edYear")->toolTip()};
    QCOMPARE(tips, QStringList({"hour", "minutes", "day", "year"}));

    // Not resizable, at least the designed size, OK to the left of Cancel.
    QVERIFY(w->minimumSize() == w->maximumSize());
    // The dialog may be larger than 433 by 409 but never smaller; equal minimum and maximum sizes
    // make it fixed-size.
    QVERIFY(w->width() >= 433 && w->height() >= 409);
    QVERIFY(control<QPushButton>(w.get(), "btnOK")->x() < control<QPushButton>(w.get(), "btnCancel")->x());
}

void TstPrefsWindow::opensWithStoredOptions_data()
{
    // Each row lists five stored words in the order ConfirmTouch, Remove, Save, Creation,
    // Modified, and three index texts, paired with the tick boxes and popup indexes expected.
    QTest::addColumn<QStringList>("booleans"); // ConfirmTouch, Remove, Save, Creation, Modified
    QTest::addColumn<QStringList>("indexes");  // What, How, RandomHow
    QTest::addColumn<QList<bool>>("boxes");
    QTest::addColumn<QList<int>>("popups");

    const QString t = Settings::TrueText();
    const QString f = Settings::FalseText();
    QTest::newRow("mixed") << QStringList{t, f, t, f, t} << QStringList{"2", "1", "0"}
                           << QList<bool>{true, false, true, false, true} << QList<int>{2, 1, 0};
    // Only the exact TrueText() word reads as true: "1", an upper-cased true word, "yes" and an
    // empty string all give unticked boxes.
    QTest::newRow("only the true word is true")
        << QStringList{"1", t.toUpper(), "yes", "", t} << QStringList{"1", "2", "2"}
        << QList<bool>{false, false, false, false, true} << QList<int>{1, 2, 2};
    // What has three items, so "7" clamps to 2; "-3" clamps to 0, and the non-numeric "x" also
    // falls back to 0.
    QTest::newRow("indexes out of range are clamped")
        << QStringList{f, f, f, t, t} << QStringList{"7", "-3", "x"}
        << QList<bool>{false, false, false, true, true} << QList<int>{2, 0, 0};
}

void TstPrefsWindow::opensWithStoredOptions()
{
    QFETCH(QStringList, booleans);
    QFETCH(QStringList, indexes);
    QFETCH(QList<bool>, boxes);
    QFETCH(QList<int>, popups);

    const Key boolKeys[] = {Key::ConfirmTouch, Key::Remove, Key::Save, Key::Creation, Key::Modified};
    // The five stored words go into the same keys, in the same order, as the tick boxes checked
    // below.
    for (int i = 0; i < 5; ++i)
        store(boolKeys[i], booleans.at(i));
    store(Key::What, indexes.at(0));
    store(Key::How, indexes.at(1));
    store(Key::RandomHow, indexes.at(2));

    auto w = openWindow();
    const char *boxNames[] = {"cbConfirm", "cbRemove", "cbSave", "cbCreation", "cbModified"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(control<QCheckBox>(w.get(), boxNames[i])->isChecked(), boxes.at(i));
    QCOMPARE(control<QComboBox>(w.get(), "pmWhat")->currentIndex(), popups.at(0));
    QCOMPARE(control<QComboBox>(w.get(), "pmHow")->currentIndex(), popups.at(1));
    QCOMPARE(control<QComboBox>(w.get(), "pmRandomHow")->currentIndex(), popups.at(2));
}

void TstPrefsWindow::howEnablesItsControls_data()
{
    // Each row gives the stored How, an optional change made in the popup after opening, and
    // whether the specific-time controls and the random-range popup should be enabled.
    QTest::addColumn<QString>("storedHow");
    QTest::addColumn<int>("changeTo"); // -1 keeps the stored choice
    QTest::addColumn<bool>("specific");
    QTest::addColumn<bool>("random");

    QTest::newRow("current") << "0" << -1 << false << false;
    QTest::newRow("specific") << "1" << -1 << true << false;
    QTest::newRow("random") << "2" << -1 << false << true;
    QTest::newRow("current, then specific chosen") << "0" << 1 << true << false;
    QTest::newRow("specific, then random chosen") << "1" << 2 << false << true;
    QTest::newRow("random, then current chosen") << "2" << 0 << false << false;
}

void TstPrefsWindow::howEnablesItsControls()
{
    QFETCH(QString, storedHow);
    QFETCH(int, changeTo);
    QFETCH(bool, specific);
    QFETCH(bool, random);

    store(Key::How, storedHow);
    auto w = openWindow();
    if (changeTo >= 0)
        control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(changeTo);

    // Every field and button for entering a specific date and time is enabled only when How is 1,
    // whether that choice was stored or made in the popup.
    for (const char *name : {"edHour", "udHour", "edMin", "udMin", "pmAMPM", "btnNow", "edDay",
                             "udDay", "pmMonth", "edYear", "udYear", "btnPick"})
        QVERIFY2(control<QWidget>(w.get(), name)->isEnabled() == specific, name);
    QCOMPARE(control<QWidget>(w.get(), "pmRandomHow")->isEnabled(), random);
    // These stay enabled under every How choice.
    for (const char *name : {"cbConfirm", "cbRemove", "cbSave", "StaticText1", "pmWhat", "cbCreation",
                             "cbModified", "pmHow", "stColon", "btnOK", "btnCancel"})
        QVERIFY2(control<QWidget>(w.get(), name)->isEnabled(), name);
}

void TstPrefsWindow::opensWithStoredDateAndTime_data()
{
    // The stored 24-hour time is shown on a 12-hour clock: 00:30 shows as 12 AM, 12:05 as 12 PM,
    // 23:59 as 11 PM; day and minute are shown without leading zeros.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("shown"); // edDay, month, edYear, edHour, edMin, AM/PM

    QTest::newRow("half past midnight") << "05-03-2010" << "00:30"
                                        << QStringList{"5", "March", "2010", "12", "30", "AM"};
    QTest::newRow("just after noon") << "07-11-2012" << "12:05"
                                     << QStringList{"7", "November", "2012", "12", "5", "PM"};
    QTest::newRow("last minute") << "31-12-2040" << "23:59"
                                 << QStringList{"31", "December", "2040", "11", "59", "PM"};
    QTest::newRow("morning") << "01-01-1970" << "09:00"
                             << QStringList{"1", "January", "1970", "9", "0", "AM"};
    // Stored years outside 1970 to 2040 are shown clamped to the nearer bound, while day and month
    // are kept.
    QTest::newRow("1904 shows as 1970, day and month kept")
        << "29-02-1904" << "13:15" << QStringList{"29", "February", "1970", "1", "15", "PM"};
    QTest::newRow("2055 shows as 2040") << "10-06-2055" << "08:45"
                                        << QStringList{"10", "June", "2040", "8", "45", "AM"};
    // A date without zero padding is not accepted, and then the time is dropped too: both fall
    // back to 1 January 1970, 12:00 AM, although "14:15" itself is well formed.
    QTest::newRow("malformed date: the fallback, shown in 1970")
        << "5-3-2010" << "14:15" << QStringList{"1", "January", "1970", "12", "0", "AM"};
    QTest::newRow("missing texts: the fallback") << "" << ""
                                                 << QStringList{"1", "January", "1970", "12", "0", "AM"};
}

void TstPrefsWindow::opensWithStoredDateAndTime()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QStringList, shown);

    store(Key::Date, date);
    store(Key::Time, time);
    auto w = openWindow();
    const QStringList actual = {control<QLineEdit>(w.get(), "edDay")->text(),
                                control<QComboBox>(w.get(), "pmMonth")->currentText(),
                                control<QLineEdit>(w.get(), "edYear")->text(),
                                control<QLineEdit>(w.get(), "edHour")->text(),
                                control<QLineEdit>(w.get(), "edMin")->text(),
                                control<QComboBox>(w.get(), "pmAMPM")->currentText()};
    QCOMPARE(actual, shown);
}

// With neither modify-date box ticked, OK shows a notice and writes nothing at all, not even the
// unticked Confirm box, so this check comes before any option is saved.
void TstPrefsWindow::okWithoutADateChoiceWritesNothing()
{
    auto w = openWindow();
    control<QCheckBox>(w.get(), "cbCreation")->setChecked(false);
    control<QCheckBox>(w.get(), "cbModified")->setChecked(false);
    control<QCheckBox>(w.get(), "cbConfirm")->setChecked(false);
    control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(2);
    const QByteArray before = fileBytes();

    control<QPushButton>(w.get(), "btnOK")->click();

    QCOMPARE(notices(), QStringList{"You must select one or both modify date options."});
    QCOMPARE(fileBytes(), before);
    QVERIFY(w->isVisible());
    // Rejected here only means the dialog has not finished; it is still visible.
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

// How 0 (current) and 2 (random) both store the clock's moment at OK rather than anything in the
// fields.
void TstPrefsWindow::okWithCurrentOrRandomStoresNow_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("current") << 0;
    QTest::newRow("random") << 2;
}

void TstPrefsWindow::okWithCurrentOrRandomStoresNow()
{
    QFETCH(int, how);

    store(Key::Date, "01-02-2003");
    store(Key::Time, "04:05");
    auto w = openWindow();
    control<QCheckBox>(w.get(), "cbConfirm")->setChecked(false);
    control<QCheckBox>(w.get(), "cbSave")->setChecked(true);
    control<QCheckBox>(w.get(), "cbCreation")->setChecked(false);
    control<QComboBox>(w.get(), "pmWhat")->setCurrentIndex(1);
    control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(how);
    control<QComboBox>(w.get(), "pmRandomHow")->setCurrentIndex(2);
    // Fields that would fail every check: they play no part.
    setFields(w.get(), "31", 3, "1800", "", "99", 1);
    // 29 February 2012, 00:09:58 should be stored as "29-02-2012" and "00:09", the seconds
    // dropped.
    setClock(2012, 2, 29, 0, 9, 58);

    control<QPushButton>(w.get(), "btnOK")->click();

    QCOMPARE(notices(), QStringList());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(Settings::ReadText(Key::Date), QStringLiteral("29-02-2012"));
    QCOMPARE(Settings::ReadText(Key::Time), QStringLiteral("00:09"));
    QCOMPARE(Settings::ReadBool(Key::ConfirmTouch), false);
    QCOMPARE(Settings::ReadBool(Key::Remove), false);
    QCOMPARE(Settings::ReadBool(Key::Save), true);
    QCOMPARE(Settings::ReadBool(Key::Creation), false);
    QCOMPARE(Settings::ReadBool(Key::Modified), true);
    QCOMPARE(Settings::ReadText(Key::What), QStringLiteral("1"));
    QCOMPARE(Settings::ReadText(Key::How), QString::number(how));
    QCOMPARE(Settings::ReadText(Key::RandomHow), QStringLiteral("2"));

    // The next opening shows the moment OK was pressed.
    auto again = openWindow();
    QCOMPARE(control<QLineEdit>(again.get(), "edDay")->text(), QStringLiteral("29"));
    QCOMPARE(control<QLineEdit>(again.get(), "edHour")->text(), QStringLiteral("12"));
    QCOMPARE(control<QLineEdit>(again.get(), "edMin")->text(), QStringLiteral("9"));
}

// Rows map the fields to stored text: monthIndex 1 is February, ampm 0 is AM, and dates are stored
// as zero-padded dd-mm-yyyy with times as HH:MM.
void TstPrefsWindow::okStoresSpecificDateAndTime_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("monthIndex");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<int>("ampm");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");

    // 12 AM is stored as hour 00, while 12 PM below stays 12; 1 PM becomes 13 and 11 PM 23.
    QTest::newRow("29 February 2040, 12 AM") << "29" << 1 << "2040" << "12" << "7" << 0
                                             << "29-02-2040" << "00:07";
    QTest::newRow("12 PM stays 12") << "15" << 2 << "2011" << "12" << "30" << 1 << "15-03-2011"
                                    << "12:30";
    QTest::newRow("1 PM is 13") << "1" << 0 << "2000" << "1" << "0" << 1 << "01-01-2000" << "13:00";
    QTest::newRow("11 PM is 23") << "31" << 11 << "1999" << "11" << "59" << 1 << "31-12-1999"
                                 << "23:59";
    QTest::newRow("11 AM stays 11") << "30" << 3 << "2010" << "11" << "05" << 0 << "30-04-2010"
                                    << "11:05";
    // Years from 1904 are accepted when stored, even though the display would show 1950 as 1970 on
    // the next opening.
    QTest::newRow("year 1950 passes") << "4" << 6 << "1950" << "6" << "15" << 0 << "04-07-1950"
                                      << "06:15";
    QTest::newRow("earliest accepted day") << "1" << 0 << "1904" << "12" << "0" << 0 << "01-01-1904"
                                           << "00:00";
    // "08" PM becomes 20: leading zeros in what is typed are ignored.
    QTest::newRow("leading zeros typed") << "09" << 8 << "2020" << "08" << "09" << 1 << "09-09-2020"
                                         << "20:09";
}

void TstPrefsWindow::okStoresSpecificDateAndTime()
{
    QFETCH(QString, day);
    QFETCH(int, monthIndex);
    QFETCH(QString, year);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(int, ampm);
    QFETCH(QString, date);
    QFETCH(QString, time);

    store(Key::How, "1");
    auto w = openWindow();
    setFields(w.get(), day, monthIndex, year, hour, minute, ampm);
    control<QPushButton>(w.get(), "btnOK")->click();

    QCOMPARE(notices(), QStringList());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    QCOMPARE(Settings::ReadText(Key::Date), date);
    QCOMPARE(Settings::ReadText(Key::Time), time);
    QCOMPARE(Settings::ReadText(Key::How), QStringLiteral("1"));
}

// Each row gives the field values, the notice expected and which control should get focus after
// the refusal.
void TstPrefsWindow::okRefusesBadDateOrTime_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("monthIndex");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("focus");

    const QString badTime = QStringLiteral("An invalid time was supplied, try again.");
    const QString badDate = QStringLiteral("An invalid date was supplied, try again.");
    // Hour must be 1 to 12 and minute 0 to 59; a bad minute still puts focus on the hour field.
    QTest::newRow("empty hour") << "15" << 2 << "2011" << "" << "30" << badTime << "edHour";
    QTest::newRow("hour 0") << "15" << 2 << "2011" << "0" << "30" << badTime << "edHour";
    QTest::newRow("hour 13") << "15" << 2 << "2011" << "13" << "30" << badTime << "edHour";
    QTest::newRow("minute 60") << "15" << 2 << "2011" << "5" << "60" << badTime << "edHour";
    // Both date and time are bad here, and only the time notice appears: the time is checked first
    // and the check stops there.
    QTest::newRow("time checked before date") << "0" << 2 << "1800" << "5" << "75" << badTime
                                              << "edHour";
    // Day validity follows each month's length and leap years; years below 1904 or above 2040 are
    // refused.
    QTest::newRow("31 April") << "31" << 3 << "2010" << "5" << "30" << badDate << "edDay";
    QTest::newRow("30 February of a leap year") << "30" << 1 << "2040" << "5" << "30" << badDate
                                                << "edDay";
    QTest::newRow("29 February 2011") << "29" << 1 << "2011" << "5" << "30" << badDate << "edDay";
    QTest::newRow("day 0") << "0" << 0 << "2011" << "5" << "30" << badDate << "edDay";
    QTest::newRow("empty day") << "" << 0 << "2011" << "5" << "30" << badDate << "edDay";
    QTest::newRow("year 1903") << "1" << 0 << "1903" << "5" << "30" << badDate << "edDay";
    QTest::newRow("year 2041") << "1" << 0 << "2041" << "5" << "30" << badDate << "edDay";
}

// A refused OK saves the tick boxes and popups first and keeps the dialog open; the date and time
// keys stay as they were until a valid OK.
void TstPrefsWindow::okRefusesBadDateOrTime()
{
    QFETCH(QString, day);
    QFETCH(int, monthIndex);
    QFETCH(QString, year);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, notice);
    QFETCH(QString, focus);

    store(Key::How, "1");
    store(Key::Date, "01-02-2003");
    store(Key::Time, "04:05");
    auto w = openWindow();
    control<QCheckBox>(w.get(), "cbConfirm")->setChecked(false);
    control<QCheckBox>(w.get(), "cbRemove")->setChecked(true);
    control<QComboBox>(w.get(), "pmWhat")->setCurrentIndex(2);
    setFields(w.get(), day, monthIndex, year, hour, minute, 0);

    control<QPushButton>(w.get(), "btnOK")->click();

    QCOMPARE(notices(), QStringList{notice});
    QVERIFY(w->isVisible());
    QCOMPARE(w->focusWidget(), control<QWidget>(w.get(), qPrintable(focus)));
    // The options are stored already; the date and time keep their values.
    QCOMPARE(Settings::ReadBool(Key::ConfirmTouch), false);
    QCOMPARE(Settings::ReadBool(Key::Remove), true);
    QCOMPARE(Settings::ReadText(Key::What), QStringLiteral("2"));
    QCOMPARE(Settings::ReadText(Key::How), QStringLiteral("1"));
    QCOMPARE(Settings::ReadText(Key::Date), QStringLiteral("01-02-2003"));
    QCOMPARE(Settings::ReadText(Key::Time), QStringLiteral("04:05"));

    // Corrected, the same dialog stores them.
    setFields(w.get(), "28", 1, "2011", "5", "30", 1);
    control<QPushButton>(w.get(), "btnOK")->click();
    QCOMPARE(notices(), QStringList());
    QVERIFY(!w->isVisible());
    QCOMPARE(Settings::ReadText(Key::Date), QStringLiteral("28-02-2011"));
    QCOMPARE(Settings::ReadText(Key::Time), QStringLiteral("17:30"));
}

// Three ways to dismiss the dialog without OK, each expected to behave alike.
void TstPrefsWindow::closingWithoutOkWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
}

void TstPrefsWindow::closingWithoutOkWritesNothing()
{
    QFETCH(QString, how);

    auto w = openWindow();
    control<QCheckBox>(w.get(), "cbConfirm")->setChecked(false);
    control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(1);
    setFields(w.get(), "2", 4, "2022", "3", "4", 1);
    QLineEdit *hour = control<QLineEdit>(w.get(), "edHour");
    // The Escape key is sent to the focused hour field, not to the window itself.
    hour->setFocus();
    const QByteArray before = fileBytes();

    if (how == "escape")
        QTest::keyClick(hour, Qt::Key_Escape);
    else if (how == "cancel")
        control<QPushButton>(w.get(), "btnCancel")->click();
    else
        QVERIFY(w->close());

    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(fileBytes(), before);
    // Rejected, hidden, no notice and byte-for-byte the same file in every case.
    QCOMPARE(notices(), QStringList());
}

// Return and Enter must never accept the dialog, even with focus on OK, so with valid specific
// fields a press that did reach OK would close it.
void TstPrefsWindow::returnDoesNotPressOk()
{
    store(Key::How, "1");
    auto w = openWindow();
    w->activateWindow();
    // Waits for activation so that setFocus inside the loop really moves focus.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    control<QCheckBox>(w.get(), "cbConfirm")->setChecked(false);
    const QByteArray before = fileBytes();

    for (const char *name : {"edHour", "edYear", "btnOK", "btnCancel"}) {
        // Checked on every pass, because focus moving onto a push button in a dialog can make that
        // button the default.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
        QWidget *target = control<QWidget>(w.get(), name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        QVERIFY2(w->isVisible(), name);
    }
    QCOMPARE(fileBytes(), before);
}

// Each row gives an arrow pair, its field, the text before, the direction and the text expected
// after one click.
void TstPrefsWindow::arrowsStepAndWrap_data()
{
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");

    // The hour wraps between 12 and 1; an out-of-range 15 steps down to 14 but up wraps to 1, and
    // an empty hour goes to 1 going up or 12 going down.
    QTest::newRow("hour 12 up") << "udHour" << "edHour" << "12" << true << "1";
    QTest::newRow("hour 1 down") << "udHour" << "edHour" << "1" << false << "12";
    QTest::newRow("hour 5 up") << "udHour" << "edHour" << "5" << true << "6";
    QTest::newRow("hour 15 down") << "udHour" << "edHour" << "15" << false << "14";
    QTest::newRow("hour 15 up") << "udHour" << "edHour" << "15" << true << "1";
    QTest::newRow("empty hour up") << "udHour" << "edHour" << "" << true << "1";
    QTest::newRow("empty hour down") << "udHour" << "edHour" << "" << false << "12";
    // Minutes wrap between 59 and 0, and the result is written without a leading zero, so "05" up
    // gives "6".
    QTest::newRow("minute 59 up") << "udMin" << "edMin" << "59" << true << "0";
    QTest::newRow("minute 0 down") << "udMin" << "edMin" << "0" << false << "59";
    QTest::newRow("minute 05 up, no leading zero") << "udMin" << "edMin" << "05" << true << "6";
    QTest::newRow("empty minute down") << "udMin" << "edMin" << "" << false << "59";
    // The day wraps within 1 to 31 whatever the month; 0 stepped up gives 1.
    QTest::newRow("day 31 up") << "udDay" << "edDay" << "31" << true << "1";
    QTest::newRow("day 1 down") << "udDay" << "edDay" << "1" << false << "31";
    QTest::newRow("day 0 up") << "udDay" << "edDay" << "0" << true << "1";
    // Years wrap between 1970 and 2040: 1950 down wraps to 2040 while 1950 up steps to 1951, and
    // an empty year gives "1" up or "2040" down.
    QTest::newRow("year 2040 up") << "udYear" << "edYear" << "2040" << true << "1970";
    QTest::newRow("year 1970 down") << "udYear" << "edYear" << "1970" << false << "2040";
    QTest::newRow("year 1950 down") << "udYear" << "edYear" << "1950" << false << "2040";
    QTest::newRow("year 1950 up") << "udYear" << "edYear" << "1950" << true << "1951";
    QTest::newRow("year 2039 up") << "udYear" << "edYear" << "2039" << true << "2040";
    QTest::newRow("empty year up") << "udYear" << "edYear" << "" << true << "1";
    QTest::newRow("empty year down") << "udYear" << "edYear" << "" << false << "2040";
}

void TstPrefsWindow::arrowsStepAndWrap()
{
    QFETCH(QString, arrows);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, after);

    store(Key::How, "1");
    // February and 13:45 (PM) are set so the test can see that a click changes neither the month
    // nor AM/PM.
    store(Key::Date, "29-02-2012");
    store(Key::Time, "13:45");
    auto w = openWindow();
    QLineEdit *edit = control<QLineEdit>(w.get(), qPrintable(field));
    edit->setText(before);
    const QByteArray fileBefore = fileBytes();
    auto *ud = control<UpDownArrows>(w.get(), qPrintable(arrows));

    // Clicks the arrow buttons themselves, not the field, as a pointer would.
    QTest::mouseClick(up ? ud->UpButton() : ud->DownButton(), Qt::LeftButton);

    QCOMPARE(edit->text(), after);
    // The arrows touch their own field alone: February keeps day 31, PM stays PM.
    QCOMPARE(control<QComboBox>(w.get(), "pmAMPM")->currentText(), QStringLiteral("PM"));
    QCOMPARE(control<QComboBox>(w.get(), "pmMonth")->currentText(), QStringLiteral("February"));
    QCOMPARE(fileBytes(), fileBefore);
}

// Clicking any arrow must leave keyboard focus in the minute field; the pair and both its buttons
// take no focus.
void TstPrefsWindow::arrowsTakeNoFocus()
{
    store(Key::How, "1");
    auto w = openWindow();
    QLineEdit *minute = control<QLineEdit>(w.get(), "edMin");
    minute->setFocus();
    for (const char *name : {"udHour", "udMin", "udDay", "udYear"}) {
        auto *ud = control<UpDownArrows>(w.get(), name);
        QCOMPARE(ud->focusPolicy(), Qt::NoFocus);
        QCOMPARE(ud->UpButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(ud->DownButton()->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(ud->UpButton(), Qt::LeftButton);
        QCOMPARE(w->focusWidget(), minute);
    }
}

// Non-digits are dropped and length is capped: two digits for hour, minute and day, four for the
// year, so "123" keeps "12" and "19:8765" keeps "1987".
void TstPrefsWindow::fieldsTakeDigitsOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("hour") << "edHour" << "a1-2 3" << "12";
    QTest::newRow("minute") << "edMin" << "5x9" << "59";
    QTest::newRow("day") << "edDay" << "123" << "12";
    QTest::newRow("year") << "edYear" << "19:8765" << "1987";
}

void TstPrefsWindow::fieldsTakeDigitsOnly()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    store(Key::How, "1");
    auto w = openWindow();
    QLineEdit *edit = control<QLineEdit>(w.get(), qPrintable(field));
    // Cleared first because the field opens holding the stored value.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
}

// Tab order must visit the four date and time line edits as hour, minute, day, year.
void TstPrefsWindow::focusVisitsTheFieldsInOrder()
{
    store(Key::How, "1");
    auto w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QLineEdit *hour = control<QLineEdit>(w.get(), "edHour");
    hour->setFocus();
    QStringList visited;
    // Up to 40 Tab presses, stopping once four line edits are seen; widgets that are not line
    // edits are passed over, and the same edit seen twice in a row is recorded once.
    for (int i = 0; i < 40 && visited.size() < 4; ++i) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            if (visited.isEmpty() || visited.last() != edit->objectName())
                visited << edit->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, QStringList({"edHour", "edMin", "edDay", "edYear"}));
}

// Now takes the clock's time of day: hour 0 shows 12 AM, 12 shows 12 PM, 18 shows 6 PM; ampmBefore
// starts on the opposite choice where it matters, so the popup must really be set.
void TstPrefsWindow::nowSetsTheTimeOfDay_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("ampmBefore");
    QTest::addColumn<QStringList>("shown"); // edHour, edMin, AM/PM

    QTest::newRow("00:15") << 0 << 15 << 1 << QStringList{"12", "15", "AM"};
    QTest::newRow("12:00") << 12 << 0 << 0 << QStringList{"12", "0", "PM"};
    QTest::newRow("18:07") << 18 << 7 << 0 << QStringList{"6", "7", "PM"};
    QTest::newRow("09:59") << 9 << 59 << 1 << QStringList{"9", "59", "AM"};
}

void TstPrefsWindow::nowSetsTheTimeOfDay()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, ampmBefore);
    QFETCH(QStringList, shown);

    store(Key::How, "1");
    auto w = openWindow();
    // Fields set to values Now must not touch: day 31, April, 1999.
    setFields(w.get(), "31", 3, "1999", "3", "33", ampmBefore);
    const QByteArray before = fileBytes();
    // The clock moves after opening, so Now must read it at the click.
    setClock(2024, 7, 4, hour, minute, 30);

    control<QPushButton>(w.get(), "btnNow")->click();

    const QStringList actual = {control<QLineEdit>(w.get(), "edHour")->text(),
                                control<QLineEdit>(w.get(), "edMin")->text(),
                                control<QComboBox>(w.get(), "pmAMPM")->currentText()};
    QCOMPARE(actual, shown);
    QCOMPARE(control<QLineEdit>(w.get(), "edDay")->text(), QStringLiteral("31"));
    QCOMPARE(control<QComboBox>(w.get(), "pmMonth")->currentIndex(), 3);
    QCOMPARE(control<QLineEdit>(w.get(), "edYear")->text(), QStringLiteral("1999"));
    // Now changes only the time fields and writes nothing to the file.
    QCOMPARE(fileBytes(), before);
}

// opensOnMonth is 1-based, as read from the picker's month popup; the fields hold what the test
// types before opening the picker.
void TstPrefsWindow::calendarPicksIntoTheFields_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("monthIndex");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("opensOnMonth");
    QTest::addColumn<int>("opensOnYear");
    QTest::addColumn<QString>("pick"); // a day caption, or "escape"
    QTest::addColumn<QStringList>("fields"); // edDay, month, edYear

    QTest::newRow("15 March 2011, pick 2") << "15" << 2 << "2011" << 3 << 2011 << "2"
                                           << QStringList{"2", "March", "2011"};
    // 31 April is not a real date, and the picker opens on May 2010.
    QTest::newRow("31 April opens on May") << "31" << 3 << "2010" << 5 << 2010 << "20"
                                           << QStringList{"20", "May", "2010"};
    // Escape in the picker still fills the fields, with day 1 of the month it was showing.
    QTest::newRow("Escape gives the first of the month") << "15" << 2 << "2011" << 3 << 2011 << "escape"
                                                         << QStringList{"1", "March", "2011"};
    // The picker's years run from 1904 to 2039 here: a typed 2040 opens on 2039, 1800 on 1904, and
    // empty fields on December 1904.
    QTest::newRow("2040 opens on 2039") << "9" << 5 << "2040" << 6 << 2039 << "9"
                                        << QStringList{"9", "June", "2039"};
    QTest::newRow("typed 1800 opens on 1904") << "9" << 5 << "1800" << 6 << 1904 << "escape"
                                              << QStringList{"1", "June", "1904"};
    QTest::newRow("empty fields") << "" << 0 << "" << 12 << 1904 << "31"
                                  << QStringList{"31", "December", "1904"};
}

void TstPrefsWindow::calendarPicksIntoTheFields()
{
    QFETCH(QString, day);
    QFETCH(int, monthIndex);
    QFETCH(QString, year);
    QFETCH(int, opensOnMonth);
    QFETCH(int, opensOnYear);
    QFETCH(QString, pick);
    QFETCH(QStringList, fields);

    store(Key::How, "1");
    auto w = openWindow();
    setFields(w.get(), day, monthIndex, year, "7", "8", 1);
    const QByteArray before = fileBytes();

    int shownMonth = 0;
    int shownYear = 0;
    bool picked = false;
    // Records the month and year the picker opened on, then presses Escape or clicks the visible
    // day cell whose caption matches; hidden cells are skipped so a caption of another month is
    // never hit.
    m_onCalendar = [&](Calendar *calendar) {
        shownMonth = calendar->PopupMonth()->currentIndex() + 1;
        shownYear = calendar->PopupYear()->currentText().toInt();
        if (pick == "escape") {
            QTest::keyClick(calendar, Qt::Key_Escape);
            picked = true;
            return;
        }
        for (int i = 0; i < Calendar::CellCount; ++i) {
            QToolButton *b = calendar->BevelButton1(i);
            if (b->isVisible() && b->text() == pick) {
                QTest::mouseClick(b, Qt::LeftButton);
                picked = true;
                return;
            }
        }
    };
    control<QPushButton>(w.get(), "btnPick")->click();

    // picked proves the picker opened and the callback acted.
    QVERIFY(picked);
    QCOMPARE(shownMonth, opensOnMonth);
    QCOMPARE(shownYear, opensOnYear);
    const QStringList actual = {control<QLineEdit>(w.get(), "edDay")->text(),
                                control<QComboBox>(w.get(), "pmMonth")->currentText(),
                                control<QLineEdit>(w.get(), "edYear")->text()};
    QCOMPARE(actual, fields);
    // The picker changes only day, month and year; time, AM/PM and the file stay as they were, and
    // the dialog stays open.
    QCOMPARE(control<QLineEdit>(w.get(), "edHour")->text(), QStringLiteral("7"));
    QCOMPARE(control<QLineEdit>(w.get(), "edMin")->text(), QStringLiteral("8"));
    QCOMPARE(control<QComboBox>(w.get(), "pmAMPM")->currentIndex(), 1);
    QVERIFY(w->isVisible());
    QCOMPARE(fileBytes(), before);
}

// ShowModal returns false when the dialog is cancelled and true after OK, and while one is open
// Instance() is that dialog.
void TstPrefsWindow::showModalStoresOnOkOnly()
{
    store(Key::How, "0");
    store(Key::Remove, Settings::FalseText());

    PrefsWindow *seen = nullptr;
    m_onPrefs = [&](PrefsWindow *w) {
        seen = w;
        QCOMPARE(PrefsWindow::Instance(), seen);
        // A second ShowModal while one is open returns false at once, without opening another
        // dialog.
        QVERIFY(!PrefsWindow::ShowModal()); // already open: no second dialog
        control<QCheckBox>(seen, "cbRemove")->setChecked(true);
        control<QPushButton>(seen, "btnCancel")->click();
    };
    QVERIFY(!PrefsWindow::ShowModal());
    QVERIFY(seen);
    QCOMPARE(Settings::ReadBool(Key::Remove), false);

    // The next opening is loaded afresh: the cancelled tick is gone.
    m_onPrefs = [&](PrefsWindow *w) {
        QVERIFY(!control<QCheckBox>(w, "cbRemove")->isChecked());
        control<QCheckBox>(w, "cbRemove")->setChecked(true);
        control<QPushButton>(w, "btnOK")->click();
    };
    QVERIFY(PrefsWindow::ShowModal());
    QCOMPARE(Settings::ReadBool(Key::Remove), true);
}

void TstPrefsWindow::popupsAndNoticesShowTheirTexts_data()
{
    // Rows either name a popup to open, or begin with "notice" and carry an invalid time and a
    // date as "HH:MM dd-mm-yyyy".
    QTest::addColumn<QString>("what"); // a popup's name, or the field values that bring a notice
    QTest::newRow("How") << "pmHow";
    QTest::newRow("What") << "pmWhat";
    QTest::newRow("random range") << "pmRandomHow";
    QTest::newRow("Month") << "pmMonth";
    QTest::newRow("AM/PM") << "pmAMPM";
    QTest::newRow("notice: hour 79") << "notice 79:30 15-03-2011";
    QTest::newRow("notice: 31 April") << "notice 10:30 31-04-2011";
}

void TstPrefsWindow::popupsAndNoticesShowTheirTexts()
{
    QFETCH(QString, what);
    bool checked = false;
    // QVERIFY inside a lambda returns only from the lambda, so each check of
    // QTest::currentTestFailed() stops the remaining steps, and checked is set only if all of them
    // passed.
    m_onPrefs = [&](PrefsWindow *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *how = control<QComboBox>(w, "pmHow");
        if (what.startsWith(u"notice")) {
            how->setCurrentIndex(1);
            // "notice 79:30 15-03-2011" splits into hour 79, minute 30, day 15, month index 2 and
            // year 2011.
            const QStringList parts = what.split(u' ');
            const QStringList time = parts.at(1).split(u':');
            const QStringList date = parts.at(2).split(u'-');
            setFields(w, date.at(0), date.at(1).toInt() - 1, date.at(2), time.at(0), time.at(1), 0);
            // Set before OK is clicked, so the notice that OK opens modally is handed here while
            // the dialog is still open.
            m_onNotice = [&](QDialog *notice) {
                QVERIFY(QTest::qWaitForWindowExposed(notice));
                auto *message = notice->findChild<QLabel *>(QStringLiteral("stMsg"));
                QVERIFY(message);
                QVERIFY(!message->text().isEmpty());
                // Checks the area of the window covered by the stMsg label, mapped into the
                // notice's coordinates.
                VerifyShowsText(notice, QRect(message->mapTo(notice, QPoint(0, 0)), message->size()), QStringLiteral("the notice"));
                if (QTest::currentTestFailed())
                    return;
                checked = true;
            };
            control<QPushButton>(w, "btnOK")->click();
            return;
        }
        // The random-range popup is enabled only with How 2; the others checked here are enabled
        // with How 1.
        how->setCurrentIndex(what == u"pmRandomHow" ? 2 : 1);
        auto *popup = control<QComboBox>(w, qPrintable(what));
        QVERIFY(popup->isEnabled());
        // Opened from the keyboard, as Alt+Down opens it for a person.
        popup->setFocus();
        QTest::keyClick(popup, Qt::Key_Down, Qt::AltModifier);
        // The open list is a separate popup window, so it is found through activePopupWidget
        // rather than as a child of the combo box.
        QWidget *list = QApplication::activePopupWidget();
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QAbstractItemView *view = popup->view();
        // The current item's rectangle lies in viewport coordinates and is mapped into the popup
        // window's, where VerifyShowsText looks.
        const QRect item = view->visualRect(view->model()->index(popup->currentIndex(), 0));
        const QRect area(view->viewport()->mapTo(list, item.topLeft()), item.size());
        QVERIFY(!area.isEmpty());
        // Read by its own id once drawn, again after idling, and with the
        // pointer over it.
        VerifyShowsText(list, area, QStringLiteral("the popup"));
        if (QTest::currentTestFailed())
            return;
        // Hovering the last item changes how it is drawn, so the hovered item is checked as well.
        const QRect last = view->visualRect(view->model()->index(popup->count() - 1, 0));
        QTest::mouseMove(view->viewport(), last.center());
        VerifyShowsText(list, QRect(view->viewport()->mapTo(list, last.topLeft()), last.size()),
                        QStringLiteral("the hovered popup"));
        if (QTest::currentTestFailed())
            return;
        popup->hidePopup();
        checked = true;
    };
    // Opened over a window of its own, as the program opens it.
    QWidget main;
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Returns only after m_onPrefs has run and the dialog has closed; checked then shows whether
    // every step in it passed.
    PrefsWindow::ShowModal(&main);
    QVERIFY(checked);
}

// Each row lists which item-date fields should be enabled for a How choice; all others should be
// disabled.
void TstPrefsWindow::itemDatesFieldsFollowTheWay_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QStringList>("enabled"); // of the fields of the ways that take dates from the items

    QTest::newRow("current") << 0 << QStringList();
    QTest::newRow("specific") << 1 << QStringList();
    QTest::newRow("random") << 2 << QStringList();
    QTest::newRow("contents") << 3 << QStringList{"stZone", "pmZone", "stFolders", "pmFolders"};
    QTest::newRow("name") << 4 << QStringList{"stZone", "pmZone", "stFolders", "pmFolders"};
    QTest::newRow("shift") << 5 << QStringList{"stShift", "edShift"};
    QTest::newRow("same as") << 6 << QStringList{"stSameAs", "stReference", "btnChoose"};
}

void TstPrefsWindow::itemDatesFieldsFollowTheWay()
{
    QFETCH(int, how);
    QFETCH(QStringList, enabled);

    const QStringList fields {"stShift", "edShift", "stSameAs", "stReference", "btnChoose",
                              "stZone",  "pmZone",  "stFolders", "pmFolders"};
    // Stored, and chosen in the popup from another way.
    store(Key::How, QString::number(how));
    // First pass: How as stored; second pass: switched to another way with different fields and
    // back, so enabling must also follow changes made in the popup.
    for (int opened = 0; opened < 2; ++opened) {
        auto w = openWindow();
        if (opened == 1) {
            // For How 5 the detour goes through 3, otherwise through 5, so the detour always
            // differs from the row's choice.
            control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(how == 5 ? 3 : 5);
            control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(how);
        }
        QCOMPARE(control<QComboBox>(w.get(), "pmHow")->currentIndex(), how);
        for (const QString &name : fields)
            QVERIFY2(control<QWidget>(w.get(), qPrintable(name))->isEnabled() == enabled.contains(name),
                     qPrintable(name));
        // The existing choices keep their rule: none of the new ways is specific or random.
        QCOMPARE(control<QWidget>(w.get(), "edHour")->isEnabled(), how == 1);
        QCOMPARE(control<QWidget>(w.get(), "pmRandomHow")->isEnabled(), how == 2);
        // The group itself stays enabled; only the fields inside it follow the way chosen.
        QVERIFY(control<QWidget>(w.get(), "grpItemDates")->isEnabled());
    }
}

void TstPrefsWindow::itemDatesFieldsAreSavedAndReadBack_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("typedShift");
    // "#0" and "#1" select the zone popup's items, "This computer's zone" and "UTC"; anything else
    // is typed into the editable zone box.
    QTest::addColumn<QString>("typedZone"); // "#0" and "#1" pick the popup's items
    QTest::addColumn<int>("folders");
    QTest::addColumn<QString>("storedShift");
    QTest::addColumn<QString>("storedZone");

    // Offsets are stored in a canonical form: trimmed, with hours padded to two digits and seconds
    // added, while whole days alone stay as "+3d".
    QTest::newRow("shift, canonical form") << 5 << " +2:00 " << "#0" << 0 << "+02:00:00" << "";
    QTest::newRow("shift back by days and time") << 5 << "-1d 2:30" << "#0" << 0 << "-1d 02:30:00" << "";
    QTest::newRow("shift of whole days") << 5 << "+3d" << "#1" << 2 << "+3d" << "UTC";
    // Choosing This computer's zone stores an empty text, UTC stores "UTC", and a typed offset or
    // zone name is stored as typed.
    QTest::newRow("name, UTC, newest") << 4 << "" << "#1" << 1 << "" << "UTC";
    QTest::newRow("contents, offset, oldest") << 3 << "" << "+05:30" << 2 << "" << "+05:30";
    QTest::newRow("contents, zone name") << 3 << "" << "Europe/Berlin" << 0 << "" << "Europe/Berlin";
    QTest::newRow("name, this computer's") << 4 << "" << "#0" << 1 << "" << "";
    // A field the chosen way does not use keeps a stored value it cannot read.
    QTest::newRow("unused bad offset") << 1 << "soon" << "#0" << 0 << "-00:00:10" << "";
}

void TstPrefsWindow::itemDatesFieldsAreSavedAndReadBack()
{
    QFETCH(int, how);
    QFETCH(QString, typedShift);
    QFETCH(QString, typedZone);
    QFETCH(int, folders);
    QFETCH(QString, storedShift);
    QFETCH(QString, storedZone);

    // Values seeded before opening, so the test can first check that the dialog shows what is
    // stored.
    store(Key::ShiftBy, "-00:00:10");
    store(Key::Zone, "Asia/Tokyo");
    const QString reference = m_dir->filePath("reference.txt");
    store(Key::Reference, reference);

    auto w = openWindow();
    QCOMPARE(control<QLineEdit>(w.get(), "edShift")->text(), QStringLiteral("-00:00:10"));
    QCOMPARE(control<QComboBox>(w.get(), "pmZone")->currentText(), QStringLiteral("Asia/Tokyo"));
    // The label's tooltip carries the full reference path on its first line.
    QCOMPARE(control<QLabel>(w.get(), "stReference")->toolTip().section(u'\n', 0, 0), reference);
    QCOMPARE(w->ReferencePath(), reference);

    control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(how);
    control<QLineEdit>(w.get(), "edShift")->setText(typedShift);
    auto *zone = control<QComboBox>(w.get(), "pmZone");
    if (typedZone.startsWith(u'#'))
        zone->setCurrentIndex(typedZone.mid(1).toInt());
    else
        zone->setEditText(typedZone);
    control<QComboBox>(w.get(), "pmFolders")->setCurrentIndex(folders);
    control<QPushButton>(w.get(), "btnOK")->click();
    QCOMPARE(notices(), QStringList());
    QVERIFY(!w->isVisible());

    QCOMPARE(Settings::ReadText(Key::How), QString::number(how));
    QCOMPARE(Settings::ReadText(Key::ShiftBy), storedShift);
    QCOMPARE(Settings::ReadText(Key::Zone), storedZone);
    QCOMPARE(Settings::ReadText(Key::FolderDates), QString::number(folders));
    QCOMPARE(Settings::ReadText(Key::Reference), reference);
    // The zone popup never grows by what was typed.
    QCOMPARE(zone->count(), 2);

    // Read back as saved.
    auto again = openWindow();
    QCOMPARE(control<QComboBox>(again.get(), "pmHow")->currentIndex(), how);
    QCOMPARE(control<QLineEdit>(again.get(), "edShift")->text(), storedShift);
    // An empty stored zone reopens as the first item, This computer's zone.
    const QString shownZone = storedZone.isEmpty() ? QStringLiteral("This computer's zone") : storedZone;
    QCOMPARE(control<QComboBox>(again.get(), "pmZone")->currentText(), shownZone);
    QCOMPARE(control<QComboBox>(again.get(), "pmFolders")->currentIndex(), folders);
    QCOMPARE(again->ReferencePath(), reference);
}

// Rows give the way, the typed offset and zone, whether a reference is stored, and the notice and
// focus expected on OK.
void TstPrefsWindow::okRefusesWhatCannotGiveDates_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<bool>("noReference");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("focus");

    const QString badShift = QStringLiteral("The offset must look like +2:00, -1d 02:30:00 or +3d.");
    QTest::newRow("offset of words") << 5 << "two hours" << "" << false << badShift << "edShift";
    QTest::newRow("no offset") << 5 << "" << "" << false << badShift << "edShift";
    // An offset's hour part must be below 24, so "+24:00" is refused with the offset-format
    // notice.
    QTest::newRow("offset hour 24") << 5 << "+24:00" << "" << false << badShift << "edShift";
    // The largest allowed offset is 106750 days and 23:59:59, so 106751 days is refused with a
    // notice of its own.
    QTest::newRow("offset past the largest")
        << 5 << "+106751d" << "" << false << "The offset may be at most 106750 days and 23:59:59." << "edShift";
    QTest::newRow("no item chosen") << 6 << "" << "" << true
                                    << "Choose the item whose dates the items get (Same as: Choose...)." << "btnChoose";
    QTest::newRow("unknown zone, contents")
        << 3 << "" << "Mars/Olympus" << false
        << "Unknown time zone \"Mars/Olympus\": use UTC, an offset such as +02:00 or a name such as Europe/Berlin."
        << "pmZone";
    // Zone offsets must lie within -14:00 and +14:00.
    QTest::newRow("zone offset too far, name")
        << 4 << "" << "+15:00" << false << "The zone offset must be between -14:00 and +14:00." << "pmZone";
}

void TstPrefsWindow::okRefusesWhatCannotGiveDates()
{
    QFETCH(int, how);
    QFETCH(QString, shift);
    QFETCH(QString, zone);
    QFETCH(bool, noReference);
    QFETCH(QString, notice);
    QFETCH(QString, focus);

    if (!noReference)
        store(Key::Reference, m_dir->filePath("reference.txt"));
    // Taken before opening, and compared after the refused OK: unlike a bad date, these refusals
    // write nothing, not even the unticked Confirm box.
    const QByteArray before = fileBytes();
    auto w = openWindow();
    w->activateWindow();
    control<QCheckBox>(w.get(), "cbConfirm")->setChecked(false);
    control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(how);
    control<QLineEdit>(w.get(), "edShift")->setText(shift);
    control<QComboBox>(w.get(), "pmZone")->setEditText(zone);
    control<QPushButton>(w.get(), "btnOK")->click();

    // Said, the dialog open with the field to correct focused, and nothing written.
    QCOMPARE(notices(), QStringList{notice});
    QVERIFY(w->isVisible());
    QCOMPARE(w->focusWidget(), control<QWidget>(w.get(), qPrintable(focus)));
    QCOMPARE(fileBytes(), before);

    // Another way chosen, the same dialog stores everything.
    control<QComboBox>(w.get(), "pmHow")->setCurrentIndex(0);
    control<QPushButton>(w.get(), "btnOK")->click();
    QCOMPARE(notices(), QStringList());
    QVERIFY(!w->isVisible());
    QCOMPARE(Settings::ReadBool(Key::ConfirmTouch), false);
}

void TstPrefsWindow::chooseTakesOneItemAndShowsItsPath()
{
    // A long path, so the field has to shorten it.
    QString folder = m_dir->path();
    // Six long folder names make the path too long for the label, so the dialog has to shorten it.
    for (int i = 0; i < 6; ++i)
        folder += QStringLiteral("/a rather long folder name %1").arg(i);
    QVERIFY(QDir().mkpath(folder));
    const QString chosen = folder + QStringLiteral("/the item.jpg");
    const QString other = folder + QStringLiteral("/another item.jpg");
    for (const QString &path : {chosen, other}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Storing the other file as reference makes the chooser start in its folder.
    store(Key::Reference, other);
    store(Key::How, "6");

    auto w = openWindow();
    QString startedIn;
    int driven = 0;
    // Runs instead of a person: records the start folder, selects the chosen file in the dialog's
    // file tree and accepts.
    std::function<void(ChooseItemDialog *)> pick = [&](ChooseItemDialog *dialog) {
        ++driven;
        startedIn = dialog->directory().absolutePath();
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        auto *fsModel = qobject_cast<QFileSystemModel *>(view->model());
        QVERIFY(fsModel);
        // QFileSystemModel fills in the background, so the index is retried until the file
        // appears.
        QTRY_VERIFY(fsModel->index(chosen).isValid());
        view->selectionModel()->select(fsModel->index(chosen),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        dialog->accept();
    };
    ChooseItemDialog::SetDriver(pick);
    control<QPushButton>(w.get(), "btnChoose")->click();
    QCOMPARE(driven, 1);
    QCOMPARE(startedIn, folder);
    QCOMPARE(w->ReferencePath(), chosen);

    // Shortened in the middle: the start of the path and the item's name stay.
    auto *label = control<QLabel>(w.get(), "stReference");
    QCOMPARE(label->toolTip().section(u'\n', 0, 0), chosen);
    QCOMPARE(label->accessibleDescription(), label->toolTip());
    // U+2026 is the horizontal ellipsis, marking where the middle of the path was cut out.
    QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY2(label->text().endsWith(QStringLiteral("item.jpg")), qPrintable(label->text()));

    // Cancelled, the choice stays.
    ChooseItemDialog::SetDriver([&](ChooseItemDialog *dialog) {
        ++driven;
        dialog->reject();
    });
    control<QPushButton>(w.get(), "btnChoose")->click();
    // The driver is reset so later choosers are no longer answered by this test's lambdas, which
    // capture its locals.
    ChooseItemDialog::SetDriver({});
    QCOMPARE(driven, 2);
    QCOMPARE(w->ReferencePath(), chosen);

    // OK with How 6 and a chosen reference stores the new path.
    control<QPushButton>(w.get(), "btnOK")->click();
    QCOMPARE(notices(), QStringList());
    QCOMPARE(Settings::ReadText(Key::Reference), chosen);
}

// Every item-date field needs a tooltip of more than 20 characters, the same text as its
// accessible description, and an accessible name.
void TstPrefsWindow::itemDatesFieldsSayWhatTheyDo()
{
    auto w = openWindow();
    for (const char *name : {"edShift", "stReference", "btnChoose", "pmZone", "pmFolders"}) {
        const QWidget *field = control<QWidget>(w.get(), name);
        QVERIFY2(field->toolTip().size() > 20, name);
        QVERIFY2(field->accessibleDescription() == field->toolTip(), name);
        QVERIFY2(!field->accessibleName().isEmpty(), name);
    }
    // Below every row that was there before them, above OK and Cancel.
    const QWidget *group = control<QWidget>(w.get(), "grpItemDates");
    const QWidget *random = control<QWidget>(w.get(), "pmRandomHow");
    // Layout: the group sits below the random-range popup and above the OK button.
    QVERIFY(group->geometry().top() >= random->geometry().bottom());
    QVERIFY(control<QWidget>(w.get(), "btnOK")->geometry().top() >= group->geometry().bottom());
}

// Builds the QApplication and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstPrefsWindow)
#include "tst_prefswindow.moc"
