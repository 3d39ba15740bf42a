#pragma once

#include "platform/CreationDate.h"
#include "platform/UniqueFd.h"
#include "touch/RunSummary.h"
#include "touch/TouchOutcome.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// The writer of one touch run's journal: before an item's times change,
// what it had is handed to the kernel, so the run can be taken back after
// Stop, a crash or a restart (RunRestore reads it back).
//
// Items are found again by name relative to their folder: entering and
// leaving a folder are records of their own, so no path is ever longer than
// one name. The file format is in JournalFormat.h, where the files live in
// JournalFolder.h.
class RunJournal
{
public:
    using State = RunState;
    using Summary = RunSummary;
    using RestoreResult = ::RestoreResult;

    RunJournal() = default;
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    // Creates the run's journal file in the journals' folder. 0 or errno.
    [[nodiscard]] int Create();
    QByteArray Path() const { return m_path; }

    // Records; each returns 0 or the errno value of the failed write. After a
    // failure every later record fails with the same error, so a caller may
    // leave a record's result to the next one it checks.
    [[nodiscard]] int Start(const QList<QByteArray> &rows, quint32 options);
    [[nodiscard]] int Row(const QByteArray &path);
    // A folder about to be opened: `name` below the folder entered last, or
    // the row's own folder when none is.
    [[nodiscard]] int EnterFolder(const char *name, const struct stat &st);
    // The folder entered last is about to get u+rx for the walk.
    [[nodiscard]] int Widening();
    // The folder entered last is about to get `times` and, when given, a
    // new creation date in its volume's attribute.
    [[nodiscard]] int FolderTimes(const struct timespec times[2], const CreationDate::Change *creation = nullptr);
    // The folder entered last is closed (its mode back if it was widened).
    [[nodiscard]] int LeaveFolder();
    // An item about to get `times`: `name` in the open folder `dirfd`, or
    // the row's item when no folder is entered. `st` may be null. `creation`,
    // when given, is the creation date it has and gets in its volume's attribute.
    [[nodiscard]] int Item(int dirfd, const char *name, const struct stat *st, const struct timespec times[2],
             const CreationDate::Change *creation = nullptr);
    // Where the record of the item or folder written (or held) last begins,
    // for Kept().
    off_t LastItem() const { return m_lastItem; }
    // The item or folder whose record begins at `item` was given `kept` by
    // its volume (UTIME_OMIT for a time the run left alone) instead of the
    // times asked for: written after the change.
    [[nodiscard]] int Kept(off_t item, const struct timespec kept[2]);
    // An item that could not be touched, under the row given last: `inside`
    // is its path relative to the row's folder, empty for the row's item.
    // Beyond TouchOutcome::KeptFailures only counted.
    [[nodiscard]] int Failure(const QByteArray &inside, int error, TouchStep step);
    // The end of the run, handed to the disk (fdatasync) before it returns,
    // or, with SetSyncInBackground, by a thread of its own, so a window does
    // not wait for the disk.
    [[nodiscard]] int End(bool stopped);
    // Syncs every few seconds, and at the end, without waiting for them.
    void SetSyncInBackground(bool background) { m_syncInBackground = background; }

    // While held, records are gathered and handed to the kernel together by
    // Release(), in one write: whatever they describe must not change before
    // Release() returned 0.
    void Hold() { m_holding = true; }
    [[nodiscard]] int Release();

    // What RunRestore::Read() would give for this journal, kept while it is
    // written, so the run just ended is known without reading it back.
    const Summary &OwnSummary() const { return m_summary; }

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }

    // Test seam: after `records` more records, writes fail with `error`
    // (0 clears it).
    static void InjectWriteFailure(int error, qint64 records);

private:
    [[nodiscard]] int write(unsigned char type);
    // Writes an item's or a folder's times record and counts it once it is
    // in the file (or held for it).
    [[nodiscard]] int writeItem(unsigned char type);
    // Hands what was written so far to the disk on a thread of its own,
    // unless one is still at it.
    void syncInBackground();
    [[nodiscard]] int writeOut(const std::string &data);
    // Writes the volume record of `dev` the first time the run meets it.
    [[nodiscard]] int noteVolume(dev_t dev);

    UniqueFd m_fd;
    int m_error = 0;
    off_t m_size = 0;
    QByteArray m_path;
    std::string m_record;
    size_t m_depth = 0; // folders entered and not left
    qint64 m_failures = 0;
    bool m_afterItem = false; // the last record was an item's or a folder's times
    bool m_holding = false;
    std::string m_held;
    qint64 m_heldItems = 0;
    off_t m_lastItem = 0;
    Summary m_summary;
    QByteArray m_rowPath;
    std::set<dev_t> m_volumes; // those with a volume record
    dev_t m_lastVolume = 0;
    bool m_anyVolume = false;

    struct timespec m_lastSync {};
    struct SyncState;
    std::shared_ptr<SyncState> m_sync;
    bool m_syncInBackground = false;
};
