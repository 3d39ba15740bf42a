#pragma once

#include "touch/RunSummary.h"

#include <QByteArray>

#include <functional>

// Reading run journals back: what a run did, giving its items their times
// back, and the start-up recovery of folders a dead run left opened.
namespace RunRestore {

// Reads a journal without changing anything.
RunSummary Read(const QByteArray &path);

// Gives every item of the run the times it had (a creation date kept in the
// volume's attribute too), where it is still the same item carrying the
// times the run gave it, and puts back the mode of any folder left opened.
// `keepGoing`, when given, is asked before each item; false stops the
// restore there (result.stopped). A complete restore is written at the end
// of the journal (state Restored, or PartlyRestored when items were gone or
// failed); a stopped or partial one can be run again: what it gave back is
// left as it is and not counted again. A folder the restore opens for itself
// is written down before, so that RecoverModes() puts it back after a kill. `syncInBackground`: the record of the restore
// goes to the disk on a thread of its own, so a window does not wait for it.
RestoreResult Restore(const QByteArray &path, const std::function<bool()> &keepGoing = {},
                      bool syncInBackground = false);

// Whether Undo takes the run back: it changed items (not only wrote them
// down and failed) and is not restored yet, or only partly (items gone or
// failed at its last restore); a run still going on included, whose restore
// is refused while it runs.
bool Undoable(const RunSummary &summary);

// The run Undo takes back: the newest Undoable one, so that Undo again goes
// on to the run before it, as an editor's undo does. `summaryOf` gives a
// journal's summary, or null when it is not known yet: the search then ends
// there, with `unknown` set. Empty when there is none.
QByteArray UndoTarget(const std::function<const RunSummary *(const QByteArray &path)> &summaryOf,
                      bool *unknown = nullptr);

// At start-up: every run without an end gets the modes of the folders it
// opened and did not close back, and so does every folder a restore that
// died had opened for itself. Returns the modes put back.
qint64 RecoverModes();

// The same recovery for a program that shows its window first: after
// PutOffRecovery(), the first RecoverPutOff() runs RecoverModes() and later
// ones do nothing. The program calls it once its window is up; a touch run
// (TouchRun::Run) and a restore (RunHistory::Restore) call it before they
// change anything, so neither can start before the recovery is done, and
// the run history reads no journal meanwhile (it would read one the
// recovery is changing). Returns the modes put back; 0 when nothing was
// put off. GUI thread only.
void PutOffRecovery();
bool IsRecoveryPutOff();
qint64 RecoverPutOff();

} // namespace RunRestore
