#include "touch/RunHistory.h"

#include "platform/EventLoopYield.h"
#include "settings/Globals.h"
#include "touch/RunRestore.h"
#include "touch/JournalFolder.h"

#include <QMutexLocker>

#include <algorithm>
#include <sys/stat.h>
#include <utility>

RunHistory::RunHistory(QObject *parent)
    : QObject(parent)
{
    // One reader: the work is the disk's, and the machine's other cores
    // belong to whatever the user runs besides.
    m_pool.setMaxThreadCount(1);
}

RunHistory::~RunHistory()
{
    {
        QMutexLocker lock(&m_mutex);
        m_quitting = true;
        m_queue.clear();
    }
    // The worker posts to this object: it must be done before the object goes.
    m_pool.waitForDone();
}

QList<QByteArray> RunHistory::Runs()
{
    QList<QByteArray> runs = JournalFolder::Journals();
    std::reverse(runs.begin(), runs.end());
    return runs;
}

RunHistory::FileKey RunHistory::keyOf(const QByteArray &path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

const RunJournal::Summary *RunHistory::Summary(const QByteArray &path)
{
    // Until the start's recovery has run, the journals are not read: it
    // may be changing the one read (Changed follows it).
    if (RunRestore::IsRecoveryPutOff())
        return nullptr;
    const auto it = m_cache.constFind(path);
    if (it != m_cache.cend() && it->key == keyOf(path))
        return &it->summary;
    QMutexLocker lock(&m_mutex);
    if (m_pending.contains(path))
        return nullptr;
    m_pending.append(path);
    m_queue.append(path);
    if (!m_working) {
        m_working = true;
        m_pool.start([this] { readQueued(); });
    }
    return nullptr;
}

const RunJournal::Summary &RunHistory::ReadNow(const QByteArray &path)
{
    RunRestore::RecoverPutOff();
    const FileKey key = keyOf(path);
    Entry &entry = m_cache[path];
    entry.key = key;
    entry.summary = RunRestore::Read(path);
    return entry.summary;
}

void RunHistory::Put(const QByteArray &path, const RunJournal::Summary &summary)
{
    Entry &entry = m_cache[path];
    entry.key = keyOf(path);
    entry.summary = summary;
}

void RunHistory::ForgetRunning()
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->summary.state == RunJournal::State::Running)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

void RunHistory::readQueued()
{
    for (;;) {
        QByteArray path;
        {
            QMutexLocker lock(&m_mutex);
            if (m_quitting || m_queue.isEmpty()) {
                m_working = false;
                return;
            }
            path = m_queue.takeFirst();
        }
        // The key comes first: a file that changes during the read then no
        // longer matches it, and is read again when next asked for.
        const FileKey key = keyOf(path);
        RunJournal::Summary summary = RunRestore::Read(path);
        QMetaObject::invokeMethod(
            this, [this, path, key, summary = std::move(summary)]() mutable { store(path, key, std::move(summary)); },
            Qt::QueuedConnection);
    }
}

void RunHistory::store(const QByteArray &path, FileKey key, RunJournal::Summary summary)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pending.removeOne(path);
    }
    m_cache.insert(path, Entry {key, std::move(summary)});
    Q_EMIT SummaryRead(path);
}

bool RunHistory::CanRestore(const RunJournal::Summary &summary)
{
    using State = RunJournal::State;
    const State s = summary.state;
    return (s == State::Done || s == State::Stopped || s == State::Interrupted || s == State::PartlyRestored)
        && summary.Changed() > 0;
}

RunJournal::RestoreResult RunHistory::Restore(const QByteArray &path, const std::function<void(qint64)> &progress)
{
    if (Globals::Touching || m_restoring) {
        RunJournal::RestoreResult busy;
        busy.busy = true;
        return busy;
    }
    // Folders a run that died left opened get their modes back first.
    RunRestore::RecoverPutOff();
    m_restoring = true;
    m_stopRestore = false;
    Globals::Touching = true;
    Globals::Aborted = false;
    Q_EMIT RestoreStarted();

    qint64 done = 0;
    if (progress)
        progress(0);
    const RunJournal::RestoreResult result = RunRestore::Restore(
        path,
        [&] {
            ++done;
            if (progress)
                progress(done);
            YieldToEventLoop();
            return !m_stopRestore && !Globals::Aborted;
        },
        true);

    Globals::Touching = false;
    Globals::Aborted = false;
    m_restoring = false;
    m_stopRestore = false;
    Q_EMIT RestoreEnded();
    Q_EMIT Changed();
    return result;
}

QByteArray RunHistory::UndoTarget(bool readNow)
{
    // Nothing is known before the start's recovery, not even which journals there are.
    if (!readNow && RunRestore::IsRecoveryPutOff())
        return {};
    return RunRestore::UndoTarget([this, readNow](const QByteArray &run) {
        const RunJournal::Summary *known = Summary(run);
        return known || !readNow ? known : &ReadNow(run);
    });
}
