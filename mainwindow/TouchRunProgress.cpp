/*
 * Shows a touch run's progress in the main window. RunStarted defers the model's change signals
 * and installs a hook that calls Flush before each turn of the event loop; ScrollToRow only
 * records the target row. RunEnded, or the destructor if the run never ended, does the last Flush
 * and restores the count label and command state.
 */
#include "mainwindow/TouchRunProgress.h"

#include "mainwindow/GuiYield.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MainWindow.h"

#include <QLabel>

TouchRunProgress::TouchRunProgress(MainWindow &window)
    : m_window(window)
{
}

TouchRunProgress::~TouchRunProgress()
{
    if (m_started)
        RunEnded();
}

void TouchRunProgress::RunStarted(const QString &progressText)
{
    m_started = true;
    m_window.Model()->SetChangesDeferred(true);
    SetBeforeEventsHook([this] { Flush(); });
    m_window.ToolbarStatus();
    m_window.HandleMenuStatus();
    m_window.stCount()->hide();
    m_window.stFile()->setText(progressText);
    m_window.stFile()->show();
}

void TouchRunProgress::ScrollToRow(int row)
{
    // Kept by identity: the rows may be sorted before the next flush.
    m_scrollTo = m_window.Model()->IdOfRow(row);
    m_scrollHint = row;
}

void TouchRunProgress::RowDone(int) {}

void TouchRunProgress::Flush()
{
    ItemListModel *model = m_window.Model();
    model->FlushChanges();
    if (m_scrollTo == 0)
        return;
    // The target is cleared as it is read, so a later flush with no new ScrollToRow leaves the
    // scroll position alone.
    const int row = model->RowOfId(std::exchange(m_scrollTo, 0), m_scrollHint);
    if (row >= 0)
        m_window.Listbox1()->scrollTo(model->index(row, 0), QAbstractItemView::PositionAtTop);
}

void TouchRunProgress::RunEnded()
{
    // The exchange makes a second call do nothing, for example the destructor after an explicit
    // RunEnded.
    if (!std::exchange(m_started, false))
        return;
    SetBeforeEventsHook({});
    Flush();
    m_window.Model()->SetChangesDeferred(false);
    m_window.stFile()->hide();
    m_window.stCount()->show();
    // The callback runs before ToolbarStatus and HandleMenuStatus, so the commands reflect
    // whatever it changed.
    if (m_ended)
        m_ended();
    m_window.ToolbarStatus();
    m_window.HandleMenuStatus();
    m_window.UpdateCount();
}
