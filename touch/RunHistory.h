#pragma once

#include "touch/RunJournal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

// The run journals as a window sees them: their summaries, read once and
// kept while the file stays as it is, and the restore of a run (the texts
// and questions about them are the window's own: RunHistoryTexts).
//
// Reading a journal walks the whole file, which for a run over a large tree
// takes a while: summaries are read on a worker thread, newest asked first,
// and announced with SummaryRead. A restore runs on the calling thread as
// the touch run does, yielding to the event loop at its time-sliced pace;
// Touching is set meanwhile, so no run, no second restore and no quitting
// come in between.
class RunHistory : public QObject
{
    Q_OBJECT

public:
    explicit RunHistory(QObject *parent = nullptr);
    ~RunHistory() override;

    // The journals, newest first.
    static QList<QByteArray> Runs();

    // The summary of the journal when it has been read and the file has not
    // changed since; null otherwise, and a read is queued (SummaryRead
    // follows). While the start's recovery is put off, null and no read
    // (RunRestore::PutOffRecovery).
    const RunJournal::Summary *Summary(const QByteArray &path);
    // The summary read now, on this thread (after the start's recovery).
    const RunJournal::Summary &ReadNow(const QByteArray &path);
    // Takes the summary a journal kept of itself while it was written (the
    // run just ended), instead of reading it back.
    void Put(const QByteArray &path, const RunJournal::Summary &summary);
    // Forgets the summaries of runs another program was still doing, so
    // they are read again (that program may have died since).
    void ForgetRunning();

    // Whether a restore of the run can give any item its dates back.
    static bool CanRestore(const RunJournal::Summary &summary);

    // The run Undo takes back (RunRestore::UndoTarget) from the summaries
    // known; `readNow` reads those not known yet on this thread, else the
    // answer is empty until they are read (SummaryRead).
    QByteArray UndoTarget(bool readNow);

    // Gives the run's items their dates back, on this thread, yielding to
    // the event loop before each item so the window repaints and Stop lands;
    // Touching is set meanwhile. `progress` is told the items gone through.
    // Busy, and nothing done, while a run or another restore is at work.
    RunJournal::RestoreResult Restore(const QByteArray &path, const std::function<void(qint64)> &progress = {});
    // Asks a running restore to stop before its next item.
    void StopRestore() { m_stopRestore = true; }
    bool IsRestoring() const { return m_restoring; }

Q_SIGNALS:
    void SummaryRead(const QByteArray &path);
    // A restore starts or ends (Touching changes).
    void RestoreStarted();
    void RestoreEnded();
    // Runs were added or restored: what was shown of them may be out of date.
    void Changed();

public Q_SLOTS:
    void NotifyChanged() { Q_EMIT Changed(); }

private:
    struct FileKey {
        qint64 size = -1;
        qint64 mtime = 0;
        bool operator==(const FileKey &) const = default;
    };
    struct Entry {
        FileKey key;
        RunJournal::Summary summary;
    };
    static FileKey keyOf(const QByteArray &path);
    void readQueued();
    void store(const QByteArray &path, FileKey key, RunJournal::Summary summary);

    QHash<QByteArray, Entry> m_cache;
    QThreadPool m_pool;
    // Shared with the worker.
    QMutex m_mutex;
    QList<QByteArray> m_queue;
    QList<QByteArray> m_pending; // queued or being read
    bool m_working = false;
    bool m_quitting = false;

    bool m_restoring = false;
    bool m_stopRestore = false;
};
