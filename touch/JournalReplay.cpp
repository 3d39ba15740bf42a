#include "touch/JournalReplay.h"

#include "platform/EventLoopYield.h"
#include "platform/ParallelRequests.h"
#include "platform/ProcPath.h"
#include "platform/VolumeIdentity.h"
#include "touch/FileTimes.h"
#include "touch/FolderChain.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

using namespace JournalFormat;

RestoreDecision DecideRestore(const struct timespec old[2], const struct timespec given[2],
                              const struct timespec now[2], const CreationDate::Change *creation, quint64 nowTicks)
{
    // Whether an item changed since the run is told by its modification
    // time, or by the creation date where the run set the volume's
    // attribute, never by its access time: reading an item moves its access
    // time whenever that lies before its change time (relatime), which is
    // the case for every item a run has just back-dated, so a viewer or an
    // indexer reading them would otherwise make the run impossible to undo.
    RestoreDecision d;
    const bool atimeGiven = given[0].tv_nsec != UTIME_OMIT;
    const bool mtimeGiven = given[1].tv_nsec != UTIME_OMIT;
    // Written down, but the run ended before it changed the item: what the
    // run would have changed is still as it was, and nothing was done to it.
    bool untouched = false;
    if (mtimeGiven && !FileTimes::Same(given[1], old[1]))
        untouched = FileTimes::Same(now[1], old[1]) && (!creation || nowTicks == creation->oldTicks);
    else if (creation && creation->newTicks != creation->oldTicks)
        untouched = nowTicks == creation->oldTicks;
    else if (atimeGiven && !FileTimes::Same(given[0], old[0]))
        untouched = FileTimes::Same(now[0], old[0]);
    if (untouched)
        return d;
    d.verdict = RestoreDecision::Changed;
    if (creation && nowTicks != creation->newTicks)
        return d;
    if (!FileTimes::Same(now[1], mtimeGiven ? given[1] : old[1]))
        return d;
    // The access time goes back to what the item had before the run, also
    // when a read has moved it since.
    for (int i = 0; i < 2; ++i)
        d.back[i] = given[i].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : old[i];
    d.verdict = RestoreDecision::Restore;
    d.creation = creation != nullptr;
    return d;
}

bool ReadItem(unsigned char type, Fields &f, RecordedItem &item)
{
    if (type != ItemRec && type != ItemCreationRec && type != LinkedItemRec && type != LinkedItemCreationRec)
        return false;
    item.name = f.Bytes();
    item.dev = f.Get<quint64>();
    item.ino = f.Get<quint64>();
    f.Times(item.old);
    f.Times(item.given);
    item.hasCreation = type == ItemCreationRec || type == LinkedItemCreationRec;
    if (item.hasCreation)
        f.Creation(item.creation);
    item.linked = type == LinkedItemRec || type == LinkedItemCreationRec;
    return !f.bad;
}

void NoteLinked(const RecordedItem &item, LinkedIdentities &linked)
{
    if (!item.linked)
        return;
    const auto [it, first] = linked.try_emplace({item.dev, item.ino});
    LinkedIdentity &id = it->second;
    if (first) {
        id.old[0] = item.old[0];
        id.old[1] = item.old[1];
        id.creation = item.creation;
    }
    id.given[0] = item.given[0];
    id.given[1] = item.given[1];
    id.creation.newTicks = item.creation.newTicks;
}

Replay::Replay(bool times, bool disk)
    : m_times(times)
    , m_disk(disk)
{
}

Replay::~Replay() { closeAll(); }

void Replay::Row(std::string path)
{
    FinishModes();
    closeAll();
    m_row = std::move(path);
}

void Replay::Volume(dev_t dev, std::string identity, bool inodesLast, std::string mountPoint)
{
    // A restore reads them before it replays the rows, and again with each.
    const auto [it, added] = m_volumes.try_emplace(dev);
    if (!added && it->second.identity == identity)
        return;
    it->second = {std::move(identity), inodesLast, std::move(mountPoint), false, 0, {}};
}

std::pair<dev_t, ino_t> Replay::nowAs(dev_t dev, ino_t ino)
{
    const auto it = m_volumes.find(dev);
    if (it == m_volumes.end())
        return {dev, ino};
    RecordedVolume &v = it->second;
    // Looked up once per restore: the volume may have been mounted again
    // since the run, under another device number.
    if (!v.found) {
        v.now = VolumeIdentity::Find(v.identity, dev, &v.nowMountPoint);
        v.found = true;
    }
    return {v.now, v.inodesLast ? ino : AnyInode};
}

const char *Replay::rowPath(dev_t dev)
{
    const auto it = m_volumes.find(dev);
    if (it == m_volumes.end())
        return m_row.c_str();
    (void)nowAs(dev, 0);
    const RecordedVolume &v = it->second;
    // A card put back may be mounted at another place (a desktop mounts it
    // at /media/USER/LABEL1 while LABEL is taken).
    const std::string &was = v.mountPoint;
    const bool below = !was.empty() && was != "/" && m_row.compare(0, was.size(), was) == 0
                    && (m_row.size() == was.size() || m_row[was.size()] == '/');
    if (!below || v.nowMountPoint.empty() || v.nowMountPoint == was)
        return m_row.c_str();
    m_movedRow = v.nowMountPoint + m_row.substr(was.size());
    return m_movedRow.c_str();
}

bool Replay::proveFolder(Level &level)
{
    const auto [dev, ino] = nowAs(level.dev, level.ino);
    struct stat st {};
    if (::fstat(level.fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != dev
        || (ino != AnyInode && st.st_ino != ino))
        return false;
    level.dev = st.st_dev;
    level.ino = st.st_ino;
    return true;
}

void Replay::Enter(const std::string &name, dev_t dev, ino_t ino, mode_t mode, const struct timespec old[2])
{
    Flush();
    Level level;
    level.name = name;
    level.dev = dev;
    level.ino = ino;
    level.mode = mode;
    level.old[0] = old[0];
    level.old[1] = old[1];
    const int parent = m_disk ? parentFd() : Unreachable;
    if (parent != Unreachable) {
        const char *n = m_levels.empty() ? rowPath(dev) : name.c_str();
        level.fd.reset(::openat(parent, n, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (level.fd && !proveFolder(level))
            level.fd.reset();
    }
    level.reached = bool(level.fd);
    if (!level.reached && m_disk)
        level.away = m_levels.empty() || m_levels.back().away || nowAs(dev, ino).first == VolumeIdentity::NoDevice;
    // A folder on the volume of its parent is as slow as the parent.
    if (level.fd)
        level.slow = !m_levels.empty() && m_levels.back().dev == level.dev ? m_levels.back().slow
                                                                     : ParallelRequests::SlowVolume(level.fd.get());
    m_levels.push_back(std::move(level));
    keepWindow();
}

void Replay::Widened()
{
    Flush();
    if (m_levels.empty())
        return;
    Level &top = m_levels.back();
    top.widened = true;
    // The run searched this folder of the user's with u+x added for it;
    // restoring its items needs the same, until the folder is left. Written
    // down first: a restore killed meanwhile leaves the folder to the next
    // start's recovery, which puts its mode back.
    struct stat st {};
    if (m_times && top.fd && ::fstat(top.fd.get(), &st) == 0 && st.st_uid == ::geteuid() && ::geteuid() != 0
        && !(st.st_mode & S_IXUSR) && noteOpened(st.st_mode & 07777)) {
        if (::chmod(ProcPath(top.fd.get()).c_str(), (st.st_mode & 07777) | S_IXUSR) == 0) {
            top.searchable = true;
            top.ownMode = st.st_mode & 07777;
        } else {
            noteClosed(top);
        }
    }
}

bool Replay::noteOpened(mode_t mode)
{
    if (!journalRecord)
        return true;
    const Level &top = m_levels.back();
    std::string record;
    Begin(record);
    Put<quint8>(record, 1);
    Put<quint64>(record, top.dev);
    Put<quint64>(record, top.ino);
    Put<quint32>(record, mode);
    // The row's own path leads to the first level, each level's name on.
    Put<quint32>(record, quint32(m_levels.size()));
    PutBytes(record, m_row.data(), m_row.size());
    for (size_t i = 1; i < m_levels.size(); ++i)
        PutBytes(record, m_levels[i].name.data(), m_levels[i].name.size());
    Frame(record, RestoreWidenRec);
    if (!journalRecord(record))
        return false;
    ++m_ownRecords;
    ++m_openedLeft;
    return true;
}

void Replay::noteClosed(const Level &level)
{
    if (!journalRecord)
        return;
    std::string record;
    Begin(record);
    Put<quint8>(record, 0);
    Put<quint64>(record, level.dev);
    Put<quint64>(record, level.ino);
    Frame(record, RestoreWidenRec);
    // Should this fail, a recovery puts back the mode it has now.
    if (journalRecord(record)) {
        ++m_ownRecords;
        --m_openedLeft;
    }
}

void Replay::OpenedForRestore(bool open, OpenedByRestore opened)
{
    // Only a recovery acts on them; a restore or a reading passes over them.
    if (m_times || !m_disk)
        return;
    if (open) {
        m_openedByRestore.push_back(std::move(opened));
        return;
    }
    for (size_t i = m_openedByRestore.size(); i-- > 0;) {
        if (m_openedByRestore[i].dev == opened.dev && m_openedByRestore[i].ino == opened.ino) {
            m_openedByRestore.erase(m_openedByRestore.begin() + std::ptrdiff_t(i));
            break;
        }
    }
}

qint64 Replay::PutBackOpenedByRestore()
{
    qint64 modes = 0;
    // Deepest first: the folders above still let their owner through.
    for (size_t i = m_openedByRestore.size(); i-- > 0;) {
        const OpenedByRestore &o = m_openedByRestore[i];
        UniqueFd fd;
        int parent = AT_FDCWD;
        for (const std::string &name : o.names) {
            fd.reset(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!fd)
                break;
            parent = fd.get();
        }
        // Moved or replaced since: it is not touched.
        if (fd && !o.names.empty() && FolderChain::IsFolder(fd.get(), o.dev, o.ino)
            && ::chmod(ProcPath(fd.get()).c_str(), o.mode & 07777) == 0) {
            ++modes;
            ++result.modes;
        } else {
            ++result.failed;
        }
    }
    m_openedByRestore.clear();
    return modes;
}

void Replay::FolderTimes(const struct timespec given[2], const CreationDate::Change *creation)
{
    Flush();
    if (!m_times || m_levels.empty() || !goOn())
        return;
    Level &top = m_levels.back();
    if (!top.reached) {
        count(top.away ? Outcome::Away : Outcome::Gone);
        return;
    }
    restore(AT_FDCWD, ProcPath(top.fd.get()).c_str(), top.fd.get(), top.dev, top.ino, top.old, given, creation);
}

void Replay::Leave()
{
    Flush();
    if (m_levels.empty())
        return;
    Level &top = m_levels.back();
    if (top.fd && top.searchable) {
        if (::chmod(ProcPath(top.fd.get()).c_str(), top.ownMode) != 0)
            ++result.failed;
        else
            noteClosed(top);
    }
    m_levels.pop_back();
    if (!m_levels.empty() && !m_levels.back().fd && m_levels.back().reached)
        reopen(m_levels.size() - 1);
}

void Replay::Item(const RecordedItem &item)
{
    if (!m_times || result.stopped)
        return;
    const int parent = parentFd();
    if (parent == Unreachable) {
        if (goOn())
            count(m_levels.back().away ? Outcome::Away : Outcome::Gone);
        return;
    }
    if (item.linked && linked.count({item.dev, item.ino}) != 0)
        return restoreLinked(parent, item);
    if (item.hasCreation || m_levels.empty()) {
        Flush();
        if (!goOn())
            return;
        const auto [dev, ino] = nowAs(item.dev, item.ino);
        restore(parent, m_levels.empty() ? rowPath(item.dev) : item.name.c_str(), -1, dev, ino, item.old,
                item.given, item.hasCreation ? &item.creation : nullptr);
        return;
    }
    // The items of a folder are looked at a little ahead, on a thread
    // of their own, while these get their times back.
    if (m_ahead.Full()) {
        if (m_levels.back().slow)
            takeAll();
        else
            takeOldest();
    }
    Pending &e = m_ahead.Next(parent, m_folderSerial);
    e.item = item;
    std::tie(e.item.dev, e.item.ino) = nowAs(item.dev, item.ino);
    e.yields = YieldCount();
    m_ahead.Add();
}

void Replay::restoreLinked(int parent, const RecordedItem &item)
{
    LinkedIdentity &id = linked[{item.dev, item.ino}];
    // Decided once for the file, under whichever of its names comes first;
    // its other records count the same.
    switch (id.done) {
    case LinkedIdentity::Restored:
        ++result.restored;
        return;
    case LinkedIdentity::Changed:
        ++result.changed;
        return;
    case LinkedIdentity::Untouched:
        return;
    case LinkedIdentity::Open:
        break;
    }
    Flush();
    if (!goOn())
        return;
    const char *name = m_levels.empty() ? rowPath(item.dev) : item.name.c_str();
    const auto [dev, ino] = nowAs(item.dev, item.ino);
    switch (restore(parent, name, -1, dev, ino, id.old, id.given, item.hasCreation ? &id.creation : nullptr)) {
    case Outcome::Restored:
        id.done = LinkedIdentity::Restored;
        break;
    case Outcome::Changed:
        id.done = LinkedIdentity::Changed;
        break;
    case Outcome::Untouched:
        id.done = LinkedIdentity::Untouched;
        break;
    default:
        // This name no longer leads to it: another may.
        break;
    }
}

void Replay::Recovered()
{
    Flush();
    closeAll();
    m_openedByRestore.clear();
}

void Replay::Flush()
{
    if (!m_ahead.Empty() && !m_levels.empty() && m_levels.back().slow)
        takeAll();
    while (!m_ahead.Empty() && !result.stopped)
        takeOldest();
    if (result.stopped)
        m_ahead.Drop();
    // What comes next may be in another folder.
    ++m_folderSerial;
}

void Replay::FinishModes()
{
    Flush();
    if (!m_disk)
        return;
    for (size_t i = m_levels.size(); i-- > 0;) {
        Level &level = m_levels[i];
        if (!level.widened)
            continue;
        if (!level.fd && level.reached)
            reopen(i);
        if (level.fd && ::chmod(ProcPath(level.fd.get()).c_str(), level.mode & 07777) == 0) {
            ++result.modes;
            // The mode from before the run replaces the restore's own u+x.
            if (std::exchange(level.searchable, false))
                noteClosed(level);
        } else {
            ++result.failed;
        }
    }
}

void Replay::takeOldest()
{
    if (!goOn())
        return m_ahead.Drop();
    const Pending &e = m_ahead.Peek();
    const RecordedItem &i = e.item;
    if (YieldCount() != e.yields) {
        // The look ahead may be older than the last yield, which let other
        // code (or the user) act: a file saved since must be seen, so the
        // decision rests on a look taken now, right before the times are set.
        restore(e.dirfd, i.name.c_str(), -1, i.dev, i.ino, i.old, i.given, nullptr);
    } else if (e.error) {
        notFound(e.error);
    } else {
        restoreLooked(e.dirfd, i.name.c_str(), -1, e.st, i.dev, i.ino, i.old, i.given, nullptr);
    }
    m_ahead.Take();
}

void Replay::takeAll()
{
    const size_t n = m_ahead.Count();
    // Looked at below, many at once: the look-ahead thread, one round trip
    // after another, would only add requests (and be waited for).
    m_ahead.Seize(n);
    std::vector<Outcome> outcomes(n, Outcome::Stopped);
    // Each decided on a look taken right before its times are set, as
    // takeOldest() does after a yield: other code runs while these wait.
    const size_t started = ParallelRequests::Run(
        n,
        [this, &outcomes](size_t k) {
            const Pending &e = m_ahead.Added(k);
            const RecordedItem &i = e.item;
            outcomes[k] = lookAndSettle(e.dirfd, i.name.c_str(), -1, i.dev, i.ino, i.old, i.given, nullptr);
        },
        [this] { return !goOn(); });
    for (size_t k = 0; k < started; ++k)
        count(outcomes[k]);
    if (started < n)
        result.stopped = true;
    m_ahead.Drop();
}

bool Replay::goOn()
{
    if (!result.stopped && keepGoing && !keepGoing())
        result.stopped = true;
    return !result.stopped;
}

int Replay::parentFd() const
{
    if (m_levels.empty())
        return AT_FDCWD;
    return m_levels.back().fd ? m_levels.back().fd.get() : Unreachable;
}

Replay::Outcome Replay::restore(int dirfd, const char *name, int held, dev_t dev, ino_t ino,
                                const struct timespec old[2], const struct timespec given[2],
                                const CreationDate::Change *creation)
{
    Outcome outcome = lookAndSettle(dirfd, name, held, dev, ino, old, given, creation);
    if (outcome == Outcome::Gone && dirfd == AT_FDCWD && held < 0 && rowAway(name, dev))
        outcome = Outcome::Away;
    count(outcome);
    return outcome;
}

bool Replay::rowAway(const char *path, dev_t dev)
{
    if (dev == VolumeIdentity::NoDevice)
        return true;
    const char *slash = std::strrchr(path, '/');
    if (!slash || slash == path)
        return false;
    struct stat st {};
    return ::stat(std::string(path, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

Replay::Outcome Replay::lookAndSettle(int dirfd, const char *name, int held, dev_t dev, ino_t ino,
                                      const struct timespec old[2], const struct timespec given[2],
                                      const CreationDate::Change *creation)
{
    const bool follow = held >= 0;
    struct stat st {};
    if (::fstatat(dirfd, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return missing(errno);
    return settle(dirfd, name, held, st, dev, ino, old, given, creation);
}

Replay::Outcome Replay::missing(int error)
{
    return error == ENOENT || error == ENOTDIR ? Outcome::Gone : Outcome::Failed;
}

Replay::Outcome Replay::notFound(int error)
{
    const Outcome outcome = missing(error);
    count(outcome);
    return outcome;
}

void Replay::count(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Restored: ++result.restored; break;
    case Outcome::Changed: ++result.changed; break;
    case Outcome::Gone: ++result.gone; break;
    case Outcome::Away:
        ++result.gone;
        ++result.away;
        break;
    case Outcome::Failed: ++result.failed; break;
    case Outcome::Untouched:
    case Outcome::Stopped: break;
    }
}

Replay::Outcome Replay::restoreLooked(int dirfd, const char *name, int held, const struct stat &st, dev_t dev,
                                      ino_t ino, const struct timespec old[2], const struct timespec given[2],
                                      const CreationDate::Change *creation)
{
    const Outcome outcome = settle(dirfd, name, held, st, dev, ino, old, given, creation);
    count(outcome);
    return outcome;
}

Replay::Outcome Replay::settle(int dirfd, const char *name, int held, const struct stat &st, dev_t dev, ino_t ino,
                               const struct timespec old[2], const struct timespec given[2],
                               const CreationDate::Change *creation)
{
    const bool follow = held >= 0;
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (st.st_dev != dev || (ino != AnyInode && st.st_ino != ino))
        return Outcome::Gone;
    const struct timespec now[2] = {st.st_atim, st.st_mtim};
    // The creation date the volume's attribute holds now.
    quint64 nowTicks = 0;
    if (creation) {
        const int error = held >= 0 ? CreationDate::GetOnFd(creation->attribute, held, nowTicks)
                                    : CreationDate::GetAt(creation->attribute, dirfd, name, nowTicks);
        if (error)
            return Outcome::Failed;
    }
    const RestoreDecision d = DecideRestore(old, given, now, creation, nowTicks);
    if (d.verdict == RestoreDecision::Untouched)
        return Outcome::Untouched;
    if (d.verdict == RestoreDecision::Changed)
        return Outcome::Changed;
    // A failure a test injected stands for a volume that refuses the change.
    if (FileTimes::InjectedError(dirfd, name, &st) != 0)
        return Outcome::Failed;
    // The times first, then the creation date: a volume that keeps both
    // (ntfs-3g) loses times set after its creation date.
    if (d.back[0].tv_nsec != UTIME_OMIT || d.back[1].tv_nsec != UTIME_OMIT) {
        // A time left as it is goes with the value it has: some drivers (FAT
        // and exFAT through FUSE) ignore a call that leaves one out.
        struct timespec back[2] = {d.back[0], d.back[1]};
        for (int i = 0; i < 2; ++i) {
            if (back[i].tv_nsec == UTIME_OMIT)
                back[i] = now[i];
        }
        if (::utimensat(dirfd, name, back, flags) != 0)
            return Outcome::Failed;
    }
    if (d.creation) {
        const int error = held >= 0 ? CreationDate::SetOnFd(creation->attribute, held, creation->oldTicks)
                                    : CreationDate::SetAt(creation->attribute, dirfd, name, creation->oldTicks);
        if (error)
            return Outcome::Failed;
    }
    return Outcome::Restored;
}

void Replay::keepWindow()
{
    // A folder given u+x for the restore keeps its handle: its mode goes
    // back through it.
    FolderChain::Trim(m_levels, Window, [](const Level &level) { return !level.searchable; });
}

void Replay::reopen(size_t index)
{
    int error = 0;
    m_levels[index].fd = FolderChain::Rewalk(
        m_levels, index,
        [this](int parent, size_t i) {
            return UniqueFd(::openat(parent, m_levels[i].name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        },
        error);
    // With no open ancestor it is out of reach for now, not lost.
    if (!m_levels[index].fd && error != 0)
        m_levels[index].reached = false;
}

void Replay::closeAll()
{
    m_ahead.Drop();
    for (Level &level : m_levels) {
        // The u+x the restore added for itself goes; nothing else can be done here.
        if (level.fd && level.searchable && ::chmod(ProcPath(level.fd.get()).c_str(), level.ownMode) == 0)
            noteClosed(level);
    }
    m_levels.clear();
}

bool ReadVolume(Fields &f, Replay &r)
{
    const dev_t dev = f.Get<quint64>();
    const quint8 flags = f.Get<quint8>();
    std::string identity = f.Bytes();
    std::string mountPoint = f.Bytes();
    if (f.bad)
        return false;
    r.Volume(dev, std::move(identity), flags & 1, std::move(mountPoint));
    return true;
}

void KeptTimes::Seek(off_t from, off_t until)
{
    m_reader.Seek(from);
    m_until = until;
    m_have = false;
    m_done = false;
}

bool KeptTimes::For(off_t offset, struct timespec kept[2])
{
    unsigned char type = 0;
    Fields f;
    while (!m_done && (!m_have || m_target < offset)) {
        m_have = false;
        if ((m_until >= 0 && m_reader.Good() >= m_until) || !m_reader.Next(type, f)) {
            m_done = true;
            break;
        }
        if (type != KeptRec)
            continue;
        m_target = off_t(f.Get<quint64>());
        f.Times(m_kept);
        m_have = !f.bad;
    }
    if (!m_have || m_target != offset)
        return false;
    kept[0] = m_kept[0];
    kept[1] = m_kept[1];
    return true;
}

void Amend(struct timespec given[2], const struct timespec kept[2])
{
    for (int i = 0; i < 2; ++i) {
        if (given[i].tv_nsec != UTIME_OMIT && kept[i].tv_nsec != UTIME_OMIT)
            given[i] = kept[i];
    }
}

bool FeedReplay(RecordReader &reader, Replay &r, RunSummary *summary, off_t until, KeptTimes *kept)
{
    if (kept)
        kept->Seek(reader.Good(), until);
    struct timespec keptTimes[2];
    unsigned char type = 0;
    Fields f;
    bool ended = false;
    bool restored = false;
    bool recovered = false;
    RecordedItem item;
    qint64 depth = 0;
    std::string row;
    bool afterItem = false;
    for (off_t at = reader.Good(); !r.Stopped() && (until < 0 || reader.Good() < until) && reader.Next(type, f);
         at = reader.Good()) {
        // Whether this record comes right after an item's or a folder's times.
        const bool rightAfterItem = std::exchange(afterItem, false);
        switch (type) {
        case StartRec:
        case ListedRec: {
            if (!summary)
                break;
            if (type == StartRec) {
                summary->when = f.Get<qint64>();
                summary->options = f.Get<quint32>();
            }
            // Journals of earlier versions list the rows in the start record.
            const quint32 n = f.Get<quint32>();
            for (quint32 i = 0; i < n && !f.bad; ++i) {
                const std::string row = f.Bytes();
                if (!f.bad)
                    summary->rows.append(QByteArray(row.data(), qsizetype(row.size())));
            }
            break;
        }
        case RowRec:
            depth = 0;
            row = f.Bytes();
            r.Row(row);
            break;
        case EnterRec: {
            const std::string name = f.Bytes();
            const dev_t dev = f.Get<quint64>();
            const ino_t ino = f.Get<quint64>();
            const mode_t mode = f.Get<quint32>();
            struct timespec old[2];
            f.Times(old);
            ++depth;
            r.Enter(name, dev, ino, mode, old);
            break;
        }
        case WidenRec:
            r.Widened();
            break;
        case FolderTimesRec:
        case FolderCreationRec: {
            struct timespec given[2];
            f.Times(given);
            CreationDate::Change creation;
            if (type == FolderCreationRec)
                f.Creation(creation);
            if (f.bad)
                break;
            if (summary)
                ++summary->items;
            if (kept && kept->For(at, keptTimes))
                Amend(given, keptTimes);
            afterItem = true;
            r.FolderTimes(given, type == FolderCreationRec ? &creation : nullptr);
            break;
        }
        case LeaveRec:
            --depth;
            r.Leave();
            break;
        case ItemRec:
        case ItemCreationRec:
        case LinkedItemRec:
        case LinkedItemCreationRec: {
            if (!ReadItem(type, f, item))
                break;
            if (summary)
                ++summary->items;
            if (kept && kept->For(at, keptTimes))
                Amend(item.given, keptTimes);
            afterItem = true;
            r.Item(item);
            break;
        }
        case VolumeRec:
            (void)ReadVolume(f, r);
            break;
        case RecoveredRec:
            recovered = true;
            r.Recovered();
            break;
        case FailureRec: {
            if (!summary)
                break;
            const std::string inside = f.Bytes();
            const qint32 error = f.Get<qint32>();
            const quint8 step = f.Get<quint8>();
            if (!f.bad && summary->failures.size() < TouchOutcome::KeptFailures) {
                summary->failures.append({QFile::decodeName(QByteArray(row.data(), qsizetype(row.size()))),
                                          QFile::decodeName(QByteArray(inside.data(), qsizetype(inside.size()))),
                                          error, TouchStep(step), {}});
            }
            ++summary->failureCount;
            if (!f.bad && FailureLeftItemUnchanged(TouchStep(step), error, rightAfterItem))
                ++summary->unchanged;
            break;
        }
        case EndRec:
            ended = true;
            if (summary) {
                summary->state = f.Get<quint8>() ? RunState::Stopped : RunState::Done;
                // Failures beyond those written one by one are only counted here.
                const qint64 failures = f.Get<qint64>();
                if (!f.bad && failures > summary->failureCount)
                    summary->failureCount = failures;
            }
            break;
        case RestoredRec:
            restored = true;
            if (summary) {
                summary->restoredWhen = f.Get<qint64>();
                summary->restore.restored = f.Get<qint64>();
                summary->restore.changed = f.Get<qint64>();
                summary->restore.gone = f.Get<qint64>();
                summary->restore.failed = f.Get<qint64>();
                summary->restore.modes = f.Get<qint64>();
                // Restores of earlier versions did not tell items out of reach apart.
                const qint64 away = f.Get<qint64>();
                summary->restore.away = f.bad ? 0 : away;
                // Items it could not reach or set are still the run's to give back.
                summary->state = summary->restore.Partial() ? RunState::PartlyRestored : RunState::Restored;
            }
            break;
        case RestoreWidenRec: {
            OpenedByRestore opened;
            const bool open = f.Get<quint8>() != 0;
            opened.dev = dev_t(f.Get<quint64>());
            opened.ino = ino_t(f.Get<quint64>());
            if (open) {
                opened.mode = mode_t(f.Get<quint32>());
                const quint32 n = f.Get<quint32>();
                for (quint32 i = 0; i < n && !f.bad; ++i)
                    opened.names.push_back(f.Bytes());
            }
            if (!f.bad)
                r.OpenedForRestore(open, std::move(opened));
            break;
        }
        default:
            break;
        }
    }
    // A restored run reads Restored, whether or not it had an end.
    if (summary && !ended && !restored)
        summary->state = RunState::Interrupted;
    return ended || restored || recovered;
}

