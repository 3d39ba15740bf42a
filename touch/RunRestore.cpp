#include "touch/RunRestore.h"

#include "platform/Detached.h"
#include "platform/EventLoopYield.h"
#include "platform/ParallelRequests.h"
#include "platform/UniqueFd.h"
#include "touch/JournalFolder.h"
#include "touch/JournalFormat.h"
#include "touch/JournalReplay.h"
#include "touch/NameWarmer.h"

#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace JournalFormat;

namespace {

// The folders of a journal's rows and the names the restore looks at in
// each, in the order it comes to them: on a slow volume they are looked up
// ahead (NameWarmer), many folders at once, while the restore goes on.
class NamesAhead
{
public:
    // Names kept at the most: a journal of millions of items is looked up
    // ahead for its first stretch only.
    static constexpr std::size_t MostNames = 1 << 20;

    void Row(std::string path)
    {
        m_open.clear();
        m_row = std::move(path);
        m_gathering = false;
    }
    void Enter(const std::string &name)
    {
        if (m_open.empty()) {
            // The row's own folder: only rows on a slow volume are gathered
            // (a row that is a file has nothing to look up ahead, and is
            // never asked about).
            const UniqueFd fd(::open(m_row.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            m_gathering = fd && ParallelRequests::SlowVolume(fd.get());
            if (m_gathering)
                m_rows.push_back({m_row, {}});
        }
        if (!m_gathering) {
            m_open.push_back(0); // its depth only
            return;
        }
        RowFolders &row = m_rows.back();
        std::string path = m_open.empty() ? row.path : row.folders[m_open.back()].path + '/' + name;
        if (!m_open.empty())
            Name(name);
        row.folders.push_back({std::move(path), {}});
        m_open.push_back(row.folders.size() - 1);
    }
    void Leave()
    {
        if (!m_open.empty())
            m_open.pop_back();
    }
    void Name(const std::string &name)
    {
        if (!m_gathering || m_open.empty() || m_names >= MostNames)
            return;
        m_rows.back().folders[m_open.back()].names.push_back(name);
        ++m_names;
    }
    // Hands the folders gathered to `warmer`, the rows last first, as the
    // restore takes them.
    void Start(NameWarmer &warmer)
    {
        for (size_t i = m_rows.size(); i-- > 0;) {
            for (Folder &folder : m_rows[i].folders)
                warmer.Add(std::move(folder.path), std::move(folder.names));
        }
        m_rows.clear();
    }

private:
    struct Folder {
        std::string path;
        std::vector<std::string> names;
    };
    struct RowFolders {
        std::string path;
        std::vector<Folder> folders;
    };
    std::vector<RowFolders> m_rows;
    std::vector<size_t> m_open; // the folders entered and not left, by index in the row
    size_t m_names = 0;
    std::string m_row;        // the path of the row read last
    bool m_gathering = false; // ... which is a folder on a slow volume
};

qint64 nowNanoseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Writes `record` at `end`, the end of the last complete record, dropping a
// torn tail behind it.
bool appendAt(int fd, off_t end, const std::string &record)
{
    return ::ftruncate(fd, end) == 0 && ::lseek(fd, end, SEEK_SET) == end
        && ::write(fd, record.data(), record.size()) == ssize_t(record.size());
}

} // namespace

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
    // Held for the whole restore: a run still writing this journal, or a
    // second restore of it, is not raced. (It outlives the replay, which
    // may still write to it when it goes.)
    bool busy = false;
    UniqueFd fd = JournalFolder::Hold(path, busy);
    off_t end = 0; // where the next record of the restore goes
    Replay r(true, true);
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
    RecordedItem item;
    qint64 depth = 0;
    bool settled = false;
    // Whether any item's times were amended by what its volume kept, and
    // where the last record of each file with several names begins.
    bool amended = false;
    std::map<std::pair<dev_t, ino_t>, off_t> linkedLast;
    std::map<off_t, std::pair<dev_t, ino_t>> lastLinked;
    NamesAhead ahead;
    for (off_t at = reader.Good(); reader.Next(type, fields); at = reader.Good()) {
        if (type == KeptRec) {
            amended = true;
            const off_t target = off_t(fields.Get<quint64>());
            struct timespec kept[2];
            fields.Times(kept);
            if (const auto it = lastLinked.find(target); it != lastLinked.end() && !fields.bad)
                Amend(r.linked[it->second].given, kept);
        } else if (type == RowRec) {
            rows.push_back(at);
            depth = 0;
            ahead.Row(fields.Bytes());
        } else if (type == EnterRec) {
            ++depth;
            ahead.Enter(fields.Bytes());
        } else if (type == LeaveRec) {
            depth -= depth > 0;
            ahead.Leave();
        } else if (type == EndRec || type == RestoredRec || type == RecoveredRec) {
            settled = true;
        } else if (ReadItem(type, fields, item)) {
            ahead.Name(item.name);
            if (item.linked) {
                NoteLinked(item, r.linked);
                const auto [it, first] = linkedLast.try_emplace({item.dev, item.ino}, at);
                if (!first) {
                    lastLinked.erase(it->second);
                    it->second = at;
                }
                lastLinked[at] = it->first;
            }
        } else if (type == VolumeRec) {
            // Each row's items may be on a volume an earlier row met first.
            (void)ReadVolume(fields, r);
        }
        // A journal of millions of items takes a while: the window stays live.
        if (++read % 1024 == 0)
            YieldToEventLoop();
    }
    end = reader.Good();
    // Whether the run left folders opened that nothing put back yet.
    const bool owed = !settled && depth > 0;
    r.keepGoing = keepGoing;
    // The restore's own records (a folder it opens for itself) go to the
    // disk before what they describe is done.
    r.journalRecord = [&fd, &end](const std::string &record) {
        if (!appendAt(fd.get(), end, record) || ::fdatasync(fd.get()) != 0)
            return false;
        end += off_t(record.size());
        return true;
    };
    std::optional<KeptTimes> kept;
    if (amended)
        kept.emplace(path);
    NameWarmer warmer;
    ahead.Start(warmer);
    for (size_t i = rows.size(); i-- > 0 && !r.result.stopped;) {
        reader.Seek(rows[i]);
        FeedReplay(reader, r, nullptr, i + 1 < rows.size() ? rows[i + 1] : end, kept ? &*kept : nullptr);
    }
    warmer.Stop();
    r.FinishModes();
    r.Close();
    // A torn tail goes first, so a new record is read after the last
    // complete one.
    std::string record;
    // A stopped restore that opened folders for itself and put them all back
    // owes nothing either: said at the end, so a start need not read the
    // journal through for it.
    if (owed || (r.result.stopped && r.WroteOwnRecords() && r.OpenedByRestoreLeft() == 0)) {
        // The modes of the folders the run left opened are back, also when
        // the restore stopped: a recovery at start-up does not put them back
        // again over what the user sets later.
        Begin(record);
        Put<qint64>(record, r.result.modes);
        Frame(record, RecoveredRec);
    }
    if (!r.result.stopped) {
        std::string restored;
        Begin(restored);
        Put<qint64>(restored, nowNanoseconds());
        for (const qint64 n : {r.result.restored, r.result.changed, r.result.gone, r.result.failed, r.result.modes,
                               r.result.away})
            Put<qint64>(restored, n);
        Frame(restored, RestoredRec);
        record += restored;
    }
    if (!record.empty() && appendAt(fd.get(), end, record)) {
        if (syncInBackground) {
            // The journal is free for the next reader at once.
            ::flock(fd.get(), LOCK_UN);
            SyncDetached(std::move(fd));
            return r.result;
        }
        (void)::fdatasync(fd.get());
    }
    return r.result;
}

bool Undoable(const RunSummary &summary)
{
    // A partly restored run is taken again, for the items that have come
    // back; a run whose every item failed changed nothing to take back.
    return summary.Changed() > 0 && summary.state != RunState::Restored && summary.state != RunState::Unreadable;
}

QByteArray UndoTarget(const std::function<const RunSummary *(const QByteArray &path)> &summaryOf, bool *unknown)
{
    if (unknown)
        *unknown = false;
    const QList<QByteArray> journals = JournalFolder::Journals();
    for (qsizetype i = journals.size(); i-- > 0;) {
        const RunSummary *summary = summaryOf(journals[i]);
        if (!summary) {
            if (unknown)
                *unknown = true;
            return {};
        }
        if (Undoable(*summary))
            return journals[i];
    }
    return {};
}

namespace {
bool recoveryPutOff = false;
} // namespace

void PutOffRecovery() { recoveryPutOff = true; }

bool IsRecoveryPutOff() { return recoveryPutOff; }

qint64 RecoverPutOff()
{
    if (!std::exchange(recoveryPutOff, false))
        return 0;
    const qint64 modes = RecoverModes();
    if (modes)
        qInfo("put back the permissions of %lld folders an interrupted touch run had opened",
              static_cast<long long>(modes));
    return modes;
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
        // A settled run owes nothing: the journal need not be read through
        // (a busy history holds hundreds of megabytes).
        if (SettledAtEnd(path))
            continue;
        RecordReader reader(path);
        Replay r(false, true);
        if (!reader.Ok())
            continue;
        const bool settled = FeedReplay(reader, r, nullptr);
        // A restore that died inside folders it had opened for itself owes
        // their modes, whether or not the run was settled.
        if (settled && !r.OwesRestoreModes())
            continue;
        r.PutBackOpenedByRestore();
        if (!settled)
            r.FinishModes();
        modes += r.result.modes;
        // Recorded, so that it is done once: a later start does not put back
        // a mode the user set since.
        std::string record;
        Begin(record);
        Put<qint64>(record, r.result.modes);
        Frame(record, RecoveredRec);
        if (appendAt(fd.get(), reader.Good(), record))
            (void)::fdatasync(fd.get());
    }
    return modes;
}

} // namespace RunRestore
