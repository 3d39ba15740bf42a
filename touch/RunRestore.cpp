#include "touch/RunRestore.h"

#include "platform/Detached.h"
#include "platform/EventLoopYield.h"
#include "platform/UniqueFd.h"
#include "touch/JournalFolder.h"
#include "touch/JournalFormat.h"
#include "touch/JournalReplay.h"

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace JournalFormat;

namespace RunRestore {

RunSummary Read(const QByteArray &path)
{
    RunSummary summary;
    RecordReader reader(path);
    if (!reader.Ok())
        return summary;
    const bool running = JournalFolder::Busy(path);
    // Nothing on the disk is reached. The folders still entered at the end
    // are those a recovery would close.
    Replay r(false, false);
    FeedReplay(reader, r, &summary);
    summary.openFolders = r.DepthLeft();
    if (running && summary.state == RunState::Interrupted)
        summary.state = RunState::Running;
    return summary;
}

RestoreResult Restore(const QByteArray &path, const std::function<bool()> &keepGoing, bool syncInBackground)
{
    Replay r(true, true);
    // Held for the whole restore: a run still writing this journal, or a
    // second restore of it, is not raced.
    bool busy = false;
    UniqueFd fd = JournalFolder::Hold(path, busy);
    if (busy) {
        r.result.busy = true;
        return r.result;
    }
    RecordReader reader(path);
    if (!fd || !reader.Ok()) {
        r.result.failed = 1;
        return r.result;
    }
    // The rows go back last first: an item the run touched in two rows (a
    // file listed on its own and inside a listed folder) gets the times it
    // had before the first, not those the first gave it.
    std::vector<off_t> rows;
    unsigned char type = 0;
    Fields fields;
    qint64 read = 0;
    for (off_t at = reader.Good(); reader.Next(type, fields); at = reader.Good()) {
        if (type == RowRec)
            rows.push_back(at);
        // A journal of millions of items takes a while: the window stays live.
        if (++read % 1024 == 0)
            YieldToEventLoop();
    }
    const off_t end = reader.Good();
    r.keepGoing = keepGoing;
    for (size_t i = rows.size(); i-- > 0 && !r.result.stopped;) {
        reader.Seek(rows[i]);
        FeedReplay(reader, r, nullptr, i + 1 < rows.size() ? rows[i + 1] : end);
    }
    r.FinishModes();
    if (!r.result.stopped) {
        // A torn tail goes first, so the new record is read after the last
        // complete one.
        std::string record;
        Begin(record);
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        Put<qint64>(record, Nanoseconds(now));
        for (const qint64 n : {r.result.restored, r.result.changed, r.result.gone, r.result.failed, r.result.modes})
            Put<qint64>(record, n);
        Frame(record, RestoredRec);
        if (::ftruncate(fd.get(), end) == 0 && ::lseek(fd.get(), 0, SEEK_END) >= 0
            && ::write(fd.get(), record.data(), record.size()) == ssize_t(record.size())) {
            if (syncInBackground) {
                // The journal is free for the next reader at once.
                ::flock(fd.get(), LOCK_UN);
                SyncDetached(std::move(fd));
                return r.result;
            }
            (void)::fdatasync(fd.get());
        }
    }
    return r.result;
}

qint64 RecoverModes()
{
    qint64 modes = 0;
    for (const QByteArray &path : JournalFolder::Journals()) {
        // Held while the modes go back: a run still writing the journal
        // holds it itself and is passed over.
        bool busy = false;
        const UniqueFd fd = JournalFolder::Hold(path, busy);
        if (!fd)
            continue;
        RecordReader reader(path);
        Replay r(false, true);
        if (!reader.Ok() || FeedReplay(reader, r, nullptr))
            continue;
        const qint64 left = r.DepthLeft();
        r.FinishModes();
        modes += r.result.modes;
        // The torn tail goes and the open folders are closed in the journal,
        // so a later start does not put back a mode the user set since.
        if (::ftruncate(fd.get(), reader.Good()) != 0 || ::lseek(fd.get(), reader.Good(), SEEK_SET) < 0)
            continue;
        std::string leave;
        Begin(leave);
        Frame(leave, LeaveRec);
        std::string record;
        for (qint64 i = 0; i < left; ++i)
            record += leave;
        if (::write(fd.get(), record.data(), record.size()) == ssize_t(record.size()))
            (void)::fdatasync(fd.get());
    }
    return modes;
}

} // namespace RunRestore
