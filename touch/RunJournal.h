#pragma once

#include "platform/CreationDate.h"
#include "touch/TouchOutcome.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>
#include <ctime>
#include <functional>
#include <memory>

// The journal of one touch run: before an item's times change, what it had
// is handed to the kernel, so the run can be taken back after Stop, a crash
// or a restart.
//
// One file per run in Brackenfold/Stampwright/ of the user's state folder,
// private to the user. The file is a row of records, each with a header
// (checksum, length, type); a torn last record fails its checksum and is
// ignored with everything after it. Items are found again by name relative
// to their folder: entering and leaving a folder are records of their own,
// so no path is ever longer than one name.
class RunJournal
{
public:
    // Running: another run (this program or the command line) is still
    // writing it; Interrupted: it has no end and nobody writes it any more.
    enum class State { Done, Stopped, Interrupted, Restored, Running, Unreadable };

    struct RestoreResult {
        qint64 restored = 0;
        qint64 changed = 0;   // carries other times than the run gave it
        qint64 gone = 0;      // no longer there, or another item in its place
        qint64 failed = 0;    // there, but its times or mode could not be set
        qint64 modes = 0;     // folder modes put back
        bool stopped = false; // asked to stop before the end of the journal
        bool busy = false;    // the run is still going on; nothing was done
    };

    struct Summary {
        State state = State::Unreadable;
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

    static constexpr int KeptRuns = 100;
    static constexpr qint64 KeptBytes = 500LL * 1024 * 1024;

    RunJournal() = default;
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    // The journals' folder: $XDG_STATE_HOME (else ~/.local/state)/Brackenfold/Stampwright.
    static QByteArray Folder();
    // The journal files, oldest first.
    static QList<QByteArray> Journals();

    // Makes the folder if needed (0700, ours), drops the oldest journals
    // beyond the limits and creates a new journal file (0600). 0 or errno.
    int Create();
    QByteArray Path() const { return m_path; }

    // Records; each returns 0 or the errno value of the failed write. After a
    // failure every later record fails with the same error.
    int Start(const QList<QByteArray> &rows, quint32 options);
    int Row(const QByteArray &path);
    // A folder about to be opened: `name` below the folder entered last, or
    // the row's own folder when none is.
    int EnterFolder(const char *name, const struct stat &st);
    // The folder entered last is about to get u+rx for the walk.
    int Widening();
    // The folder entered last is about to get `times` and, when given, a
    // new creation date in its volume's attribute.
    int FolderTimes(const struct timespec times[2], const CreationDate::Change *creation = nullptr);
    // The folder entered last is closed (its mode back if it was widened).
    int LeaveFolder();
    // An item about to get `times`: `name` in the open folder `dirfd`, or
    // the row's item when no folder is entered. `st` may be null. `creation`,
    // when given, is the creation date it has and gets in its volume's attribute.
    int Item(int dirfd, const char *name, const struct stat *st, const struct timespec times[2],
             const CreationDate::Change *creation = nullptr);
    // An item that could not be touched, under the row given last: `inside`
    // is its path relative to the row's folder, empty for the row's item.
    // Beyond TouchOutcome::KeptFailures only counted.
    int Failure(const QByteArray &inside, int error, TouchStep step);
    // The end of the run, handed to the disk (fdatasync) before it returns,
    // or, with SetSyncInBackground, by a thread of its own, so a window does
    // not wait for the disk.
    int End(bool stopped);
    // Syncs every few seconds, and at the end, without waiting for them.
    void SetSyncInBackground(bool background) { m_syncInBackground = background; }

    // While held, records are gathered and handed to the kernel together by
    // Release(), in one write: whatever they describe must not change before
    // Release() returned 0.
    void Hold() { m_holding = true; }
    int Release();

    // What Read() would give for this journal, kept while it is written, so
    // the run just ended is known without reading it back.
    const Summary &OwnSummary() const { return m_summary; }

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }

    // Reads a journal without changing anything.
    static Summary Read(const QByteArray &path);
    // Gives every item of the run the times it had (a creation date kept in
    // the volume's attribute too), where it is still the same item carrying
    // the times the run gave it, and puts back the mode
    // of any folder left opened. `keepGoing`, when given, is asked before
    // each item; false stops the restore there (result.stopped). A complete
    // restore is written at the end of the journal (state Restored); a
    // stopped one can be run again: what it gave back is left as it is.
    // `syncInBackground`: the record of the restore goes to the disk on a
    // thread of its own, as with SetSyncInBackground.
    static RestoreResult Restore(const QByteArray &path, const std::function<bool()> &keepGoing = {},
                                 bool syncInBackground = false);
    // At start-up: every run without an end gets the modes of the folders it
    // opened and did not close back. Returns the modes put back.
    static qint64 RecoverModes();

    // Test seam: after `records` more records, writes fail with `error`
    // (0 clears it).
    static void InjectWriteFailure(int error, qint64 records);

private:
    int write(unsigned char type);
    // Hands what was written so far to the disk on a thread of its own,
    // unless one is still at it.
    void syncInBackground();
    int writeOut(const std::string &data);
    void prune(int dirfd);

    int m_fd = -1;
    int m_error = 0;
    off_t m_size = 0;
    QByteArray m_path;
    std::string m_record;
    size_t m_depth = 0; // folders entered and not left
    qint64 m_failures = 0;
    bool m_holding = false;
    std::string m_held;
    qint64 m_heldItems = 0;
    Summary m_summary;
    QByteArray m_rowPath;
    // Writes an item's or a folder's times record and counts it once it is
    // in the file (or held for it).
    int writeItem(unsigned char type);

    struct timespec m_lastSync {};
    struct SyncState;
    std::shared_ptr<SyncState> m_sync;
    bool m_syncInBackground = false;
};
