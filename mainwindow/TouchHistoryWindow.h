#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RunHistory;

// The Touch History window: the runs the journal keeps, newest first, with
// when each ran, its rows, which dates it changed and how, its items, its
// state and its failures; the failed items of the chosen run as a list to
// scroll, select and copy; Restore Dates for the chosen run, and Stop while
// a restore works.
class TouchHistoryWindow : public QWidget
{
    Q_OBJECT

public:
    enum Column { When, Rows, Dates, Items, Failed, State, Columns };

    explicit TouchHistoryWindow(RunHistory &history, QWidget *parent = nullptr);
    ~TouchHistoryWindow() override;

    // Lists the runs again, keeping the chosen one chosen.
    void Refresh();
    // The journal of the chosen run (empty when none is chosen).
    QByteArray ChosenRun() const;
    // Asks, gives the chosen run's items their dates back and tells the result.
    void RestoreChosen();
    // Copies the selected failed items, one a line.
    void CopyFailures();

    QTreeWidget *RunList() const { return m_runs; }
    QListWidget *FailureList() const { return m_failures; }
    QPushButton *RestoreButton() const { return m_btnRestore; }
    QPushButton *StopButton() const { return m_btnStop; }
    QLabel *StatusLine() const { return m_status; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QTreeWidgetItem *itemOf(const QByteArray &path) const;
    void fill(QTreeWidgetItem *item);
    void showChosen();
    void updateButtons();

    RunHistory &m_history;
    QTreeWidget *m_runs = nullptr;
    QLabel *m_failuresTitle = nullptr;
    QListWidget *m_failures = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnStop = nullptr;
    QPushButton *m_btnClose = nullptr;
};
