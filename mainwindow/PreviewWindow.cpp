/*
 * Shows a Preview dialog and fills its TouchPreview model with a dry run of the TouchRun over the
 * rows and replay given at construction. Filling starts once, on the first show, through a
 * zero-delay timer, so the window is painted before TouchRun::Preview takes over. During that call
 * a before-events hook flushes newly found rows into the model and refreshes the status line on
 * each event-loop turn. Stop and every close through done call TouchRun::Stop, which ends the
 * filling at its next yield; the destructor stops the run as well. The flags m_started, m_filling,
 * m_stopped and m_filled drive the status text and the Stop button.
 */
#include "mainwindow/PreviewWindow.h"

#include "dialogs/FocusMark.h"
#include "mainwindow/GuiYield.h"
#include "touch/TouchPreview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// With CustomizeWindowHint only the listed title, close and maximise buttons are asked for, so the
// dialog offers no minimise button.
PreviewWindow::PreviewWindow(TouchRun &run, bool selectedOnly, const QItemSelectionModel *selection,
                             const TouchRun::Replay &replay, int rows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMaximizeButtonHint)
    , m_run(run)
    , m_selectedOnly(selectedOnly)
    , m_selection(selection)
    , m_replay(replay)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(tr("Preview"));
    setSizeGripEnabled(true);

    m_model = new TouchPreview(this);

    // The count goes through tr's %n, which picks the plural form for `rows`.
    m_stWhich = new QLabel(selectedOnly ? tr("The selected rows (%n), as Touch selected would touch them.", "", rows)
                                        : tr("All rows (%n), as Touch all would touch them.", "", rows),
                           this);
    m_stWhich->setObjectName(QStringLiteral("stWhich"));
    m_stWhich->setTextFormat(Qt::PlainText);

    m_tblPreview = new QTableView(this);
    m_tblPreview->setObjectName(QStringLiteral("tblPreview"));
    m_tblPreview->setAccessibleName(tr("Items and their dates"));
    m_tblPreview->setModel(m_model);
    m_tblPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblPreview->setWordWrap(false);
    // Tab leaves the table for the buttons; the arrow keys move among its cells.
    m_tblPreview->setTabKeyNavigation(false);
    FocusMark::AddTo(m_tblPreview);
    m_tblPreview->setTextElideMode(Qt::ElideMiddle);
    m_tblPreview->setAlternatingRowColors(true);
    // Rows of one height, so a list of any length costs nothing to lay out.
    m_tblPreview->verticalHeader()->hide();
    m_tblPreview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed height of the font's line plus 6 pixels, so the view never measures rows one by one.
    m_tblPreview->verticalHeader()->setDefaultSectionSize(m_tblPreview->fontMetrics().height() + 6);
    QHeaderView *header = m_tblPreview->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // The width of a sample text shaped like a date and time, plus 16 pixels of padding; the loop
    // below gives it to every column from CreationBefore to ModifiedAfter, taking them as
    // consecutive numbers.
    const int dateWidth = m_tblPreview->fontMetrics().horizontalAdvance(QStringLiteral("88-88-8888 88:88:88")) + 16;
    header->resizeSection(TouchPreview::Path, 300);
    header->resizeSection(TouchPreview::Source, 200);
    for (int c = TouchPreview::CreationBefore; c <= TouchPreview::ModifiedAfter; ++c)
        header->resizeSection(c, dateWidth);

    m_stStatus = new QLabel(this);
    m_stStatus->setObjectName(QStringLiteral("stStatus"));
    m_stStatus->setTextFormat(Qt::PlainText);

    m_btnStop = new QPushButton(tr("Stop"), this);
    m_btnStop->setObjectName(QStringLiteral("btnStop"));
    // Without autoDefault a focused button does not take over Enter, which stays with Touch, the
    // default button.
    m_btnStop->setAutoDefault(false);
    m_btnStop->setToolTip(tr("Stop looking at the items; what is shown stays"));
    m_btnStop->setAccessibleDescription(m_btnStop->toolTip());
    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    m_btnTouch = new QPushButton(tr("Touch"), this);
    m_btnTouch->setObjectName(QStringLiteral("btnTouch"));
    m_btnTouch->setToolTip(tr("Close the preview and touch these rows, giving them the dates shown"));
    m_btnTouch->setAccessibleDescription(m_btnTouch->toolTip());
    m_btnTouch->setDefault(true);
    FocusMark::AddTo(m_btnTouch);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnStop);
    buttons->addWidget(m_stStatus, 1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnTouch);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_stWhich);
    column->addWidget(m_tblPreview, 1);
    column->addLayout(buttons);

    connect(m_btnStop, &QPushButton::clicked, this, &PreviewWindow::Stop);
    connect(m_btnCancel, &QPushButton::clicked, this, &PreviewWindow::reject);
    connect(m_btnTouch, &QPushButton::clicked, this, &PreviewWindow::accept);

    // The sum of the column widths plus 40 for frame and margins: with a date width of 130, 300 +
    // 200 + 520 + 40 = 1060 pixels.
    resize(300 + 200 + 4 * dateWidth + 40, 420);
    showStatus();
}

// Ends a filling still under way when the dialog is destroyed.
PreviewWindow::~PreviewWindow() { m_run.Stop(); }

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // exchange sets m_started and returns its old value, so only the first show schedules fill;
    // later shows do nothing.
    if (!std::exchange(m_started, true))
        QTimer::singleShot(0, this, &PreviewWindow::fill);
}

void PreviewWindow::fill()
{
    // The timer can fire after the dialog was already closed; then nothing is filled and m_filled
    // stays false.
    if (!isVisible())
        return;
    m_filling = true;
    showStatus();
    // The rows found are shown right before each turn of the event loop,
    // in one insertion, not one by one.
    SetBeforeEventsHook([this] {
        m_model->Flush();
        showStatus();
    });
    // Returns once every row is looked at or Stop has taken effect; the hook is cleared right
    // after, and the last Flush adds the rows found since the last event-loop turn.
    m_run.Preview(m_selectedOnly, m_selection, m_replay, *m_model);
    SetBeforeEventsHook({});
    m_model->Flush();
    m_filling = false;
    m_filled = true;
    showStatus();
}

void PreviewWindow::showStatus()
{
    const int items = m_model->rowCount();
    QString text;
    // English says "1 item" apart; other languages take every count from the plural forms.
    const QString count = items == 1 ? tr("1 item") : tr("%n items", nullptr, items);
    // Filling wins over stopped, which wins over started; before the first show the text stays
    // empty.
    if (m_filling)
        text = tr("Looking at the items... %1 so far").arg(count);
    else if (m_stopped)
        text = tr("Stopped: %1 shown").arg(count);
    else if (m_started)
        text = count;
    m_stStatus->setText(text);
    m_btnStop->setEnabled(m_filling);
}

void PreviewWindow::Stop()
{
    // Outside a filling nothing happens, so m_stopped marks only a filling cut short, even though
    // done calls Stop on every close.
    if (!m_filling)
        return;
    m_stopped = true;
    m_run.Stop();
}

void PreviewWindow::done(int result)
{
    // Closing in any way ends the filling; Touch then runs what was previewed.
    Stop();
    QDialog::done(result);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes rejected, through done, which stops any filling; the event is accepted so it
    // goes no further.
    if (event->key() == Qt::Key_Escape) {
        reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
