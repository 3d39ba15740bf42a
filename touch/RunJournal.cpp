#include "touch/RunJournal.h"

#include "platform/Detached.h"
#include "platform/VolumeIdentity.h"
#include "touch/JournalFolder.h"
#include "touch/JournalFormat.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

using namespace JournalFormat;

namespace {

constexpr time_t SyncSeconds = 2;

int injectedError = 0;
qint64 injectedAfter = 0;

qint64 nowNanoseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace

// A sync in flight and the error of the last one, shared with its thread,
// which holds a descriptor of its own and may outlive the journal.
struct RunJournal::SyncState {
    std::atomic<bool> busy {false};
    std::atomic<int> error {0};
};

void RunJournal::syncInBackground()
{
    if (!m_sync)
        m_sync = std::make_shared<SyncState>();
    if (m_sync->busy.exchange(true))
        return;
    auto fd = std::make_shared<UniqueFd>(::fcntl(m_fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!*fd) {
        m_sync->busy = false;
        return;
    }
    RunDetached([fd, state = m_sync] {
        if (::fdatasync(fd->get()) != 0)
            state->error = errno;
        fd->reset();
        state->busy = false;
    });
}

RunJournal::~RunJournal() = default;

int RunJournal::Create()
{
    if (const int error = JournalFolder::Create(m_fd, m_path, QByteArray::fromRawData(Magic, sizeof Magic)))
        return m_error = error;
    m_size = sizeof Magic;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &m_lastSync);
    return 0;
}

void RunJournal::InjectWriteFailure(int error, qint64 records)
{
    injectedError = error;
    injectedAfter = records;
}

int RunJournal::write(unsigned char type)
{
    m_afterItem = false;
    if (m_error)
        return m_error;
    if (!m_fd)
        return m_error = EBADF;
    Frame(m_record, type);

    if (injectedError && injectedAfter-- <= 0) {
        // The records gathered before this one still reach the file.
        if (Release() == 0)
            ::flock(m_fd.get(), LOCK_UN);
        return m_error = m_error ? m_error : injectedError;
    }
    if (m_holding) {
        m_held += m_record;
        return 0;
    }
    if (!m_held.empty()) {
        // Records put aside (a row's) go out with this one, in one write.
        m_held += m_record;
        return Release();
    }
    return writeOut(m_record);
}

int RunJournal::Release()
{
    m_holding = false;
    if (!m_held.empty() && !m_error && writeOut(m_held) == 0)
        m_summary.items += m_heldItems;
    m_held.clear();
    m_heldItems = 0;
    return m_error;
}

int RunJournal::writeItem(unsigned char type)
{
    // Held, it is counted when the held records reach the file.
    const bool held = m_holding;
    m_lastItem = m_size + off_t(m_held.size());
    const int error = write(type);
    if (error == 0) {
        ++(held ? m_heldItems : m_summary.items);
        m_afterItem = true;
    }
    return error;
}

int RunJournal::writeOut(const std::string &data)
{
    size_t done = 0;
    while (!m_error && done < data.size()) {
        const ssize_t n = ::write(m_fd.get(), data.data() + done, data.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            m_error = errno;
        else if (n == 0)
            m_error = ENOSPC;
    }
    if (m_error) {
        // A part of a record would read as a torn tail anyway; it goes, so
        // the file ends on its last complete record. Should that fail too,
        // the reader still stops at the torn record.
        if (::ftruncate(m_fd.get(), m_size) == 0)
            (void)::lseek(m_fd.get(), m_size, SEEK_SET);
        // Nothing more is written: the run stops, and what it recorded can
        // be restored at once.
        ::flock(m_fd.get(), LOCK_UN);
        return m_error;
    }
    m_size += off_t(data.size());

    if (m_sync && m_sync->error)
        return m_error = m_sync->error;
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (now.tv_sec - m_lastSync.tv_sec >= SyncSeconds) {
        m_lastSync = now;
        if (m_syncInBackground)
            syncInBackground();
        else if (::fdatasync(m_fd.get()) != 0)
            return m_error = errno;
    }
    return 0;
}

int RunJournal::Start(const QList<QByteArray> &rows, quint32 options)
{
    const qint64 when = nowNanoseconds();
    Begin(m_record);
    Put<qint64>(m_record, when);
    Put<quint32>(m_record, options);
    // The rows follow in records of their own, as many as fit in each: a
    // list of any length is written in records the reader takes.
    Put<quint32>(m_record, 0);
    m_summary = {};
    m_summary.state = State::Running;
    m_summary.when = when;
    m_summary.options = options;
    m_summary.rows = rows;
    if (const int error = write(StartRec))
        return error;
    qsizetype next = 0;
    while (next < rows.size()) {
        Begin(m_record);
        Put<quint32>(m_record, 0);
        quint32 count = 0;
        for (; next < rows.size(); ++next, ++count) {
            const size_t size = m_record.size() - HeaderSize + 4 + size_t(rows[next].size());
            if (size > MaxRecord)
                break;
            PutBytes(m_record, rows[next].constData(), size_t(rows[next].size()));
        }
        // A single row longer than a record is no path.
        if (count == 0)
            return m_error = ENAMETOOLONG;
        std::memcpy(m_record.data() + HeaderSize, &count, sizeof count);
        if (const int error = write(ListedRec))
            return error;
    }
    return 0;
}

int RunJournal::Row(const QByteArray &path)
{
    m_depth = 0;
    m_rowPath = path;
    Begin(m_record);
    PutBytes(m_record, path.constData(), size_t(path.size()));
    // Nothing changes on a row alone: its record goes out with the next one.
    const bool holding = std::exchange(m_holding, true);
    const int error = write(RowRec);
    m_holding = holding;
    return error;
}

int RunJournal::noteVolume(dev_t dev)
{
    if (m_anyVolume && dev == m_lastVolume)
        return m_error;
    m_anyVolume = true;
    m_lastVolume = dev;
    if (!m_volumes.insert(dev).second)
        return m_error;
    // A restore after the volume was mounted again (a card taken out and put
    // back) finds it by this, under whatever device number it has then.
    const VolumeIdentity::Volume volume = VolumeIdentity::Of(dev);
    if (volume.identity.empty())
        return m_error;
    Begin(m_record);
    Put<quint64>(m_record, dev);
    Put<quint8>(m_record, volume.inodesLast ? 1 : 0);
    PutBytes(m_record, volume.identity.data(), volume.identity.size());
    PutBytes(m_record, volume.mountPoint.data(), volume.mountPoint.size());
    return write(VolumeRec);
}

int RunJournal::EnterFolder(const char *name, const struct stat &st)
{
    if (const int error = noteVolume(st.st_dev))
        return error;
    Begin(m_record);
    if (m_depth == 0)
        PutBytes(m_record, "", 0);
    else
        PutBytes(m_record, name, std::strlen(name));
    Put<quint64>(m_record, st.st_dev);
    Put<quint64>(m_record, st.st_ino);
    Put<quint32>(m_record, st.st_mode & 07777);
    const struct timespec old[2] = {st.st_atim, st.st_mtim};
    PutTimes(m_record, old);
    ++m_depth;
    return write(EnterRec);
}

int RunJournal::Widening()
{
    Begin(m_record);
    return write(WidenRec);
}

int RunJournal::FolderTimes(const struct timespec times[2], const CreationDate::Change *creation)
{
    Begin(m_record);
    PutTimes(m_record, times);
    if (creation)
        PutCreation(m_record, *creation);
    return writeItem(creation ? FolderCreationRec : FolderTimesRec);
}

int RunJournal::LeaveFolder()
{
    if (m_depth > 0)
        --m_depth;
    Begin(m_record);
    return write(LeaveRec);
}

int RunJournal::Item(int dirfd, const char *name, const struct stat *st, const struct timespec times[2],
                     const CreationDate::Change *creation)
{
    if (m_error)
        return m_error;
    struct stat own {};
    if (!st) {
        if (::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return 0; // gone: nothing will change, nothing to record
        st = &own;
    }
    if (const int error = noteVolume(st->st_dev))
        return error;
    Begin(m_record);
    if (m_depth == 0)
        PutBytes(m_record, "", 0);
    else
        PutBytes(m_record, name, std::strlen(name));
    Put<quint64>(m_record, st->st_dev);
    Put<quint64>(m_record, st->st_ino);
    const struct timespec old[2] = {st->st_atim, st->st_mtim};
    PutTimes(m_record, old);
    PutTimes(m_record, times);
    if (creation)
        PutCreation(m_record, *creation);
    // A file with other names may be reached again under one of them, and a
    // restore must then know to take back its first record's times.
    if (!S_ISDIR(st->st_mode) && st->st_nlink > 1)
        return writeItem(creation ? LinkedItemCreationRec : LinkedItemRec);
    return writeItem(creation ? ItemCreationRec : ItemRec);
}

int RunJournal::Kept(off_t item, const struct timespec kept[2])
{
    Begin(m_record);
    Put<quint64>(m_record, quint64(item));
    PutTimes(m_record, kept);
    return write(KeptRec);
}

int RunJournal::End(bool stopped)
{
    // A failed release is this record's failure too.
    (void)Release();
    Begin(m_record);
    Put<quint8>(m_record, stopped ? 1 : 0);
    Put<qint64>(m_record, m_failures);
    if (const int error = write(EndRec))
        return error;
    m_summary.state = stopped ? State::Stopped : State::Done;
    m_summary.failureCount = m_failures;
    m_summary.openFolders = qint64(m_depth);
    if (m_syncInBackground) {
        // A thread of its own, after everything written, whatever sync is
        // still in flight.
        UniqueFd fd(::fcntl(m_fd.get(), F_DUPFD_CLOEXEC, 0));
        if (fd)
            SyncDetached(std::move(fd));
    } else if (::fdatasync(m_fd.get()) != 0) {
        return m_error = errno;
    }
    ::flock(m_fd.get(), LOCK_UN);
    return 0;
}

int RunJournal::Failure(const QByteArray &inside, int error, TouchStep step)
{
    // An item left as it was is always written down, beyond the failures
    // kept too: whether the run changed anything at all is told by them, and
    // Undo passes over a run that changed nothing.
    const bool unchanged = FailureLeftItemUnchanged(step, error, m_afterItem);
    if (m_failures++ >= TouchOutcome::KeptFailures && !unchanged)
        return m_error;
    Begin(m_record);
    PutBytes(m_record, inside.constData(), size_t(inside.size()));
    Put<qint32>(m_record, error);
    Put<quint8>(m_record, quint8(step));
    const int written = write(FailureRec);
    if (written == 0) {
        if (m_summary.failures.size() < TouchOutcome::KeptFailures)
            m_summary.failures.append({QFile::decodeName(m_rowPath), QFile::decodeName(inside), error, step, {}});
        m_summary.failureCount = m_failures;
        m_summary.unchanged += unchanged;
    }
    return written;
}
