#pragma once

#include "touch/RunHistory.h"
#include "touch/RunJournal.h"
#include "touch/RunLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the window says of the runs in the history: texts, the restore
// question and its answer.
class RunHistoryTexts
{
    Q_DECLARE_TR_FUNCTIONS(RunHistory)

public:
    static QString StateText(RunJournal::State state);
    static QString DatesText(quint32 options);
    static QString RowsText(const QList<QByteArray> &rows);
    static QString WhenText(qint64 nanoseconds);
    static QString FailureText(const TouchFailure &failure);
    // What failed, as one phrase: "could not set the dates".
    static QString StepFailedText(TouchStep step);
    static QString RestoreQuestion(qint64 items);
    static QString RestoreResultText(const RunJournal::RestoreResult &result);
    static QString LimitsText();
    // Why a run (`restore` false) or a restore did not start: another is
    // going on, in `holder`.
    static QString BusyElsewhereText(const RunLock::Holder &holder, bool restore);
};

// The name the window signs the run lock with.
inline constexpr char WindowProgramName[] = "stampwright";

// Asks (in the question dialog) whether the run's items are to get their
// dates back, restores them and tells the result in a notice. `progress` is
// called with the items gone through, at the pace of the repaints. Nothing
// when nothing was done (the answer was No, or a run or a restore is at work).
std::optional<RunJournal::RestoreResult> AskAndRestore(RunHistory &history, const QByteArray &path,
                                                       const RunJournal::Summary &summary,
                                                       const std::function<void(qint64)> &progress = {});
