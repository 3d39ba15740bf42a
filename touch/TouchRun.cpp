#include "touch/TouchRun.h"

#include "calendar/DateText.h"
#include "platform/EventLoopYield.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"
#include "settings/Settings.h"
#include "settings/TouchOptions.h"
#include "touch/JournaledRun.h"
#include "touch/RunRestore.h"
#include "touch/TouchPreview.h"
#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "touch/RunOptions.h"
#include "dates/ItemSources.h"
#include "dates/Shift.h"
#include "dates/Zone.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>

#include <sys/stat.h>
#include <cstring>
#include <utility>

using Settings::Key;

namespace {

bool anyRowSelected(const QItemSelectionModel *selection)
{
    if (!selection)
        return false;
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange &range : ranges) {
        if (range.left() == 0 && range.height() > 0)
            return true;
    }
    return false;
}

// The clock standing at one instant and seeded draws, for as long as it
// lives; then whatever was set before is put back.
class FixedDraws
{
public:
    FixedDraws(const DateTime &now, const std::optional<struct timespec> &instant, quint64 seed)
        : m_now(Clock::NowFunction())
        , m_instant(Clock::InstantFunction())
        , m_draw(RandomSource::DrawFunction())
    {
        Clock::SetNowFunction([now] { return now; });
        // "Now" as the instant itself: its wall-clock parts would be an hour
        // early in the repeated hour when summer time ends.
        if (instant)
            Clock::SetInstantFunction([t = *instant] { return t; });
        RandomSource::SetDrawFunction(RandomSource::Seeded(seed));
    }
    ~FixedDraws()
    {
        Clock::SetNowFunction(m_now);
        Clock::SetInstantFunction(m_instant);
        RandomSource::SetDrawFunction(m_draw);
    }
    FixedDraws(const FixedDraws &) = delete;
    FixedDraws &operator=(const FixedDraws &) = delete;

private:
    std::function<DateTime()> m_now;
    std::function<struct timespec()> m_instant;
    std::function<int(int, int)> m_draw;
};

} // namespace

TouchRun::TouchRun(ItemListModel &model)
    : m_model(model)
{
}

QString TouchRun::ProgressText()
{
    return QCoreApplication::translate("TouchRun", "Touching items, please wait (or click on Stop to abort)...");
}

TouchRun::Start TouchRun::Check(bool selectedOnly, const QItemSelectionModel *selection)
{
    if (Globals::Touching)
        return Start::Busy;
    if (m_model.rowCount() == 0)
        return Start::NothingToTouch;
    // "Touch selected" with nothing selected has nothing to touch.
    if (selectedOnly && !anyRowSelected(selection))
        return Start::NothingToTouch;
    m_engine.prefCreation = Settings::ReadBool(Key::Creation);
    m_engine.prefModified = Settings::ReadBool(Key::Modified);
    if (!m_engine.prefCreation && !m_engine.prefModified)
        return Start::NoDatesChosen;
    return readSettings() ? Start::Ready : Start::NoDateSource;
}

bool TouchRun::readSettings()
{
    TouchEngine &e = m_engine;
    m_sourceProblem.clear();
    m_remove = Settings::ReadBool(Key::Remove);
    e.prefWhat = Settings::WhatFromStored(Settings::ReadInt(Key::What));
    const Settings::How how = Settings::HowFromStored(Settings::ReadInt(Key::How));
    e.prefCurrent = how == Settings::How::Current;
    e.prefSpecific = how == Settings::How::Specific;
    e.prefSpecificDate = Globals::DBDateTimeStrToDate(Settings::ReadText(Key::Date), Settings::ReadText(Key::Time));
    const Settings::RandomHow randomHow = Settings::RandomHowFromStored(Settings::ReadInt(Key::RandomHow));
    // Read whatever How says, as the dialog keeps it; the ways below come first.
    e.prefAnyWay = randomHow == Settings::RandomHow::AnyWay;
    e.prefForward = randomHow == Settings::RandomHow::Forward;
    e.prefBackward = randomHow == Settings::RandomHow::Backward;

    // The ways that take the dates from each item, or from one other item.
    e.prefShift = how == Settings::How::Shift;
    e.prefFixed = false;
    e.prefItemDates = nullptr;
    e.prefItemDatesFromName = how == Settings::How::FromName;
    e.prefFolders = Settings::FolderDatesFromStored(Settings::ReadInt(Key::FolderDates));
    m_itemDates.reset();
    auto problem = [this](const QString &text) {
        m_sourceProblem = text;
        return false;
    };
    if (e.prefShift) {
        const Dates::ShiftChoice shift = Dates::ParseShift(Settings::ReadText(Key::ShiftBy));
        if (!shift.error.isEmpty())
            return problem(shift.error);
        e.prefShiftBy = shift.nanoseconds;
        e.prefShiftText = Dates::ShiftText(shift.nanoseconds);
    } else if (how == Settings::How::SameAs) {
        // The other item's own dates, read through a link as touch -r does.
        const QString reference = Settings::ReadText(Key::Reference);
        struct stat st {};
        if (reference.isEmpty())
            return problem(QCoreApplication::translate("TouchRun", "Choose in Preferences the item whose dates the items get."));
        if (::stat(QFile::encodeName(reference).constData(), &st) != 0)
            return problem(QCoreApplication::translate("TouchRun", "The item whose dates the items get cannot be found: %1")
                                   .arg(reference));
        e.prefFixed = true;
        e.prefFixedTimes[0] = st.st_atim;
        e.prefFixedTimes[1] = st.st_mtim;
    } else if (how == Settings::How::FromContents || how == Settings::How::FromName) {
        const Dates::ZoneChoice zone = Dates::ParseZone(Settings::ReadText(Key::Zone));
        if (!zone.error.isEmpty())
            return problem(zone.error);
        m_itemDates = how == Settings::How::FromName ? Dates::NameSource(zone.zone) : Dates::ContentSource(zone.zone);
        e.prefItemDates = m_itemDates.get();
    }
    return true;
}

void TouchRun::Stop()
{
    if (!m_running)
        return;
    m_aborted = true;
    Globals::Aborted = true;
}

TouchOutcome TouchRun::Run(bool selectedOnly, const QItemSelectionModel *selection, TouchRunView *view,
                           JournaledRun *journaled)
{
    TouchOutcome outcome;
    // A replay serves the one run that follows it.
    const std::optional<Replay> replay = std::exchange(m_replay, std::nullopt);
    if (Globals::Touching || m_running)
        return outcome;
    // Folders a run that died left opened get their modes back first.
    RunRestore::RecoverPutOff();
    std::optional<FixedDraws> fixed;
    if (replay)
        fixed.emplace(replay->now, replay->instant, replay->seed);

    m_running = true;
    m_aborted = false;
    Globals::Aborted = false;
    Globals::Touching = true;
    // The flags and the engine's hooks are put back however the run ends.
    struct Finish {
        TouchRun &run;
        bool done = false;
        ~Finish() { now(); }
        void now()
        {
            if (std::exchange(done, true))
                return;
            run.m_engine.ReleaseRowFolder();
            run.m_engine.SetFailureLog(nullptr);
            // The reader processes end with the run.
            run.m_engine.prefItemDates = nullptr;
            run.m_itemDates.reset();
            run.m_engine.SetStopCondition({});
            run.m_running = false;
            run.m_aborted = false;
            Globals::Touching = false;
            Globals::Aborted = false;
        }
    } finish {*this};

    if (!readSettings()) {
        // Check() said so already; the settings changed since.
        finish.now();
        return outcome;
    }
    m_engine.SetStopCondition([this] { return m_aborted; });
    m_engine.SetFailureLog(&outcome);
    m_engine.ForgetVolumes();
    if (view)
        view->RunStarted(ProgressText());

    // Rows cannot be added or removed while Touching is set, but they can be
    // sorted or dragged during any yield: each is found again by its identity.
    QList<ItemListModel::RowId> ids;
    if (replay) {
        // Exactly the rows the preview went through, in its order.
        ids = replay->rows;
    } else {
        ids.reserve(m_model.rowCount());
        for (int r = 0; r < m_model.rowCount(); ++r)
            ids.append(m_model.IdOfRow(r));
    }
    auto chosen = [&](int r) {
        return replay || !selectedOnly || (selection && selection->isRowSelected(r, QModelIndex()));
    };

    if (journaled) {
        // What the run is about to do, before it changes anything.
        QList<QByteArray> paths;
        int r = -1;
        for (const ItemListModel::RowId id : std::as_const(ids)) {
            r = m_model.RowOfId(id, r + 1);
            if (r >= 0 && chosen(r))
                paths.append(QFile::encodeName(m_model.PathOfRow(r)));
        }
        if (const int error = journaled->Start(paths)) {
            outcome.journalError = error;
            outcome.stopped = true;
            finish.now();
            if (view)
                view->RunEnded();
            return outcome;
        }
    }

    QList<ItemListModel::RowId> marked;
    int row = -1;
    for (const ItemListModel::RowId id : std::as_const(ids)) {
        row = m_model.RowOfId(id, row + 1);
        if (row >= 0 && chosen(row)) {
            if (view)
                view->ScrollToRow(row);
            const TouchEngine::RowResult result = m_engine.TouchPath(m_model.PathOfRow(row));
            // The walk yields: the row may stand elsewhere now.
            row = m_model.RowOfId(id, row);
            switch (result) {
            case TouchEngine::RowResult::Touched:
                ++outcome.rowsTouched;
                break;
            case TouchEngine::RowResult::Failed:
                ++outcome.rowsFailed;
                break;
            case TouchEngine::RowResult::Missing:
                ++outcome.rowsMissing;
                break;
            }
            if (row >= 0 && result == TouchEngine::RowResult::Touched && m_remove && !m_aborted) {
                m_model.SetMarker(row);
                marked.append(id);
            }
            if (row >= 0 && view)
                view->RowDone(row);
        }
        YieldToEventLoop();
        if (m_aborted || (journaled && journaled->Failed()))
            break;
    }
    outcome.stopped = m_aborted;
    if (journaled) {
        outcome.journalError = journaled->End(m_aborted);
        outcome.stopped = outcome.stopped || outcome.journalError != 0;
    }

    // Rows touched before a Stop leave the list too; the rest keep their
    // name and location, and no row is left showing the marker.
    if (m_remove && !marked.isEmpty()) {
        QList<int> rows;
        rows.reserve(marked.size());
        for (const ItemListModel::RowId id : std::as_const(marked)) {
            const int r = m_model.RowOfId(id);
            if (r >= 0 && m_model.IsMarked(r))
                rows.append(r);
        }
        outcome.rowsRemoved = rows.size();
        m_model.RemoveRows(rows);
    }

    finish.now();
    if (view)
        view->RunEnded();
    return outcome;
}

bool TouchRun::Preview(bool selectedOnly, const QItemSelectionModel *selection, Replay &replay, TouchPreview &preview)
{
    if (Globals::Touching || m_running)
        return false;
    replay.rows.clear();
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (!selectedOnly || (selection && selection->isRowSelected(r, QModelIndex())))
            replay.rows.append(m_model.IdOfRow(r));
    }

    m_running = true;
    m_previewing = true;
    m_aborted = false;
    // The engine is put back to a real run's state however the preview ends.
    struct Finish {
        TouchRun &run;
        ~Finish()
        {
            TouchEngine &e = run.m_engine;
            e.dryRun = false;
            e.SetItemHook({});
            e.SetSkipHook({});
            e.SetFailureHook({});
            e.SetStopCondition({});
            e.ReleaseRowFolder();
            e.prefItemDates = nullptr;
            run.m_itemDates.reset();
            run.m_running = false;
            run.m_previewing = false;
            run.m_aborted = false;
            // Stop() raised the flag every walk reads.
            Globals::Aborted = false;
        }
    } finish {*this};
    const FixedDraws fixed(replay.now, replay.instant, replay.seed);

    m_engine.prefCreation = Settings::ReadBool(Key::Creation);
    m_engine.prefModified = Settings::ReadBool(Key::Modified);
    if (!readSettings())
        return false;
    // The dates that come from no item are named by a word.
    QString plain;
    if (m_engine.prefCurrent)
        plain = QCoreApplication::translate("TouchRun", "now");
    else if (m_engine.prefSpecific)
        plain = QCoreApplication::translate("TouchRun", "date");
    else if (m_engine.prefFixed)
        plain = QCoreApplication::translate("TouchRun", "same as %1")
                    .arg(QFileInfo(Settings::ReadText(Key::Reference)).fileName());
    else
        plain = QCoreApplication::translate("TouchRun", "random");
    preview.SetPlainSource(plain);

    TouchEngine &e = m_engine;
    e.dryRun = true;
    e.SetStopCondition([this] { return m_aborted; });
    e.ForgetVolumes();
    e.SetItemHook([&](const QByteArray &inside, const struct stat &before, const struct timespec times[2],
                      const CreationDate::Change *creation) {
        preview.AddDated(inside, before, times, creation, e.LastSource());
    });
    e.SetSkipHook([&](const QByteArray &inside, const QString &reason) { preview.AddSkipped(inside, reason); });
    e.SetFailureHook([&](const QByteArray &inside, int error, TouchStep, const QString &reason) {
        preview.AddFailed(inside, reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : reason);
    });

    int row = -1;
    for (const ItemListModel::RowId id : std::as_const(replay.rows)) {
        row = m_model.RowOfId(id, row + 1);
        if (row >= 0) {
            const QString path = m_model.PathOfRow(row);
            preview.StartRow(path);
            // What fails, a missing item included, comes through the failure hook.
            e.TouchPath(path);
        }
        YieldToEventLoop();
        if (m_aborted)
            break;
    }
    return true;
}
