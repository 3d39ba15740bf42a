#include "TouchRunProgress.h"

#include "ItemListModel.h"
#include "ItemListView.h"
#include "MainWindow.h"

#include <QLabel>

TouchRunProgress::TouchRunProgress(MainWindow &window)
    : m_window(window)
{
}

void TouchRunProgress::RunStarted(const QString &progressText)
{
    m_window.ToolbarStatus();
    m_window.HandleMenuStatus();
    m_window.stCount()->hide();
    m_window.stFile()->setText(progressText);
    m_window.stFile()->show();
}

void TouchRunProgress::ScrollToRow(int row)
{
    m_window.Listbox1()->scrollTo(m_window.Model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void TouchRunProgress::RowDone(int) {}

void TouchRunProgress::RunEnded()
{
    m_window.stFile()->hide();
    m_window.stCount()->show();
    m_window.ToolbarStatus();
    m_window.HandleMenuStatus();
    m_window.UpdateCount();
}
