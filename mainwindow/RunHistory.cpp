/*
 * Lists touch-run journals, caches a summary of each by path, checked against the file's size and
 * modification time, and restores a run's dates. Summary answers from the cache when that key
 * still matches; otherwise it queues the path for one worker thread, which reads it with
 * RunRestore::Read and posts the result back. The queue, the pending list and the worker flags are
 * shared under m_mutex; the worker never touches the cache, which store fills before emitting
 * SummaryRead. Restore holds Globals::Touching for its whole length, yields to the event loop
 * after each item and reports progress through a before-events hook.
 */
#include "mainwindow/RunHistory.h"

#include "dialogs/MessageDialogs.h"
#include "mainwindow/GuiYield.h"
#include "platform/EventLoopYield.h"
#include "settings/Globals.h"
#include "touch/RunOptions.h"
#include "touch/RunRestore.h"
#include "touch/JournalFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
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
        // Setting m_quitting and emptying the queue under the lock makes the worker's loop return
        // at its next check; a read already under way still finishes.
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
    // Reverses the order JournalFolder::Journals gives.
    std::reverse(runs.begin(), runs.end());
    return runs;
}

RunHistory::FileKey RunHistory::keyOf(const QByteArray &path)
{
    struct stat st {};
    // A file that cannot be stat'ed, such as a missing one, gets the default FileKey.
    if (::stat(path.constData(), &st) != 0)
        return {};
    // Size plus modification time in nanoseconds: 512 bytes modified at 10 s and 5 ns gives {512,
    // 10000000005}, so a rewrite changing either one no longer matches.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

const RunJournal::Summary *RunHistory::Summary(const QByteArray &path)
{
    const auto it = m_cache.constFind(path);
    // The pointer points into the cache and holds only until the cache next gains or loses an
    // entry; a stale entry stays until store replaces it.
    if (it != m_cache.cend() && it->key == keyOf(path))
        return &it->summary;
    QMutexLocker lock(&m_mutex);
    // A path already queued or being read is not queued twice; it stays pending until its posted
    // result reaches store.
    if (m_pending.contains(path))
        return nullptr;
    m_pending.append(path);
    m_queue.append(path);
    // At most one worker task at a time: m_working is set here and cleared by the worker under the
    // same lock, so a path queued after its last check starts a new task.
    if (!m_working) {
        m_working = true;
        m_pool.start([this] { readQueued(); });
    }
    // Null means not known yet: the caller waits for SummaryRead(path) and asks again.
    return nullptr;
}

const RunJournal::Summary &RunHistory::ReadNow(const QByteArray &path)
{
    // Reads on the calling thread, key first as in readQueued; a queued read of the same path may
    // later overwrite this entry with its own result.
    const FileKey key = keyOf(path);
    Entry &entry = m_cache[path];
    entry.key = key;
    entry.summary = RunRestore::Read(path);
    return entry.summary;
}

void RunHistory::Put(const QByteArray &path, const RunJournal::Summary &summary)
{
    Entry &entry = m_cache[path];
    // The caller's summary is cached under the file's current key, so later Summary calls use it
    // without reading.
    entry.key = keyOf(path);
    entry.summary = summary;
}

void RunHistory::ForgetRunning()
{
    // Dropping entries whose run was still running makes the next Summary call read those journals
    // afresh.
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
            // m_working is cleared under the same lock as this check, so Summary always sees
            // whether a task will still pick up what it queues.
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
        // The result travels to this object's thread by a queued call, so store and the cache are
        // only used there.
        QMetaObject::invokeMethod(
            this, [this, path, key, summary = std::move(summary)]() mutable { store(path, key, std::move(summary)); },
            Qt::QueuedConnection);
    }
}

void RunHistory::store(const QByteArray &path, FileKey key, RunJournal::Summary summary)
{
    {
        QMutexLocker lock(&m_mutex);
        // The path leaves the pending list before the entry is stored, so a later Summary can
        // queue it again if its key no longer matches.
        m_pending.removeOne(path);
    }
    m_cache.insert(path, Entry {key, std::move(summary)});
    Q_EMIT SummaryRead(path);
}

bool RunHistory::CanRestore(const RunJournal::Summary &summary)
{
    using State = RunJournal::State;
    const State s = summary.state;
    // Only finished runs that touched at least one item: Running, Restored and Unreadable runs are
    // excluded.
    return (s == State::Done || s == State::Stopped || s == State::Interrupted) && summary.items > 0;
}

std::optional<RunJournal::RestoreResult> RunHistory::AskAndRestore(const QByteArray &path,
                                                                   const RunJournal::Summary &summary,
                                                                   const std::function<void(qint64)> &progress)
{
    // Returns nullopt without asking while a touch or a restore is going on, and when the user
    // declines; otherwise the notice is flagged when any item failed or the restore was refused.
    if (Globals::Touching || m_restoring)
        return std::nullopt;
    if (!Globals::AskUser(RestoreQuestion(summary.items)))
        return std::nullopt;
    const RunJournal::RestoreResult result = Restore(path, progress);
    Globals::NotifyUser(RestoreResultText(result), result.failed > 0 || result.busy);
    return result;
}

RunJournal::RestoreResult RunHistory::Restore(const QByteArray &path, const std::function<void(qint64)> &progress)
{
    // Globals::Touching is shared with touch runs, so a restore and a touch never overlap; a
    // refused call returns a result marked busy.
    if (Globals::Touching || m_restoring) {
        RunJournal::RestoreResult busy;
        busy.busy = true;
        return busy;
    }
    m_restoring = true;
    m_stopRestore = false;
    Globals::Touching = true;
    // A leftover abort would otherwise stop the restore at its first item.
    Globals::Aborted = false;
    Q_EMIT RestoreStarted();

    qint64 done = 0;
    if (progress) {
        progress(0);
        // The hook reads `done` by reference; it is cleared below before `done` goes out of scope.
        // progress gets 0 first, then the count on each event-loop turn, then the final count.
        SetBeforeEventsHook([&] { progress(done); });
    }
    const RunJournal::RestoreResult result = RunRestore::Restore(
        path,
        [&] {
            // Called after each item: counts it, yields so the window stays responsive, and
            // returns false to stop once m_stopRestore or Globals::Aborted is set.
            ++done;
            YieldToEventLoop();
            return !m_stopRestore && !Globals::Aborted;
        },
        true);
    if (progress) {
        SetBeforeEventsHook({});
        progress(done);
    }

    // The flags are cleared before RestoreEnded and Changed are emitted, so their handlers already
    // see a touch as possible.
    Globals::Touching = false;
    Globals::Aborted = false;
    m_restoring = false;
    m_stopRestore = false;
    Q_EMIT RestoreEnded();
    Q_EMIT Changed();
    return result;
}

// ---------------------------------------------------------------- texts

QString RunHistory::StateText(RunJournal::State state)
{
    using State = RunJournal::State;
    switch (state) {
    case State::Done: return tr("Done");
    case State::Stopped: return tr("Stopped");
    case State::Interrupted: return tr("Interrupted");
    case State::Restored: return tr("Restored");
    case State::Running: return tr("Running");
    // Unreadable, and any value outside the enum, falls to the shared return.
    case State::Unreadable: break;
    }
    return tr("Unreadable");
}

QString RunHistory::DatesText(quint32 options)
{
    using namespace RunOptions;
    const bool creation = options & Creation;
    const bool modified = options & Modified;
    const QString which = creation && modified ? tr("Creation and modification")
                        : creation             ? tr("Creation")
                        : modified             ? tr("Modification")
                                               : tr("No dates");
    // The first bit set in this order decides, and none of them gives the random time of day:
    // Creation, Modified and Current gives "Creation and modification: current date/time".
    const QString how = options & Fixed          ? tr("the dates of another item or an instant")
                      : options & Current        ? tr("current date/time")
                      : options & Specific       ? tr("a specific date/time")
                      : options & RandomAnyWay   ? tr("random, between 1970 and 2040")
                      : options & RandomForward  ? tr("random, forward to 2040")
                      : options & RandomBackward ? tr("random, backward to 1970")
                                                 : tr("random time of day");
    QString text = tr("%1: %2").arg(which, how);
    switch (WhatOf(options)) {
    case Settings::What::JustFiles: text += tr(", files only"); break;
    case Settings::What::JustFolders: text += tr(", folders only"); break;
    case Settings::What::FilesAndFolders: break;
    }
    if (options & FolderAlone)
        text += tr(", folders without their contents");
    return text;
}

QString RunHistory::RowsText(const QList<QByteArray> &rows)
{
    // At most three names: five rows give "a, b, c and 2 more".
    constexpr qsizetype Shown = 3;
    QStringList names;
    for (qsizetype i = 0; i < rows.size() && i < Shown; ++i) {
        QByteArray path = rows[i];
        // Trailing slashes go, except a lone "/": "/home/x/" shows "x", "/" stays "/", and a path
        // without any slash shows whole.
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf('/');
        names.append(QFile::decodeName(path.size() > 1 && slash >= 0 ? path.mid(slash + 1) : path));
    }
    QString text = names.join(QStringLiteral(", "));
    if (rows.size() > Shown)
        text += tr(" and %1 more").arg(rows.size() - Shown);
    return text;
}

QString RunHistory::WhenText(qint64 nanoseconds)
{
    // Nanoseconds to milliseconds by integer division, so the sub-millisecond part is dropped;
    // shown in local time, in the locale's short format.
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000), QLocale::ShortFormat);
}

QString RunHistory::FailureText(const TouchFailure &failure)
{
    QString path = failure.row;
    // Joins the row and the path inside it with one slash: "/a" and "b/c" give "/a/b/c", "/" and
    // "b" give "/b".
    if (!failure.inside.isEmpty()) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += failure.inside;
    }
    return tr("%1: %2 (could not %3)")
        .arg(path, QString::fromLocal8Bit(std::strerror(failure.error)), QLatin1String(TouchStepText(failure.step)));
}

QString RunHistory::RestoreQuestion(qint64 items)
{
    // Only exactly 1 takes the singular; 0 takes the plural text.
    return items == 1 ? tr("1 item will get back the dates it had before the run. Restore its dates?")
                      : tr("%1 items will get back the dates they had before the run. Restore their dates?").arg(items);
}

QString RunHistory::RestoreResultText(const RunJournal::RestoreResult &result)
{
    // A refused restore changed nothing, so no counts are given.
    if (result.busy)
        return tr("The run is still going on, or its dates are being restored already: nothing was restored.");
    QString text = tr("%1 restored, %2 changed since, %3 gone").arg(result.restored).arg(result.changed).arg(result.gone);
    if (result.failed > 0)
        text += tr(", %1 failed").arg(result.failed);
    // The counts are wrapped: "Stopped: 3 restored, 0 changed since, 1 gone. Restoring the run
    // again gives back the rest."
    if (result.stopped)
        text = tr("Stopped: %1. Restoring the run again gives back the rest.").arg(text);
    return text;
}

QString RunHistory::LimitsText()
{
    // KeptBytes is shown in whole megabytes, rounded down.
    return tr("The history keeps the last %1 runs and at most %2 MB; the oldest runs go first.")
        .arg(JournalFolder::KeptRuns)
        .arg(JournalFolder::KeptBytes / (1024 * 1024));
}
