#pragma once

#include "itemlist/ItemListModel.h"
#include "touch/TouchRun.h"

#include <functional>

class MainWindow;

// How the main window shows a touch run: the progress text in place of the
// count label, the row being touched scrolled to the top of the list, the
// marked rows, and the command state while the run works and after it.
//
// A run may go through tens of thousands of rows a second, far more than a
// window can show. Scrolling and the model's change signals are held back
// and done right before a turn of the event loop, at most 25 times a second
// (SetBeforeEventsHook, InstallGuiYieldHook), and at the end, so the list
// looks as if it had followed every row without repainting on every turn.
class TouchRunProgress : public TouchRunView
{
public:
    explicit TouchRunProgress(MainWindow &window);
    ~TouchRunProgress() override;

    void RunStarted(const QString &progressText) override;
    void ScrollToRow(int row) override;
    void RowDone(int row) override;
    void RunEnded() override;

    // Scrolls to the latest row asked for and lets the view repaint the changed rows.
    void Flush();
    // Called when the run has ended, before the window's commands are set
    // for what follows it (Undo among them).
    void OnEnded(std::function<void()> ended) { m_ended = std::move(ended); }

private:
    MainWindow &m_window;
    ItemListModel::RowId m_scrollTo = 0; // the row to scroll to, by identity
    int m_scrollHint = -1;
    bool m_started = false;
    std::function<void()> m_ended;
};
