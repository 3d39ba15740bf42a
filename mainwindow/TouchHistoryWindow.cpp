/*
 * A top-level window that lists the journaled runs of a RunHistory, one row each, with the chosen
 * run's failures below it and buttons to restore its dates or stop a restore. Each row keeps its
 * journal path under PathRole in the When column. ChosenRun, itemOf and fill all go through that
 * path to the history's summaries. A summary not yet read shows "Reading..." until SummaryRead
 * refills that row. Refresh rebuilds the list on each show, and on history changes while the
 * window is visible, keeping the chosen run when it is still listed. RestoreChosen runs
 * AskAndRestore inside its handler, so the window refuses to close until that returns.
 */
#include "mainwindow/TouchHistoryWindow.h"

#include "dialogs/Contrast.h"
#include "dialogs/PaletteFollower.h"
#include "mainwindow/RunHistoryTexts.h"
#include "touch/RunHistory.h"
#include "settings/Globals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <climits>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Stored only on the When column, and every lookup reads it from there.
constexpr int PathRole = Qt::UserRole;
}

TouchHistoryWindow::TouchHistoryWindow(RunHistory &history, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_history(history)
{
    setObjectName(QStringLiteral("TouchHistory"));
    setWindowTitle(tr("Touch History"));
    resize(900, 500);

    m_runs = new QTreeWidget(this);
    m_runs->setObjectName(QStringLiteral("lbRuns"));
    m_runs->setAccessibleName(tr("Runs"));
    m_runs->setColumnCount(Columns);
    // The labels follow the column indexes When, Rows, Dates, Items, Failed and State that fill
    // writes to.
    m_runs->setHeaderLabels({tr("When"), tr("Rows"), tr("Dates"), tr("Items"), tr("Failed"), tr("State")});
    m_runs->setRootIsDecorated(false);
    m_runs->setUniformRowHeights(true);
    m_runs->setAlternatingRowColors(true);
    m_runs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runs->setAllColumnsShowFocus(true);
    // Each column as wide as its texts; the rows take what is left.
    QHeaderView *header = m_runs->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the blanket ResizeToContents so that only Rows stretches.
    header->setSectionResizeMode(Rows, QHeaderView::Stretch);
    header->setMinimumSectionSize(60);

    auto *failuresPane = new QWidget(this);
    auto *failuresLayout = new QVBoxLayout(failuresPane);
    failuresLayout->setContentsMargins(0, 6, 0, 0);
    m_failuresTitle = new QLabel(tr("Items the chosen run could not touch:"), failuresPane);
    m_failures = new QListWidget(failuresPane);
    m_failures->setObjectName(QStringLiteral("lbFailures"));
    m_failures->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_failures->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_failures->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *copy = new QAction(tr("Copy"), m_failures);
    copy->setObjectName(QStringLiteral("FailuresCopy"));
    copy->setShortcut(QKeySequence::Copy);
    // With a widget shortcut, Ctrl+C and Ctrl+A act on the failure list only while it has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_failures->addAction(copy);
    auto *selectAll = new QAction(tr("Select All"), m_failures);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    m_failures->addAction(selectAll);
    m_failuresTitle->setBuddy(m_failures);
    m_failures->setAccessibleName(tr("Items the chosen run could not touch"));
    failuresLayout->addWidget(m_failuresTitle);
    failuresLayout->addWidget(m_failures);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_runs);
    splitter->addWidget(failuresPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *limits = new QLabel(RunHistoryTexts::LimitsText(), this);
    limits->setObjectName(QStringLiteral("stLimits"));
    limits->setWordWrap(true);
    // A note, not a control: quieter than the texts around it, still as
    // readable as they must be.
    PaletteFollower::TextColour(limits, [](const QPalette &palette) {
        const QColor text = palette.color(QPalette::WindowText);
        const QColor window = palette.color(QPalette::Window);
        // Each channel is the midpoint of text and window, e.g. black on white gives grey (0.5,
        // 0.5, 0.5). It is then passed to Contrast::Readable against the window colour.
        const QColor quiet = QColor::fromRgbF((text.redF() + window.redF()) / 2, (text.greenF() + window.greenF()) / 2,
                                              (text.blueF() + window.blueF()) / 2);
        return Contrast::Readable(quiet, window, Contrast::Text);
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("stStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_btnStop = new QPushButton(tr("Stop"), this);
    m_btnStop->setObjectName(QStringLiteral("btnStop"));
    m_btnRestore = new QPushButton(tr("Restore Dates"), this);
    m_btnRestore->setObjectName(QStringLiteral("btnRestore"));
    m_btnClose = new QPushButton(tr("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_btnStop);
    buttons->addWidget(m_btnRestore);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(limits);
    layout->addLayout(buttons);

    connect(m_runs, &QTreeWidget::currentItemChanged, this, &TouchHistoryWindow::showChosen);
    connect(copy, &QAction::triggered, this, &TouchHistoryWindow::CopyFailures);
    connect(selectAll, &QAction::triggered, m_failures, &QListWidget::selectAll);
    connect(m_btnRestore, &QPushButton::clicked, this, &TouchHistoryWindow::RestoreChosen);
    // Stop goes straight to the history, and this window only reacts to RestoreEnded.
    connect(m_btnStop, &QPushButton::clicked, &m_history, &RunHistory::StopRestore);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Escape stops a restore, and closes the window otherwise.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_history.IsRestoring())
            m_history.StopRestore();
        else
            close();
    });
    // A summary read later refills only its own row. The failure pane is redrawn only if that row
    // is the chosen one.
    connect(&m_history, &RunHistory::SummaryRead, this, [this](const QByteArray &path) {
        if (QTreeWidgetItem *item = itemOf(path)) {
            fill(item);
            if (item == m_runs->currentItem())
                showChosen();
        }
    });
    // A hidden window skips the rebuild, and showEvent refreshes it when it is shown again.
    connect(&m_history, &RunHistory::Changed, this, [this] {
        if (isVisible())
            Refresh();
    });
    connect(&m_history, &RunHistory::RestoreStarted, this, &TouchHistoryWindow::updateButtons);
    connect(&m_history, &RunHistory::RestoreEnded, this, &TouchHistoryWindow::updateButtons);
    // Sets the buttons before any row exists, so Restore starts disabled.
    updateButtons();
}

TouchHistoryWindow::~TouchHistoryWindow()
{
    // The lists are taken down after this object: nothing of theirs may
    // reach its handlers any more.
    m_runs->disconnect(this);
}

void TouchHistoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

void TouchHistoryWindow::closeEvent(QCloseEvent *event)
{
    // The restore works inside this window's handler: the window stays
    // until it returns, as the main window does during a run.
    if (m_history.IsRestoring()) {
        // The Close button is also disabled while restoring, and Escape stops the restore instead
        // of closing.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TouchHistoryWindow::Refresh()
{
    // Read before clear(), which drops the current item.
    const QByteArray chosen = ChosenRun();
    m_history.ForgetRunning();
    m_runs->clear();
    QTreeWidgetItem *current = nullptr;
    for (const QByteArray &path : RunHistory::Runs()) {
        auto *item = new QTreeWidgetItem(m_runs);
        item->setData(When, PathRole, path);
        item->setTextAlignment(Items, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(Failed, Qt::AlignRight | Qt::AlignVCenter);
        fill(item);
        if (path == chosen)
            current = item;
    }
    // When the chosen run is gone, or none was chosen, the first row becomes current. With an
    // empty history this stays null.
    if (!current)
        current = m_runs->topLevelItem(0);
    m_runs->setCurrentItem(current);
    // With an empty list, the current item stays null and no change signal fires, so the failure
    // pane and buttons are set here as well.
    showChosen();
}

QByteArray TouchHistoryWindow::ChosenRun() const
{
    const QTreeWidgetItem *item = m_runs->currentItem();
    // An empty path means no row is chosen, and callers treat it as "no summary".
    return item ? item->data(When, PathRole).toByteArray() : QByteArray();
}

QTreeWidgetItem *TouchHistoryWindow::itemOf(const QByteArray &path) const
{
    // A linear search over the top-level rows. It returns null once the run is no longer listed.
    for (int i = 0; i < m_runs->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_runs->topLevelItem(i);
        if (item->data(When, PathRole).toByteArray() == path)
            return item;
    }
    return nullptr;
}

void TouchHistoryWindow::fill(QTreeWidgetItem *item)
{
    const RunJournal::Summary *s = m_history.Summary(item->data(When, PathRole).toByteArray());
    // Only the When cell changes. The other cells wait for SummaryRead to call fill again.
    if (!s) {
        item->setText(When, tr("Reading..."));
        return;
    }
    item->setText(When, RunHistoryTexts::WhenText(s->when));
    item->setText(Rows, RunHistoryTexts::RowsText(s->rows));
    QStringList rows;
    // The tooltip lists up to 20 full paths, e.g. 23 rows give 20 lines plus "and 3 more".
    for (qsizetype i = 0; i < s->rows.size() && i < 20; ++i)
        rows.append(QFile::decodeName(s->rows[i]));
    if (s->rows.size() > 20)
        rows.append(tr("and %n more", nullptr, int(s->rows.size() - 20)));
    item->setToolTip(Rows, rows.join(QLatin1Char('\n')));
    item->setText(Dates, RunHistoryTexts::DatesText(s->options));
    item->setText(Items, QString::number(s->items));
    item->setText(Failed, QString::number(s->failureCount));
    QString state = RunHistoryTexts::StateText(s->state);
    // Only restored runs get a tooltip naming when they were restored and with what result.
    if (s->state == RunJournal::State::Restored || s->state == RunJournal::State::PartlyRestored)
        item->setToolTip(State, tr("Restored %1: %2").arg(RunHistoryTexts::WhenText(s->restoredWhen),
                                                           RunHistoryTexts::RestoreResultText(s->restore)));
    item->setText(State, state);
}

void TouchHistoryWindow::showChosen()
{
    m_failures->clear();
    const QByteArray path = ChosenRun();
    const RunJournal::Summary *s = path.isEmpty() ? nullptr : m_history.Summary(path);
    if (s) {
        for (const TouchFailure &failure : s->failures)
            m_failures->addItem(RunHistoryTexts::FailureText(failure));
        // The summary keeps fewer failures than it counts, e.g. 130 counted with 100 kept adds
        // "... and 30 more, not kept". That row is enabled but not selectable, so CopyFailures
        // never copies it.
        if (s->failureCount > s->failures.size()) {
            auto *more = new QListWidgetItem(tr("... and %1 more, not kept", nullptr, int(qMin<qint64>(s->failureCount - s->failures.size(), INT_MAX)))
                                                     .arg(s->failureCount - s->failures.size()));
            more->setFlags(Qt::ItemIsEnabled);
            m_failures->addItem(more);
        }
        m_failuresTitle->setText(s->failureCount == 0 ? tr("Items the chosen run could not touch: none")
                                                      : tr("Items the chosen run could not touch (%1):").arg(s->failureCount));
    } else {
        m_failuresTitle->setText(tr("Items the chosen run could not touch:"));
    }
    updateButtons();
}

void TouchHistoryWindow::updateButtons()
{
    const QByteArray path = ChosenRun();
    const RunJournal::Summary *s = path.isEmpty() ? nullptr : m_history.Summary(path);
    // A restore needs no restore or touch run at work plus a summary that CanRestore accepts. Stop
    // works only during a restore, and Close only outside one.
    const bool busy = m_history.IsRestoring() || Globals::Touching;
    m_btnRestore->setEnabled(!busy && s && RunHistory::CanRestore(*s));
    m_btnStop->setEnabled(m_history.IsRestoring());
    m_btnClose->setEnabled(!m_history.IsRestoring());
}

void TouchHistoryWindow::RestoreChosen()
{
    const QByteArray path = ChosenRun();
    const RunJournal::Summary *s = path.isEmpty() ? nullptr : m_history.Summary(path);
    // Nothing happens without a summary that can be restored.
    if (!s || !RunHistory::CanRestore(*s))
        return;
    // The count is copied by value for the progress callback, which is called during the restore.
    const qint64 items = s->items;
    const std::optional<RunJournal::RestoreResult> result = AskAndRestore(m_history, path, *s, [this, items](qint64 done) {
        // `done` is clamped to the total so the text never reads more than all items, and the
        // plural choice is clamped to int's range.
        m_status->setText(tr("Restoring dates: %1 of %2 items...", nullptr, int(qMin<qint64>(items, INT_MAX)))
                              .arg(qMin(done, items))
                              .arg(items));
    });
    // No result means the user said No or the restore did not start, and the status line is left
    // as it was.
    if (result)
        m_status->setText(RunHistoryTexts::RestoreResultText(*result));
}

void TouchHistoryWindow::CopyFailures()
{
    QStringList lines;
    // Selected lines are copied in list order, not selection order. With none selected, the
    // clipboard is left untouched.
    for (int i = 0; i < m_failures->count(); ++i) {
        if (m_failures->item(i)->isSelected())
            lines.append(m_failures->item(i)->text());
    }
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}
