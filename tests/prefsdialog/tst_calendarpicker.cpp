/*
 * Drives the Calendar date picker under a fixed clock that init installs and cleanup removes, so
 * every test sees the same today. Tests either build a shown Calendar through onMonth and read its
 * grid of CellCount day buttons, its month and year popups and its step buttons, or call the modal
 * Calendar::GetDate while a ScopedAnswers callback acts on the dialog once it opens. The helpers
 * cells, shown and boldCells turn the widgets into plain values that QCOMPARE can check.
 */
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "prefsdialog/Calendar.h"
#include "platform/Clock.h"
#include "dialogs/MessageDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <optional>

#include <functional>
#include <memory>

namespace {

// The captions of the visible cells, "" for a hidden one.
QStringList cells(const Calendar &c)
{
    QStringList list;
    for (int i = 0; i < Calendar::CellCount; ++i)
        list << (c.BevelButton1(i)->isVisibleTo(&c) ? c.BevelButton1(i)->text() : QString());
    return list;
}

// Month and year as the popups show them, such as "March 2011".
QString shown(const Calendar &c)
{
    return c.PopupMonth()->currentText() + u' ' + c.PopupYear()->currentText();
}

// Lists the indexes of bold cells. A bold cell not at 13 points is followed by minus its size, and
// a plain cell not at 10 points adds -1000 minus its index, so any wrong size also breaks an
// expected list. For example, a bold cell 16 at 12 points gives {16, -12}.
QList<int> boldCells(const Calendar &c)
{
    QList<int> list;
    for (int i = 0; i < Calendar::CellCount; ++i) {
        const QFont f = c.BevelButton1(i)->font();
        if (f.bold()) {
            list << i;
            if (f.pointSize() != 13)
                list << -f.pointSize();
        } else if (f.pointSize() != 10) {
            list << -1000 - i;
        }
    }
    return list;
}

} // namespace

class TstCalendarPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensWithItsControls();
    void gridPlacesTheMonth_data();
    void gridPlacesTheMonth();
    void popupsMoveTheMonth();
    void stepButtons_data();
    void stepButtons();
    void todayIsBold_data();
    void todayIsBold();
    void todayButtonShowsTheCurrentMonth();
    void getDateReturnsThePick_data();
    void getDateReturnsThePick();
    void arrowKeysMoveAmongTheDays_data();
    void arrowKeysMoveAmongTheDays();

private:
    // Builds and shows a Calendar on the month of the given date, at 16:45:12; the day defaults to
    // 17.
    std::unique_ptr<Calendar> onMonth(int year, int month, int day = 17);

    // Today is 15 March 2011, from init() to cleanup().
    std::optional<ScopedClock> m_clock;
};

void TstCalendarPicker::init()
{
    m_clock.emplace(DateTime::FromParts(2011, 3, 15, 9, 30, 0));
}

void TstCalendarPicker::cleanup() { m_clock.reset(); }

std::unique_ptr<Calendar> TstCalendarPicker::onMonth(int year, int month, int day)
{
    auto c = std::make_unique<Calendar>();
    c->ShowMonth(DateTime::FromParts(year, month, day, 16, 45, 12));
    c->show();
    return c;
}

void TstCalendarPicker::opensWithItsControls()
{
    auto c = onMonth(2011, 3);
    QCOMPARE(c->windowTitle(), QStringLiteral("Choose a date"));
    QCOMPARE(c->PopupMonth()->count(), 12);
    QCOMPARE(c->PopupMonth()->itemText(0), QStringLiteral("January"));
    QCOMPARE(c->PopupMonth()->itemText(11), QStringLiteral("December"));
    // Years 1904 to 2039 make 136 entries, so a year's popup index is the year minus 1904.
    QCOMPARE(c->PopupYear()->count(), 136);
    QCOMPARE(c->PopupYear()->itemText(0), QStringLiteral("1904"));
    QCOMPARE(c->PopupYear()->itemText(135), QStringLiteral("2039"));

    QStringList initials;
    for (int k = 0; k < 7; ++k) {
        QLabel *label = c->StaticText1(k);
        initials << label->text();
        QVERIFY(label->font().bold());
        const QColor colour = label->palette().color(QPalette::WindowText);
        // Only the Sunday and Saturday headers, k 0 and 6, are drawn in this red.
        QCOMPARE(colour == QColor(255, 0, 2), k == 0 || k == 6);
    }
    QCOMPARE(initials, QStringList({"S", "M", "T", "W", "T", "F", "S"}));

    QCOMPARE(c->findChild<QPushButton *>("PushButton2")->text(), QStringLiteral("<"));
    QCOMPARE(c->findChild<QPushButton *>("PushButton3")->text(), QStringLiteral("Today"));
    QCOMPARE(c->findChild<QPushButton *>("PushButton1")->text(), QStringLiteral(">"));
    // No push button is default or auto-default, so Return pressed on a day is not taken by any of
    // them.
    for (QPushButton *b : c->findChildren<QPushButton *>())
        QVERIFY(!b->isDefault() && !b->autoDefault());
    // One day is in the Tab order; the arrows lead to the others.
    int tabStops = 0;
    for (int i = 0; i < Calendar::CellCount; ++i)
        tabStops += c->BevelButton1(i)->focusPolicy() == Qt::NoFocus ? 0 : 1;
    QCOMPARE(tabStops, 1);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QVERIFY(c->minimumSize() == c->maximumSize());
    QVERIFY(c->width() >= 213 && c->height() >= 243);
}

void TstCalendarPicker::gridPlacesTheMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("days");

    // firstCell is the grid index of day 1, which is its weekday counted from Sunday as 0, and
    // days is the month's length: 1904 and 2000 are leap years, 2011 is not.
    QTest::newRow("January 2012 starts on a Sunday") << 2012 << 1 << 0 << 31;
    QTest::newRow("October 2011 starts on a Saturday") << 2011 << 10 << 6 << 31;
    QTest::newRow("February 2000") << 2000 << 2 << 2 << 29;
    QTest::newRow("February 2011") << 2011 << 2 << 2 << 28;
    QTest::newRow("February 1904") << 1904 << 2 << 1 << 29;
    QTest::newRow("April 2010") << 2010 << 4 << 4 << 30;
    QTest::newRow("December 2039") << 2039 << 12 << 4 << 31;
}

void TstCalendarPicker::gridPlacesTheMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstCell);
    QFETCH(int, days);

    auto c = onMonth(year, month);
    QStringList expected;
    for (int i = 0; i < Calendar::CellCount; ++i) {
        // Cell i holds day i - firstCell + 1. For April 2010, with firstCell 4, cell 4 reads "1"
        // and cell 33 reads "30"; cells outside 1 to days stay blank.
        const int d = i - firstCell + 1;
        expected << (d >= 1 && d <= days ? QString::number(d) : QString());
    }
    QCOMPARE(cells(*c), expected);
    // The date moves to the 1st but keeps the time it was opened with.
    QCOMPARE(c->WhichDate(), DateTime::FromParts(year, month, 1, 16, 45, 12));
    QCOMPARE(c->PopupMonth()->currentIndex(), month - 1);
    QCOMPARE(c->PopupYear()->currentText(), QString::number(year));
}

void TstCalendarPicker::popupsMoveTheMonth()
{
    auto c = onMonth(2011, 3);
    // Index 96 is 2000, since the list starts at 1904; the month stays March until the month popup
    // changes.
    c->PopupYear()->setCurrentIndex(2000 - 1904);
    QCOMPARE(shown(*c), QStringLiteral("March 2000"));
    c->PopupMonth()->setCurrentIndex(1);
    QCOMPARE(shown(*c), QStringLiteral("February 2000"));
    QCOMPARE(c->WhichDate(), DateTime::FromParts(2000, 2, 1, 16, 45, 12));
    QCOMPARE(cells(*c).at(30), QStringLiteral("29")); // 1 February 2000 was a Tuesday
    // February 2000 ends on the 29th, so the next cell is blank.
    QVERIFY(cells(*c).at(31).isEmpty());
}

void TstCalendarPicker::stepButtons_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");

    // A step crosses into the next or previous year but does nothing past the popups' ends,
    // January 1904 and December 2039.
    QTest::newRow("> in December 2011") << 2011 << 12 << "PushButton1" << "January 2012";
    QTest::newRow("< in January 2012") << 2012 << 1 << "PushButton2" << "December 2011";
    QTest::newRow("> in June") << 2011 << 6 << "PushButton1" << "July 2011";
    QTest::newRow("< in June") << 2011 << 6 << "PushButton2" << "May 2011";
    QTest::newRow("> in December 2039 does nothing") << 2039 << 12 << "PushButton1" << "December 2039";
    QTest::newRow("< in January 1904 does nothing") << 1904 << 1 << "PushButton2" << "January 1904";
    QTest::newRow("> in November 2039") << 2039 << 11 << "PushButton1" << "December 2039";
}

void TstCalendarPicker::stepButtons()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, button);
    QFETCH(QString, after);

    auto c = onMonth(year, month);
    QTest::mouseClick(c->findChild<QPushButton *>(button), Qt::LeftButton);

    QCOMPARE(shown(*c), after);
    const QStringList parts = after.split(u' ');
    const int m = c->PopupMonth()->findText(parts.at(0)) + 1;
    QCOMPARE(c->WhichDate(), DateTime::FromParts(parts.at(1).toInt(), m, 1, 16, 45, 12));
    // The tests read DayOfWeek as 1 for Sunday, so one less is the grid index of day 1.
    const int firstCell = c->WhichDate().DayOfWeek() - 1;
    QCOMPARE(cells(*c).at(firstCell), QStringLiteral("1"));
    // A step button leaves the window open.
    QVERIFY(c->isVisible());
}

void TstCalendarPicker::todayIsBold_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QList<int>>("bold");

    // 1 March 2011 was a Tuesday, so the 15th is cell 16.
    QTest::newRow("current month, another day given") << 2011 << 3 << 28 << QList<int>{16};
    QTest::newRow("current month, today given") << 2011 << 3 << 15 << QList<int>{16};
    QTest::newRow("same month of another year") << 2012 << 3 << 15 << QList<int>{};
    QTest::newRow("another month") << 2011 << 4 << 15 << QList<int>{};
}

void TstCalendarPicker::todayIsBold()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QList<int>, bold);

    auto c = onMonth(year, month, day);
    // Today is the only bold cell, whatever day the month was opened on; another year or another
    // month shows no bold cell.
    QCOMPARE(boldCells(*c), bold);
    if (!bold.isEmpty())
        QCOMPARE(c->BevelButton1(bold.first())->text(), QStringLiteral("15"));
}

void TstCalendarPicker::todayButtonShowsTheCurrentMonth()
{
    auto c = onMonth(1999, 8);
    QVERIFY(boldCells(*c).isEmpty());
    QTest::mouseClick(c->findChild<QPushButton *>("PushButton3"), Qt::LeftButton);
    QCOMPARE(shown(*c), QStringLiteral("March 2011"));
    QCOMPARE(boldCells(*c), QList<int>{16});
    // The Today button takes the time from the clock as well, 09:30:00, not the time the calendar
    // was opened with.
    QCOMPARE(c->WhichDate(), DateTime::FromParts(2011, 3, 1, 9, 30, 0));
    QVERIFY(c->isVisible());
    // Moving away drops the emphasis; coming back restores it.
    QTest::mouseClick(c->findChild<QPushButton *>("PushButton1"), Qt::LeftButton);
    QVERIFY(boldCells(*c).isEmpty());
    QTest::mouseClick(c->findChild<QPushButton *>("PushButton2"), Qt::LeftButton);
    QCOMPARE(boldCells(*c), QList<int>{16});
}

void TstCalendarPicker::getDateReturnsThePick_data()
{
    QTest::addColumn<QString>("browse"); // step buttons clicked before picking
    QTest::addColumn<QString>("pick");   // a day caption, or "escape"
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // GetDate opens on 15 March 2011 at 16:45:12, and the result keeps that time. Escape returns
    // the 1st of whatever month is showing, so browsing back once gives 1 February.
    QTest::newRow("pick 2") << "" << "2" << "March 2011" << 2011 << 3 << 2;
    QTest::newRow("pick the last day") << "" << "31" << "March 2011" << 2011 << 3 << 31;
    QTest::newRow("browse forward twice, pick") << ">>" << "30" << "March 2011" << 2011 << 5 << 30;
    QTest::newRow("Escape") << "" << "escape" << "March 2011" << 2011 << 3 << 1;
    QTest::newRow("browse back, Escape") << "<" << "escape" << "March 2011" << 2011 << 2 << 1;
}

void TstCalendarPicker::getDateReturnsThePick()
{
    QFETCH(QString, browse);
    QFETCH(QString, pick);
    QFETCH(QString, opened);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);

    QString openedOn;
    bool closed = false;
    // ScopedAnswers hands this callback the modal dialog GetDate opens; a day click or Escape must
    // close it for GetDate to return.
    const ScopedAnswers answers([&](QDialog *modal) {
        auto *c = qobject_cast<Calendar *>(modal);
        QVERIFY(c);
        openedOn = shown(*c);
        for (QChar step : browse)
            QTest::mouseClick(c->findChild<QPushButton *>(step == u'>' ? "PushButton1" : "PushButton2"),
                              Qt::LeftButton);
        if (pick == "escape") {
            QTest::keyClick(c, Qt::Key_Escape);
            closed = true;
            return;
        }
        for (int i = 0; i < Calendar::CellCount; ++i) {
            // Only visible cells count, so a caption is looked up in the month being shown.
            if (c->BevelButton1(i)->isVisible() && c->BevelButton1(i)->text() == pick) {
                QTest::mouseClick(c->BevelButton1(i), Qt::LeftButton);
                closed = true;
                return;
            }
        }
    });
    const DateTime picked = Calendar::GetDate(DateTime::FromParts(2011, 3, 15, 16, 45, 12));

    QVERIFY(closed);
    QCOMPARE(openedOn, opened);
    QCOMPARE(picked, DateTime::FromParts(year, month, day, 16, 45, 12));
    // No modal widget may remain once GetDate has returned.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstCalendarPicker::arrowKeysMoveAmongTheDays_data()
{
    QTest::addColumn<QDate>("start");
    // Arrows move by a day or a week across months and years, but not before 1 January 1904 or
    // past 31 December 2039. For example, three weeks up from 15 March reach 22 February, and from
    // 2 January 1904 the second Left and the Up do nothing.
    QTest::addColumn<QString>("keys"); // L, R, U, D for the arrows, then P for Return or S for Space
    QTest::addColumn<QDate>("picked");

    QTest::newRow("the day opened on") << QDate(2011, 3, 15) << "P" << QDate(2011, 3, 15);
    QTest::newRow("right twice, Return") << QDate(2011, 3, 15) << "RRP" << QDate(2011, 3, 17);
    QTest::newRow("down a week, Space") << QDate(2011, 3, 15) << "DS" << QDate(2011, 3, 22);
    QTest::newRow("up into the month before") << QDate(2011, 3, 15) << "UUUP" << QDate(2011, 2, 22);
    QTest::newRow("left from the first") << QDate(2011, 3, 1) << "LP" << QDate(2011, 2, 28);
    QTest::newRow("right from the last, into the next year") << QDate(2011, 12, 31) << "RP" << QDate(2012, 1, 1);
    QTest::newRow("down past the end, then back up") << QDate(2011, 1, 28) << "DUP" << QDate(2011, 1, 28);
    QTest::newRow("first day the popups hold") << QDate(1904, 1, 2) << "LLLUP" << QDate(1904, 1, 1);
    QTest::newRow("last day the popups hold") << QDate(2039, 12, 30) << "RRDP" << QDate(2039, 12, 31);
}

void TstCalendarPicker::arrowKeysMoveAmongTheDays()
{
    QFETCH(QDate, start);
    QFETCH(QString, keys);
    QFETCH(QDate, picked);

    bool startedOnTheDay = false;
    const ScopedAnswers answers([&](QDialog *modal) {
        auto *c = qobject_cast<Calendar *>(modal);
        QVERIFY(c);
        // Focus must start on the button of the day passed in.
        startedOnTheDay = c->focusWidget() && c->focusWidget() == c->DayButton(start.day());
        for (QChar key : keys) {
            // Each key goes to whichever widget has focus at that moment, because an arrow moves
            // focus to another day.
            QWidget *focused = c->focusWidget();
            QVERIFY(focused);
            const Qt::Key k = key == u'L' ? Qt::Key_Left
                              : key == u'R' ? Qt::Key_Right
                              : key == u'U' ? Qt::Key_Up
                              : key == u'D' ? Qt::Key_Down
                              : key == u'P' ? Qt::Key_Return
                                            : Qt::Key_Space;
            QTest::keyClick(focused, k);
        }
    });
    // The time 08:05:00 must come back unchanged with the day picked.
    const DateTime result = Calendar::GetDate(DateTime::FromParts(start.year(), start.month(), start.day(), 8, 5, 0));

    QVERIFY(startedOnTheDay);
    QCOMPARE(result, DateTime::FromParts(picked.year(), picked.month(), picked.day(), 8, 5, 0));
}

QTEST_MAIN(TstCalendarPicker)
#include "tst_calendarpicker.moc"
