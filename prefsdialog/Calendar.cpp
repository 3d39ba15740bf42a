/*
 * Runs a modal month picker: GetDate builds a window, sets its month and focused day, runs it, and
 * reads m_whichDate back. While a month is shown, m_whichDate stands on its first day, because
 * Update and DayButton take that date's DayOfWeek as the weekday of the first. Only a day click
 * sets another day, just before accept. The popups also hold the month: the step buttons read and
 * move them, and their change handlers carry the change into m_whichDate and redraw. The arrow
 * keys and Return reach the days through an event filter on each day button.
 */
#include "prefsdialog/Calendar.h"

#include "platform/Clock.h"
#include "dialogs/Contrast.h"
#include "dialogs/MessageDialogs.h"
#include "dialogs/PaletteFollower.h"
#include "calendar/SupDate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DayTextSize = 10;
constexpr int TodayTextSize = 13;

// Today's day is larger and bold; every other day uses the smaller plain size, both on the
// window's own font.
QFont dayFont(const QFont &base, bool today)
{
    QFont f = base;
    f.setPointSize(today ? TodayTextSize : DayTextSize);
    f.setBold(today);
    return f;
}

} // namespace

// Calls tr each time, so the names follow the translation loaded at that moment; Update also takes
// each day's accessible name from this list.
QStringList Calendar::MonthNames()
{
    return {tr("January"), tr("February"), tr("March"), tr("April"), tr("May"), tr("June"),
            tr("July"), tr("August"), tr("September"), tr("October"), tr("November"),
            tr("December")};
}

DateTime Calendar::GetDate(const DateTime &date, QWidget *parent)
{
    // A fresh window every time; it may lose its parent while it runs, so it
    // is held through a guard rather than on the stack.
    QPointer<Calendar> window = new Calendar(parent);
    window->ShowMonth(date);
    window->FocusDay(date.Day());
    MessageDialogs::RunCentred(window, MessageDialogs::CentreOn::ParentWindow);
    // Null when the window went with its parent during the run; the date passed in is then the
    // answer.
    if (!window)
        return date;
    // After Escape this is the first of the month shown; after a day click it is that day.
    const DateTime picked = window->WhichDate();
    delete window;
    return picked;
}

// buildControls must run first, since Event_Open fills the year popup it creates; no day is drawn
// until ShowMonth or FocusDay calls Update.
Calendar::Calendar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Calendar"));
    setWindowTitle(tr("Choose a date"));
    buildControls();
    Event_Open();
}

void Calendar::buildControls()
{
    m_PopupMonth = new QComboBox(this);
    m_PopupMonth->setObjectName(QStringLiteral("PopupMonth"));
    m_PopupMonth->addItems(MonthNames());
    m_PopupMonth->setMinimumSize(90, 16);
    m_PopupMonth->setAccessibleName(tr("Month"));

    m_PopupYear = new QComboBox(this);
    m_PopupYear->setObjectName(QStringLiteral("PopupYear"));
    m_PopupYear->setMinimumSize(79, 16);
    m_PopupYear->setAccessibleName(tr("Year"));

    auto *popups = new QHBoxLayout;
    popups->setSpacing(8);
    popups->addWidget(m_PopupMonth);
    popups->addWidget(m_PopupYear);
    popups->addStretch();

    // Every cell gets the size the emphasised day needs, so marking today
    // never moves the grid.
    const QFontMetrics emphasised(dayFont(font(), true));
    // At least 24 by 22, and wider or taller when "30" in the today font, plus 8 and 4 pixels of
    // margin, needs more.
    const QSize cell = QSize(24, 22).expandedTo(
        QSize(emphasised.horizontalAdvance(QStringLiteral("30")) + 8, emphasised.height() + 4));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    const QStringList initials = {tr("S", "Sunday"), tr("M", "Monday"), tr("T", "Tuesday"), tr("W", "Wednesday"),
                                  tr("T", "Thursday"), tr("F", "Friday"), tr("S", "Saturday")};
    // Row 0 holds the seven initials, Sunday in column 0.
    for (int k = 0; k < 7; ++k) {
        auto *label = new QLabel(initials.at(k), this);
        label->setObjectName(QStringLiteral("StaticText1"));
        label->setProperty("index", k);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        label->setMinimumSize(cell.width(), 16);
        if (k == 0 || k == 6) {
            // Sunday and Saturday in red; on a dark window a lighter red,
            // as easy to read as the other initials.
            PaletteFollower::TextColour(label, [](const QPalette &palette) {
                const bool dark = Contrast::IsDark(palette);
                return Contrast::Readable(QColor(255, 0, 2), palette.color(QPalette::Window),
                                          dark ? Contrast::Text : Contrast::BoldText);
            });
        }
        m_StaticText1.at(std::size_t(k)) = label;
        grid->addWidget(label, 0, k);
    }
    grid->setRowMinimumHeight(0, 16 + 4 - 1);
    // Cell i sits in row 1 + i / 7, column i % 7; 37 cells cover the widest case, a 31-day month
    // whose first has DayOfWeek 7, which puts day 31 at index 31 - 2 + 7 = 36.
    for (int i = 0; i < CellCount; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("BevelButton1"));
        button->setProperty("index", i);
        button->setFixedSize(cell);
        button->setFont(dayFont(font(), false));
        // Hidden days keep their place, so the window does not change shape.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        connect(button, &QToolButton::clicked, this, [this, i] { BevelButton1_Action(i); });
        // The filter gives the days their arrow and Return handling.
        button->installEventFilter(this);
        m_BevelButton1.at(std::size_t(i)) = button;
        grid->addWidget(button, 1 + i / 7, i % 7);
    }

    auto makeButton = [this](const char *name, const QString &text, int width) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumHeight(16);
        // Wide enough for the translated label plus 16 pixels, and never narrower than the width
        // given.
        b->setFixedWidth(std::max(width, b->fontMetrics().horizontalAdvance(text) + 16));
        return b;
    };
    m_PushButton2 = makeButton("PushButton2", tr("<"), 26);
    m_PushButton2->setAccessibleName(tr("Previous month"));
    m_PushButton3 = makeButton("PushButton3", tr("Today"), 55);
    m_PushButton1 = makeButton("PushButton1", tr(">"), 26);
    m_PushButton1->setAccessibleName(tr("Next month"));
    for (QWidget *w : {static_cast<QWidget *>(m_PopupMonth), static_cast<QWidget *>(m_PopupYear),
                       static_cast<QWidget *>(m_PushButton3)}) {
        QFont f = w->font();
        f.setPointSize(DayTextSize);
        w->setFont(f);
    }

    auto *steps = new QHBoxLayout;
    steps->setSpacing(13);
    steps->addStretch();
    steps->addWidget(m_PushButton2);
    steps->addWidget(m_PushButton3);
    steps->addWidget(m_PushButton1);
    steps->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(13, 13, 13, 13);
    layout->setSpacing(0);
    layout->addLayout(popups);
    layout->addSpacing(41 - 13 - 16);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addSpacing(207 - (61 + 23 * 5 + 22));
    layout->addLayout(steps);

    // The window cannot be resized; it takes the layout's size, at least 213 by 243.
    setFixedSize(layout->sizeHint().expandedTo(QSize(213, 243)));

    connect(m_PopupMonth, &QComboBox::currentIndexChanged, this, &Calendar::PopupMonth_Change);
    connect(m_PopupYear, &QComboBox::currentIndexChanged, this, &Calendar::PopupYear_Change);
    connect(m_PushButton1, &QPushButton::clicked, this, &Calendar::PushButton1_Action);
    connect(m_PushButton2, &QPushButton::clicked, this, &Calendar::PushButton2_Action);
    connect(m_PushButton3, &QPushButton::clicked, this, &Calendar::PushButton3_Action);
}

void Calendar::Event_Open()
{
    // Blocked so that the first addItem, which moves the current index from -1 to 0, does not run
    // PopupYear_Change and redraw around a date not yet set.
    const QSignalBlocker block(m_PopupYear);
    m_PopupYear->clear();
    // Index k holds year FirstYear + k; Update and showPopupMonth depend on this to turn a year
    // into an index.
    for (int year = FirstYear; year <= LastYear; ++year)
        m_PopupYear->addItem(QString::number(year));
}

void Calendar::ShowMonth(const DateTime &date)
{
    setWhichDate(date);
    Update();
}

void Calendar::setWhichDate(DateTime date)
{
    // Day 1 first, as Update and DayButton read the weekday of the first from this date.
    date.SetDay(1);
    // The year popup holds only FirstYear to LastYear; a date beyond them
    // (the year arrows reach 2040, a typed year anything) opens on the
    // nearest year it holds.
    if (date.Year() < FirstYear)
        date.SetYear(FirstYear);
    else if (date.Year() > LastYear)
        date.SetYear(LastYear);
    m_whichDate = date;
}

void Calendar::Update()
{
    // Before any day is hidden, which would send the focus elsewhere.
    const bool gridHadFocus = focusedDay() > 0;
    const DateTime today = Clock::Now();
    {
        // The popups follow the month on display; their own change handling
        // would only move it to where it already stands.
        const QSignalBlocker blockMonth(m_PopupMonth);
        const QSignalBlocker blockYear(m_PopupYear);
        m_PopupMonth->setCurrentIndex(m_whichDate.Month() - 1);
        m_PopupYear->setCurrentIndex(m_whichDate.Year() - FirstYear);
    }
    const int days = SupDate::MaxDaysInMonth(m_whichDate.Month(), m_whichDate.Year());
    const int firstWeekday = m_whichDate.DayOfWeek();
    const bool todaysMonth = m_PopupMonth->currentIndex() + 1 == today.Month()
                             && m_PopupYear->currentText().toInt() == today.Year();
    for (int i = 0; i < CellCount; ++i) {
        QToolButton *button = m_BevelButton1.at(std::size_t(i));
        // Every button goes back to the plain font first, so today's mark does not stay on a cell
        // after the month changes.
        button->setFont(dayFont(font(), false));
        // Example: with the first on DayOfWeek 4, day 1 falls in cell 3 and cells 0 to 2 stay
        // hidden.
        const int day = i + 2 - firstWeekday;
        if (day >= 1 && day <= days) {
            button->setText(QString::number(day));
            // A screen reader says the whole date, not the number alone.
            button->setAccessibleName(tr("%1 %2 %3", "day, name of the month, year")
                                          .arg(day)
                                          .arg(MonthNames().at(m_whichDate.Month() - 1))
                                          .arg(m_whichDate.Year()));
            button->setVisible(true);
            if (todaysMonth && day == today.Day())
                button->setFont(dayFont(font(), true));
        } else {
            // A hidden cell keeps its old text; focusedDay ignores hidden cells, so that text is
            // never read as a day.
            button->setVisible(false);
        }
    }
    // A focus on the 31st lands on the last day of a shorter month, such as the 30th or the 28th.
    m_focusDay = std::clamp(m_focusDay, 1, days);
    // Only the focus day is in the Tab order, so Tab enters the grid once and the arrows move
    // within it.
    for (int i = 0; i < CellCount; ++i)
        m_BevelButton1.at(std::size_t(i))->setFocusPolicy(Qt::NoFocus);
    QToolButton *focusButton = DayButton(m_focusDay);
    focusButton->setFocusPolicy(Qt::TabFocus);
    // The focus is moved back only when a day already had it, so a redraw from a popup or a step
    // button leaves the focus on that control.
    if (gridHadFocus)
        focusButton->setFocus(Qt::OtherFocusReason);
}

int Calendar::daysInMonth() const { return SupDate::MaxDaysInMonth(m_whichDate.Month(), m_whichDate.Year()); }

QToolButton *Calendar::DayButton(int day) const
{
    // Null outside 1 to the month's length.
    if (day < 1 || day > daysInMonth())
        return nullptr;
    return m_BevelButton1.at(std::size_t(day - 2 + m_whichDate.DayOfWeek()));
}

int Calendar::focusedDay() const
{
    const QWidget *focused = focusWidget();
    for (int i = 0; i < CellCount; ++i) {
        const QToolButton *button = m_BevelButton1.at(std::size_t(i));
        // Gives 0 when the focus is anywhere but a shown day, which eventFilter and Update treat
        // as no day focused.
        if (button == focused && !button->isHidden())
            return button->text().toInt();
    }
    return 0;
}

void Calendar::FocusDay(int day)
{
    // Clamped before Update so that the Tab stop is this day; Update moves the focus only when a
    // day already had it, hence the setFocus here.
    m_focusDay = std::clamp(day, 1, daysInMonth());
    Update();
    DayButton(m_focusDay)->setFocus(Qt::OtherFocusReason);
}

void Calendar::moveFocusedDay(int days)
{
    // Example: the 3rd with Up gives -4; after stepping back into a 30-day month, the day becomes
    // -4 + 30 = 26.
    int day = focusedDay() + days;
    if (day < 1) {
        const DateTime before = m_whichDate;
        // Steps through the popups, whose handlers change m_whichDate; comparing it with before
        // tells whether the step took place.
        PushButton2_Action();
        // At the first month the popups hold, the first day is as far as it goes.
        day = m_whichDate.Month() == before.Month() && m_whichDate.Year() == before.Year() ? 1 : day + daysInMonth();
    } else if (day > daysInMonth()) {
        // The length of the month being left, taken before the step: the 28th of a 31-day month
        // plus 7 is 35, which becomes the 4th of the next month.
        const int shownDays = daysInMonth();
        const DateTime before = m_whichDate;
        PushButton1_Action();
        // When the step does not happen, the last day of the month shown keeps the focus.
        day = m_whichDate.Month() == before.Month() && m_whichDate.Year() == before.Year() ? shownDays : day - shownDays;
    }
    FocusDay(day);
}

void Calendar::PopupMonth_Change(int index)
{
    // An index of -1 (no current item) leaves the date alone.
    if (index < 0)
        return;
    // Only the month changes; the day stays 1.
    m_whichDate.SetMonth(index + 1);
    Update();
}

void Calendar::PopupYear_Change(int index)
{
    if (index < 0)
        return;
    // The year comes from the item's text, not from the index.
    m_whichDate.SetYear(m_PopupYear->itemText(index).toInt());
    Update();
}

void Calendar::BevelButton1_Action(int index)
{
    // The clicked day replaces day 1; accept ends the run, and GetDate reads this date.
    m_whichDate.SetDay(m_BevelButton1.at(std::size_t(index))->text().toInt());
    accept();
}

void Calendar::PushButton1_Action()
{
    // Read from the popups, which Update keeps equal to m_whichDate.
    int month = m_PopupMonth->currentIndex() + 1;
    int year = m_PopupYear->currentText().toInt();
    // NextMonth is given month and year, and they are shown only when it returns true; otherwise
    // nothing moves.
    if (SupDate::NextMonth(month, year, LastYear))
        showPopupMonth(month, year);
}

void Calendar::PushButton2_Action()
{
    int month = m_PopupMonth->currentIndex() + 1;
    int year = m_PopupYear->currentText().toInt();
    if (SupDate::PreviousMonth(month, year, FirstYear))
        showPopupMonth(month, year);
}

void Calendar::showPopupMonth(int month, int year)
{
    // Through the popups, as a person choosing the month there would.
    m_PopupYear->setCurrentIndex(year - FirstYear);
    m_PopupMonth->setCurrentIndex(month - 1);
}

void Calendar::PushButton3_Action()
{
    // Today's month, with its year clamped to the popup's years; the focus day is kept, and Update
    // clamps it to the month's length.
    setWhichDate(Clock::Now());
    Update();
}

void Calendar::keyPressEvent(QKeyEvent *event)
{
    // Rejecting leaves m_whichDate on the first of the month shown.
    if (event->key() == Qt::Key_Escape) {
        reject();
        event->accept();
        return;
    }
    // Other keys are not passed on to QDialog::keyPressEvent, so its Return and Enter handling
    // does not apply here.
    event->ignore();
}

bool Calendar::eventFilter(QObject *watched, QEvent *event)
{
    // A button would move the focus along the Tab order on Left and Right
    // and ignore Return; among the days the arrows move by day and week.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int day = focusedDay();
    // Takes only a key on the focused, shown day with no modifier other than the keypad's; Shift,
    // Ctrl and the others pass through.
    if (day <= 0 || watched != focusWidget() || (key->modifiers() & ~Qt::KeypadModifier))
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Left:
        moveFocusedDay(-1);
        return true;
    case Qt::Key_Right:
        moveFocusedDay(1);
        return true;
    case Qt::Key_Up:
        moveFocusedDay(-7);
        return true;
    case Qt::Key_Down:
        moveFocusedDay(7);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // focusedDay returned this day from a shown button, so it lies within the month and
        // DayButton gives a button.
        DayButton(day)->click();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
