#pragma once

#include "touch/TouchOutcome.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cerrno>

// What a run's journal tells of the run, and what a restore of it did.

// Running: another run (this program or the command line) is still writing
// it; Interrupted: it has no end and nobody writes it any more;
// PartlyRestored: its last restore found items gone or could not set them,
// and a restore again gives back those that have come back since.
enum class RunState { Done, Stopped, Interrupted, Restored, PartlyRestored, Running, Unreadable };

struct RestoreResult {
    qint64 restored = 0;
    qint64 changed = 0;   // carries other times than the run gave it
    qint64 gone = 0;      // no longer there, or another item in its place
    qint64 failed = 0;    // there, but its times or mode could not be set
    qint64 modes = 0;     // folder modes put back
    bool stopped = false; // asked to stop before the end of the journal
    bool busy = false;    // the run is still going on; nothing was done

    // Whether items were left that a restore again may give back (gone for
    // now, or failed), as opposed to settled (restored, or changed since).
    bool Partial() const { return !stopped && !busy && (gone > 0 || failed > 0); }
};

// Whether a failure of the run left an item it had written down as it was:
// its dates could not be set (the engine puts back what it set of them), or,
// right after its record, its creation date could not be.
inline bool FailureLeftItemUnchanged(TouchStep step, int error, bool rightAfterItsRecord)
{
    // Gone when its dates were to be set: it may have been written down or
    // not; counted as changed, so Undo still looks at the run.
    return (step == TouchStep::SetTimes && error != ENOENT) || (step == TouchStep::SetCreation && rightAfterItsRecord);
}

struct RunSummary {
    RunState state = RunState::Unreadable;
    qint64 when = 0;          // nanoseconds since the epoch
    quint32 options = 0;
    QList<QByteArray> rows;
    qint64 items = 0;         // items with times recorded
    qint64 unchanged = 0;     // of those, items whose new times could not be set
    qint64 openFolders = 0;   // folders opened for their owner and not closed
    // Items the run could not touch: all counted, the first
    // TouchOutcome::KeptFailures kept with their path and reason.
    qint64 failureCount = 0;
    QList<TouchFailure> failures;
    // The last complete restore of the run (state Restored or PartlyRestored).
    qint64 restoredWhen = 0;  // nanoseconds since the epoch
    RestoreResult restore;

    // Items the run changed: written down and not left as they were by a failure.
    qint64 Changed() const { return items - unchanged; }
};
