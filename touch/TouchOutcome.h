#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The step at which touching an item failed.
enum class TouchStep : quint8 {
    Look,        // looking at the item: it is gone, or a folder above it cannot be searched
    Open,        // opening a folder to walk its contents
    Widen,       // opening the owner's own unreadable folder for the walk
    List,        // reading a folder's entries
    SetTimes,    // setting the dates
    RestoreMode, // putting back the mode of a folder opened for the walk
    Reach,       // finding a folder again as the same folder (moved or replaced meanwhile)
    Journal,     // writing down what the item had, in the run's journal
    SetCreation, // setting the creation date a volume keeps (NTFS, SMB)
    ReadDate,    // reading the item's own date (its contents), or working out its new date
};

// One item that could not be touched.
struct TouchFailure {
    QString row;    // the path of the row's item
    QString inside; // the item's path relative to the row's folder; empty for the row's item itself
    int error = 0;  // the errno value
    TouchStep step = TouchStep::Look;
    QString reason; // said instead of the errno value's text where there is more to say ("the file is damaged: ...")
};

// One item left exactly as it was because its date source had no date for it
// (a photo without Exif, a name without a date).
struct TouchSkip {
    QString row;
    QString inside;
    QString reason; // "no date in the file"
};

// What a touch run did. Failures are counted without limit; the first
// KeptFailures of them are kept with their path and reason. A row whose item
// is missing is among them, failed at the step Look.
struct TouchOutcome {
    static constexpr qsizetype KeptFailures = 4096;

    qint64 rowsTouched = 0; // rows whose item, and everything inside it, was touched
    qint64 rowsFailed = 0;  // rows with at least one item that could not be touched
    qint64 rowsMissing = 0; // rows whose item was not found
    qint64 rowsRemoved = 0; // touched rows taken out of the list
    bool stopped = false;   // Stop ended the run early
    int journalError = 0;   // the errno value that stopped the run's journal, which stopped the run

    qint64 failureCount = 0;
    QList<TouchFailure> failures;
    // Items passed over for want of a date; counted without limit, the first
    // KeptFailures kept. They do not fail their row.
    qint64 skipCount = 0;
    QList<TouchSkip> skips;

    bool KeepsMore() const { return failures.size() < KeptFailures; }
    // Counts a failure and keeps it while there is room.
    void AddFailure(TouchFailure failure)
    {
        ++failureCount;
        if (KeepsMore())
            failures.append(std::move(failure));
    }
};

inline void AddSkip(TouchOutcome &outcome, TouchSkip skip)
{
    ++outcome.skipCount;
    if (outcome.skips.size() < TouchOutcome::KeptFailures)
        outcome.skips.append(std::move(skip));
}

// A short English name of the step, for logs and messages ("set the dates").
const char *TouchStepText(TouchStep step);
