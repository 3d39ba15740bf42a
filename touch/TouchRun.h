#pragma once

class JournaledRun;

#include "itemlist/ItemListModel.h"
#include "platform/DateTime.h"
#include "touch/TouchEngine.h"
#include "touch/TouchOutcome.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QItemSelectionModel;
class TouchPreview;

// What a touch run needs from whoever shows it. Each call is cheap to make
// and may be acted on later, at the window's own pace, as long as the view
// is up to date once RunEnded returns.
class TouchRunView
{
public:
    virtual ~TouchRunView() = default;
    // The run has started (Touching is set); progressText is shown until it ends.
    virtual void RunStarted(const QString &progressText) = 0;
    // The row about to be touched is to be the list's first visible row.
    virtual void ScrollToRow(int row) = 0;
    // The run is done with the row, which may show the marker now.
    virtual void RowDone(int row) = 0;
    // The run has ended (Touching is clear again) and its rows are removed.
    virtual void RunEnded() = 0;
};

// The touch run over the rows of an item list, all of them or the selected
// ones: touches each chosen row's item (a folder with everything inside it),
// marks the rows touched while Remove is on and removes them at the end.
//
// A row is followed by its identity, not its place, so rows sorted or
// dragged during a yield are each touched once and only a touched row is
// marked. The run reads the settings when it starts; Stop ends it at the
// next yield.
class TouchRun
{
public:
    enum class Start {
        Ready,
        Busy,           // a run is in progress
        NothingToTouch, // no rows, or no row selected for a selected-only run
        NoDatesChosen,  // neither the creation nor the modification date is to change
        NoDateSource,   // the way chosen cannot give dates (DateSourceProblem() says why)
    };

    explicit TouchRun(ItemListModel &model);

    // Whether a run may start now. Reads which dates change (the Creation
    // and Modified settings) into the engine, and checks that the way the
    // dates are chosen can give dates (an offset, an item to copy from).
    Start Check(bool selectedOnly, const QItemSelectionModel *selection);
    // Why the chosen way cannot give dates, after Check said NoDateSource:
    // one translated sentence.
    QString DateSourceProblem() const { return m_sourceProblem; }
    // The run itself: sets Touching, reads the rest of the settings, touches
    // the rows (those selected in `selection` when the run reaches them, for
    // a selected-only run) and removes the touched rows when Remove is on.
    // Touching and Aborted are clear again when it returns. `view` may be
    // null. `journaled`, when given (made already), is started with the rows
    // of the run before anything changes and ended with it.
    TouchOutcome Run(bool selectedOnly, const QItemSelectionModel *selection, TouchRunView *view,
                     JournaledRun *journaled = nullptr);
    // What a preview went through, so that a run can give exactly the dates
    // it showed: its rows, the instant the clock stood at (for the current
    // date and time) and the seed of its random draws.
    struct Replay {
        QList<ItemListModel::RowId> rows;
        DateTime now;
        // The clock's own instant for "now" (else `now` as a file time).
        std::optional<struct timespec> instant;
        quint64 seed = 0;
    };
    // The preview of a run: the rows a run would take now (those selected in
    // `selection` for a selected-only run), gone through as Run does but as a
    // dry run, so nothing on the disk changes, with the clock standing at
    // replay.now and the random draws from replay.seed. Each item is added to
    // `preview` as the walk reaches it; the walk yields as a run does and
    // Stop() ends it. replay.rows receives the rows. False when a run or a
    // preview is going on, or the settings give no dates.
    bool Preview(bool selectedOnly, const QItemSelectionModel *selection, Replay &replay, TouchPreview &preview);
    bool IsPreviewing() const { return m_previewing; }
    // The next Run goes through the replay's rows that are still listed, with
    // its instant and its draws; the clock and the random source are put
    // back when that run ends.
    void SetReplay(std::optional<Replay> replay) { m_replay = std::move(replay); }

    // Asks the running run (or preview) to stop at its next yield; nothing when none runs.
    void Stop();
    bool IsRunning() const { return m_running; }

    TouchEngine &Engine() { return m_engine; }

    // The text shown while a run works.
    static QString ProgressText();

private:
    // Reads the settings into the engine; false, with m_sourceProblem set,
    // when the way the dates are chosen cannot give any.
    bool readSettings();
    std::unique_ptr<ItemDates> m_itemDates;
    QString m_sourceProblem;

    ItemListModel &m_model;
    TouchEngine m_engine;
    bool m_remove = false;
    bool m_running = false;
    bool m_previewing = false;
    bool m_aborted = false;
    std::optional<Replay> m_replay;
};
