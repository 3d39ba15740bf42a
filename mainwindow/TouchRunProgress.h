#pragma once

#include "TouchRun.h"

class MainWindow;

// How the main window shows a touch run: the progress text in place of the
// count label, the row being touched scrolled to the top of the list, and
// the command state while the run works and after it.
class TouchRunProgress : public TouchRunView
{
public:
    explicit TouchRunProgress(MainWindow &window);

    void RunStarted(const QString &progressText) override;
    void ScrollToRow(int row) override;
    void RowDone(int row) override;
    void RunEnded() override;

private:
    MainWindow &m_window;
};
