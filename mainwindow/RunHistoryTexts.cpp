/*
 * Builds the translated texts the window shows for journaled touch runs, and runs the ask, lock,
 * restore and notify steps that undo one run. AskAndRestore stops before asking when a run or
 * restore is already under way in this process. Otherwise it asks the RestoreQuestion and takes
 * the run lock without waiting. It then reports either BusyElsewhereText or RestoreResultText. The
 * other functions only map journal states, option bits, row paths, timestamps and failures to
 * phrases, with FailureText reusing StepFailedText.
 */
#include "mainwindow/RunHistoryTexts.h"

#include "dialogs/MessageDialogs.h"
#include "mainwindow/GuiYield.h"
#include "settings/Globals.h"
#include "touch/JournalFolder.h"
#include "touch/RunOptions.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <limits>

std::optional<RunJournal::RestoreResult> AskAndRestore(RunHistory &history, const QByteArray &path,
                                                       const RunJournal::Summary &summary,
                                                       const std::function<void(qint64)> &progress)
{
    // Checked before the question, so the user is never asked about a restore that this process
    // could not start while a touch run (Globals::Touching) or another restore is at work.
    if (Globals::Touching || history.IsRestoring())
        return std::nullopt;
    if (!Globals::AskUser(RunHistoryTexts::RestoreQuestion(summary.items)))
        return std::nullopt;
    // One run or restore at a time, whichever program starts it: the lock
    // is held to the restore's end. (Never waited for: the window stays live.)
    RunLock lock;
    RunLock::Holder holder;
    // EWOULDBLOCK means someone else has the lock, and `holder`, as filled in by Take, names them
    // in the notice.
    if (lock.Take(WindowProgramName, &holder) == EWOULDBLOCK) {
        Globals::NotifyUser(RunHistoryTexts::BusyElsewhereText(holder, true), true);
        return std::nullopt;
    }
    // Shown right before each turn of the event loop, not for every item.
    qint64 done = 0;
    if (progress) {
        progress(0);
        // The hook reads `done` by reference, so it is cleared again below before this frame ends.
        // The restore's own callback only stores the count, and the hook decides when it is shown.
        SetBeforeEventsHook([&] { progress(done); });
    }
    // The callback keeps only the latest count of items gone through, e.g. 250 after the 250th
    // item, which the hook and the final progress call then show.
    const RunJournal::RestoreResult result = history.Restore(path, [&done](qint64 n) { done = n; });
    if (progress) {
        SetBeforeEventsHook({});
        progress(done);
    }
    // Done: another run may start while the notice waits.
    lock.Release();
    // A partial or busy result makes the notice the flagged kind. Unlike the early exits, a busy
    // result is still returned, so the caller can tell "refused by the history" from "never
    // started".
    Globals::NotifyUser(RunHistoryTexts::RestoreResultText(result), result.Partial() || result.busy);
    return result;
}

QString RunHistoryTexts::StateText(RunJournal::State state)
{
    using State = RunJournal::State;
    switch (state) {
    case State::Done: return tr("Done");
    case State::Stopped: return tr("Stopped");
    case State::Interrupted: return tr("Interrupted");
    case State::Restored: return tr("Restored");
    case State::PartlyRestored: return tr("Partly restored");
    case State::Running: return tr("Running");
    // Unreadable, and any value outside the listed enumerators, leaves the switch and gets
    // "Unreadable" below.
    case State::Unreadable: break;
    }
    return tr("Unreadable");
}

QString RunHistoryTexts::DatesText(quint32 options)
{
    using namespace RunOptions;
    const bool creation = options & Creation;
    const bool modified = options & Modified;
    // Both bits give "Creation and modification", and neither gives "No dates".
    const QString which = creation && modified ? tr("Creation and modification")
                        : creation             ? tr("Creation")
                        : modified             ? tr("Modification")
                                               : tr("No dates");
    // The source bits are tested in this order, so the first set one wins, e.g. Shift together
    // with Current reads "each item's own dates, shifted". With none of them set, the text is
    // "random time of day".
    const QString how = options & FromContents   ? tr("from each file's contents")
                      : options & FromName       ? tr("from each item's name")
                      : options & Shift          ? tr("each item's own dates, shifted")
                      : options & Fixed          ? tr("the dates of another item or an instant")
                      : options & Current        ? tr("current date/time")
                      : options & Specific       ? tr("a specific date/time")
                      : options & RandomAnyWay   ? tr("random, between 1970 and 2040")
                      : options & RandomForward  ? tr("random, forward to 2040")
                      : options & RandomBackward ? tr("random, backward to 1970")
                                                 : tr("random time of day");
    // E.g. Modified with FromName gives "Modification: from each item's name".
    QString text = tr("%1: %2").arg(which, how);
    // Each further clause is added through one pattern, so a language
    // chooses its own separator.
    const auto add = [&text](const QString &clause) { text = tr("%1, %2", "a run's description, then one more clause").arg(text, clause); };
    switch (WhatOf(options)) {
    case Settings::What::JustFiles: add(tr("files only")); break;
    case Settings::What::JustFolders: add(tr("folders only")); break;
    case Settings::What::FilesAndFolders: break;
    }
    if (options & FolderAlone)
        add(tr("folders without their contents"));
    // The folder-date rule is named only for dates taken from contents or names. It is not named
    // for the other sources, even when the bits are set.
    if (options & (FromContents | FromName)) {
        switch (FoldersOf(options)) {
        case Settings::FolderDates::Newest: add(tr("folders get the newest date inside")); break;
        case Settings::FolderDates::Oldest: add(tr("folders get the oldest date inside")); break;
        case Settings::FolderDates::Keep: break;
        }
    }
    return text;
}

QString RunHistoryTexts::RowsText(const QList<QByteArray> &rows)
{
    // Only the first three rows are named, and the rest are counted.
    constexpr qsizetype Shown = 3;
    QStringList names;
    for (qsizetype i = 0; i < rows.size() && i < Shown; ++i) {
        QByteArray path = rows[i];
        // Trailing slashes go, so "/x/photos/" yields "photos". The size check keeps the root "/"
        // from being chopped to nothing.
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf('/');
        // A path with no slash, or "/" itself, is shown whole. E.g. rows "/x/photos/", "/y/a.txt",
        // "z", "/w" give "photos, a.txt, z and 1 more".
        names.append(QFile::decodeName(path.size() > 1 && slash >= 0 ? path.mid(slash + 1) : path));
    }
    const QString text = names.join(QStringLiteral(", "));
    if (rows.size() > Shown)
        return tr("%1 and %n more", "the first rows' names, then how many more", int(rows.size() - Shown)).arg(text);
    return text;
}

QString RunHistoryTexts::WhenText(qint64 nanoseconds)
{
    // Journal times are nanoseconds since the epoch. Dividing by 1,000,000 truncates to
    // milliseconds, e.g. 1,500,000,999 ns becomes 1500 ms, shown in the locale's short format.
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000), QLocale::ShortFormat);
}

QString RunHistoryTexts::FailureText(const TouchFailure &failure)
{
    // The row and the path inside it are joined with exactly one slash: row "/a/" or "/a" with
    // inside "b/c" both give "/a/b/c". The reason comes from strerror of the stored error number,
    // decoded as local 8-bit text.
    QString path = failure.row;
    if (!failure.inside.isEmpty()) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += failure.inside;
    }
    return tr("%1: %2 (%3)", "path: reason (the step that failed)")
        .arg(path, QString::fromLocal8Bit(std::strerror(failure.error)), StepFailedText(failure.step));
}

QString RunHistoryTexts::StepFailedText(TouchStep step)
{
    // The window's own wording of TouchStepText, one whole phrase per step.
    switch (step) {
    case TouchStep::Look: return tr("could not look at the item");
    case TouchStep::Open: return tr("could not open the folder");
    case TouchStep::Widen: return tr("could not open the folder for its owner");
    case TouchStep::List: return tr("could not read the folder");
    case TouchStep::SetTimes: return tr("could not set the dates");
    case TouchStep::RestoreMode: return tr("could not restore the folder's permissions");
    case TouchStep::Reach: return tr("could not find the folder again");
    case TouchStep::Journal: return tr("could not write the run's journal");
    case TouchStep::SetCreation: return tr("could not set the creation date");
    case TouchStep::ReadDate: return tr("could not find the item's date");
    }
    return tr("could not touch the item");
}

QString RunHistoryTexts::RestoreQuestion(qint64 items)
{
    // English says "1 item" apart; other languages take every count from the plural forms.
    return items == 1 ? tr("1 item will get back the dates it had before the run. Restore its dates?")
                      : tr("%1 items will get back the dates they had before the run. Restore their dates?", nullptr,
                           int(qMin<qint64>(items, std::numeric_limits<int>::max())))
                            .arg(items);
}

QString RunHistoryTexts::RestoreResultText(const RunJournal::RestoreResult &result)
{
    // Busy comes first: nothing was restored, so no counts are shown.
    if (result.busy)
        return tr("The run is still going on, or its dates are being restored already: nothing was restored.");
    // The failed count appears only when non-zero, e.g. 5 restored, 1 changed, 0 gone, 0 failed
    // gives "5 restored, 1 changed since, 0 gone".
    QString text = result.failed > 0
        ? tr("%1 restored, %2 changed since, %3 gone, %4 failed")
              .arg(result.restored).arg(result.changed).arg(result.gone).arg(result.failed)
        : tr("%1 restored, %2 changed since, %3 gone").arg(result.restored).arg(result.changed).arg(result.gone);
    // A stopped restore is described as stopped even when it is also partial.
    if (result.stopped)
        text = tr("Stopped: %1. Restoring the run again gives back the rest.").arg(text);
    else if (result.Partial())
        text = tr("Partly restored: %1. Items that were not there or could not be changed (a volume not "
                  "connected, or read-only) get their dates back when the run is undone again.")
                   .arg(text);
    return text;
}

QString RunHistoryTexts::LimitsText()
{
    // Integer division rounds the byte limit down to whole MB.
    return tr("The history keeps the last %1 runs and at most %2 MB; the oldest runs go first.")
        .arg(JournalFolder::KeptRuns)
        .arg(JournalFolder::KeptBytes / (1024 * 1024));
}

QString RunHistoryTexts::BusyElsewhereText(const RunLock::Holder &holder, bool restore)
{
    // The program by its name, or by its process alone when the lock did not say.
    const QString who = holder.pid <= 0 ? tr("another program")
                      : holder.program.isEmpty()
                          ? tr("process %1").arg(holder.pid)
                          : tr("%1, process %2", "a program's name and its process id")
                                .arg(QString::fromLocal8Bit(holder.program))
                                .arg(holder.pid);
    return restore ? tr("Nothing was restored: another touch run or restore is going on (%1). Try again once it "
                        "has ended.")
                         .arg(who)
                   : tr("Nothing was touched: another touch run or restore is going on (%1). Try again once it "
                        "has ended.")
                         .arg(who);
}
