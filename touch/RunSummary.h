#pragma once

#include "touch/TouchOutcome.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// What a run's journal tells of the run, and what a restore of it did.

// Running: another run (this program or the command line) is still writing
// it; Interrupted: it has no end and nobody writes it any more.
enum class RunState { Done, Stopped, Interrupted, Restored, Running, Unreadable };

struct RestoreResult {
    qint64 restored = 0;
    qint64 changed = 0;   // carries other times than the run gave it
    qint64 gone = 0;      // no longer there, or another item in its place
    qint64 failed = 0;    // there, but its times or mode could not be set
    qint64 modes = 0;     // folder modes put back
    bool stopped = false; // asked to stop before the end of the journal
    bool busy = false;    // the run is still going on; nothing was done
};

struct RunSummary {
    RunState state = RunState::Unreadable;
    qint64 when = 0;          // nanoseconds since the epoch
    quint32 options = 0;
    QList<QByteArray> rows;
    qint64 items = 0;         // items with times recorded
    qint64 openFolders = 0;   // folders opened for their owner and not closed
    // Items the run could not touch: all counted, the first
    // TouchOutcome::KeptFailures kept with their path and reason.
    qint64 failureCount = 0;
    QList<TouchFailure> failures;
    // The last complete restore of the run (state Restored).
    qint64 restoredWhen = 0;  // nanoseconds since the epoch
    RestoreResult restore;
};
