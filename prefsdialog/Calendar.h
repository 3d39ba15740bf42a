#pragma once

#include "platform/DateTime.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

// The month calendar from which the preferences dialog picks its specific
// date: one month as a grid of day buttons (Sunday first), month and year
// popups, "<" and ">" to step a month, and "Today". Clicking a day picks it
// and closes the window; Escape closes it on the first of the month shown.
// The arrow keys move among the days (across into the month before or after),
// and Return or Space picks the day that has the focus.
class Calendar : public QDialog
{
    Q_OBJECT

public:
    // First and last year of the year popup.
    static constexpr int FirstYear = 1904;
    static constexpr int LastYear = 2039;
    static constexpr int CellCount = 37;

    // Shows a fresh picker modally on the month of `date` and returns the
    // picked date (the first of the month shown when it was closed with Escape).
    // A year outside the popup's years is shown as the nearest year it holds.
    static DateTime GetDate(const DateTime &date, QWidget *parent = nullptr);

    explicit Calendar(QWidget *parent = nullptr);

    // "January" to "December", as both date popups list them.
    static QStringList MonthNames();

    // Stands on the first of the month of `date` and redraws.
    void ShowMonth(const DateTime &date);
    // The month on display; after a day was clicked, the picked date.
    DateTime WhichDate() const { return m_whichDate; }
    // Brings the popups and the day grid in line with the month on display.
    void Update();

    QComboBox *PopupMonth() const { return m_PopupMonth; }
    QComboBox *PopupYear() const { return m_PopupYear; }
    QLabel *StaticText1(int index) const { return m_StaticText1.at(std::size_t(index)); }
    QToolButton *BevelButton1(int index) const { return m_BevelButton1.at(std::size_t(index)); }
    // The day button of `day` in the month on display (null for no such day).
    QToolButton *DayButton(int day) const;
    // Gives the keyboard focus to the day (clamped to the month's days).
    void FocusDay(int day);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Event_Open();
    void setWhichDate(DateTime date);
    void PopupMonth_Change(int index);
    void PopupYear_Change(int index);
    void BevelButton1_Action(int index);
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void showPopupMonth(int month, int year);
    // Moves the focused day by `days`, into the next or previous month as needed.
    void moveFocusedDay(int days);
    int focusedDay() const;
    int daysInMonth() const;

    DateTime m_whichDate;
    // The day that takes the focus when the day grid does; of the days, only
    // it is in the Tab order.
    int m_focusDay = 1;
    QComboBox *m_PopupMonth = nullptr;
    QComboBox *m_PopupYear = nullptr;
    std::array<QLabel *, 7> m_StaticText1 {};
    std::array<QToolButton *, CellCount> m_BevelButton1 {};
    QPushButton *m_PushButton1 = nullptr;
    QPushButton *m_PushButton2 = nullptr;
    QPushButton *m_PushButton3 = nullptr;
};
