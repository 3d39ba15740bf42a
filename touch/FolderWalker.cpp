#include "touch/FolderWalker.h"

#include "platform/EventLoopYield.h"
#include "platform/ParallelRequests.h"
#include "platform/ProcPath.h"
#include "touch/FolderChain.h"
#include "touch/FileTimes.h"
#include "touch/TouchEngine.h"
#include "touch/RunJournal.h"
#include "touch/VolumeTimes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// Folders kept open besides the listed one: enough that a tree of ordinary
// depth is never opened twice, few enough for any open-file limit.
constexpr size_t Window = 48;

} // namespace

FolderWalker::FolderWalker(TouchEngine &engine)
    : m_engine(engine)
    , m_euid(::geteuid())
{
}

FolderWalker::~FolderWalker()
{
    m_ahead.Drop();
    // Only reached with levels left when something threw: still put back the
    // modes that can be reached (the levels close their folders themselves).
    for (Level &level : m_levels) {
        if (level.fd && level.widened)
            ::fchmod(level.fd.get(), level.mode);
    }
}

void FolderWalker::fail(const char *name, int error, TouchStep step, const QString &reason)
{
    failAt(m_levels.size(), name, error, step, reason);
}

void FolderWalker::failAt(size_t depth, const char *name, int error, TouchStep step, const QString &reason)
{
    m_failed = true;
    if (m_failedAlready)
        return;
    if (!m_engine.keepsFailureDetails()) {
        m_engine.noteFailure({}, error, step, reason);
        return;
    }
    m_engine.noteFailure(inside(depth, name), error, step, reason);
}

QByteArray FolderWalker::inside(size_t depth, const char *name) const
{
    // Each level's own name is the child its parent is walking now.
    QByteArray path;
    if (depth > 0) {
        for (size_t i = 1; i < depth; ++i) {
            path += m_levels[i - 1].child();
            path += '/';
        }
        path += name;
    }
    return path;
}

bool FolderWalker::Run(const QByteArray &path)
{
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(path.constData(), errno, TouchStep::Look);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        touchItem(AT_FDCWD, path.constData(), &st);
        return !m_failed;
    }
    m_buffer.resize(64 * 1024);
    enter(AT_FDCWD, path.constData(), st);

    while (!m_levels.empty()) {
        Level &top = m_levels.back();
        if (m_stopped || !top.fd || top.next == 0) {
            leave();
            continue;
        }
        // The last child first; one yield before each, where Stop may land.
        RunJournal *journal = m_engine.m_journal;
        // Where the creation date goes to the volume's attribute, each item
        // takes its own way through the engine.
        if (journal && !m_engine.dryRun && !top.mayBeFolderAt(top.next - 1)
            && (!m_engine.prefCreation
                || m_engine.m_volumes.OnFd(top.dev, top.fd.get()) == CreationDate::Attribute::None)) {
            touchBatch(top, *journal);
            continue;
        }
        --top.next;
        YieldToEventLoop();
        if (m_engine.StopRequested()) {
            m_stopped = true;
            continue;
        }
        const char *name = top.child();
        askAhead(top);
        if (!top.mayBeFolderAt(top.next)) {
            // A file, link, socket, FIFO or device by its listed type: its
            // times are set without looking at it first, which would cost as
            // much again as setting them. Its mode is never changed.
            touchItem(top.fd.get(), name, nullptr, top.childType() == DT_LNK);
            continue;
        }
        struct stat child {};
        if (::fstatat(top.fd.get(), name, &child, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone, or no longer reachable, since the folder was listed.
            const int error = errno;
            (void)m_prefetch.Take(top.serial, top.next);
            fail(name, error, TouchStep::Look);
            continue;
        }
        // What was opened ahead serves only if it is the folder just looked at.
        std::optional<FolderPrefetch::Opened> taken = m_prefetch.Take(top.serial, top.next);
        FolderPrefetch::Opened *ahead = taken ? &*taken : nullptr;
        if (ahead && (!S_ISDIR(child.st_mode) || ahead->st.st_dev != child.st_dev || ahead->st.st_ino != child.st_ino))
            ahead = nullptr;
        // Reading its entries may have set its access time (some volumes do,
        // O_NOATIME or not): unless anything else about it changed since, it
        // is written down with the times it had before it was read.
        if (ahead && FileTimes::Same(ahead->st.st_mtim, child.st_mtim) && FileTimes::Same(ahead->st.st_ctim, child.st_ctim))
            child = ahead->st;
        if (S_ISDIR(child.st_mode))
            enter(top.fd.get(), name, child, ahead);
        else
            touchItem(top.fd.get(), name, &child);
    }
    return !m_failed;
}

void FolderWalker::touchItem(int dirfd, const char *name, const struct stat *st, bool link)
{
    // Files, links, sockets, FIFOs and device nodes are touched by name and
    // never opened: opening a FIFO would block, and a link leads elsewhere.
    const bool folder = st && S_ISDIR(st->st_mode);
    using Settings::What;
    if ((m_engine.prefWhat == What::JustFolders && !folder) || (m_engine.prefWhat == What::JustFiles && folder))
        return;
    struct timespec times[2];
    const bool itemDates = m_engine.needsStatus();
    if (!itemDates && !m_engine.nextTimes(times))
        return;
    // Whoever reports the item wants its old times, and dates from the item
    // need it: only then is an item of a listed type looked at.
    struct stat own {};
    if (!st && (m_engine.m_itemHook || m_engine.dryRun || itemDates)) {
        if (::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(name, errno, TouchStep::Look);
        st = &own;
    }
    if (itemDates && !dated(dirfd, name, *st, times))
        return;
    // An item listed in a folder is on the folder's volume.
    const dev_t dev = st ? st->st_dev : m_levels.back().dev;
    const bool isLink = st ? S_ISLNK(st->st_mode) : link;
    TouchStep step = TouchStep::SetTimes;
    if (const int error = m_engine.setItemTimes(dirfd, name, st, dev, isLink, times, step))
        return fail(name, error, step, m_engine.m_notKept);
    if (itemDates && !m_levels.empty() && m_engine.prefItemDates && m_engine.prefFolders != Settings::FolderDates::Keep)
        m_engine.gather(m_levels.back().dated, m_levels.back().dates, m_engine.m_answer.when);
    if (m_engine.m_itemHook)
        m_engine.m_itemHook(inside(m_levels.size(), name), *st, times, m_engine.lastCreation());
}

bool FolderWalker::dated(int dirfd, const char *name, const struct stat &st, struct timespec times[2], const char *shown)
{
    using Dated = TouchEngine::Dated;
    const Dated d = m_engine.itemTimes(dirfd, name, &st, times);
    if (d == Dated::Set)
        return true;
    if (d == Dated::Fail)
        m_failed = true;
    if (d != Dated::Pass && !(d == Dated::Fail && m_failedAlready))
        m_engine.noteUndated(d, inside(m_levels.size(), shown ? shown : name));
    return false;
}

void FolderWalker::setGatheredDates(Level &level, const char *name)
{
    // The folder's contents are done: it gets the newest (oldest) date among
    // them, and that date counts among what its parent holds.
    const size_t index = m_levels.size() - 1;
    if (index > 0)
        m_engine.gather(m_levels[index - 1].dated, m_levels[index - 1].dates, level.dates);
    if (m_engine.prefWhat == Settings::What::JustFiles || !level.fd)
        return;
    struct timespec times[2] = {m_engine.prefCreation ? level.dates : timespec {0, UTIME_OMIT},
                                m_engine.prefModified ? level.dates : timespec {0, UTIME_OMIT}};
    m_engine.m_source = QLatin1String(m_engine.prefFolders == Settings::FolderDates::Newest ? "newest inside"
                                                                                          : "oldest inside");
    TouchStep step = TouchStep::SetTimes;
    // Its journal record comes before the record of leaving it: the folder
    // entered last is the one it names.
    if (const int error = m_engine.setFolderTimes(level.fd.get(), level.st, times, step))
        failAt(index, name, error, step, m_engine.m_notKept);
    else if (m_engine.m_itemHook)
        m_engine.m_itemHook(inside(index, name), level.st, times, m_engine.lastCreation());
}

void FolderWalker::feed(const Level &top)
{
    // The files that follow one another, up to the next folder (or entry of
    // unknown type), last child first.
    while (!m_ahead.Full() && m_aheadFed > 0) {
        const size_t index = m_aheadFed - 1;
        if (top.mayBeFolderAt(index))
            break;
        AheadFile &file = m_ahead.Next(top.fd.get(), top.serial);
        file.name = top.childAt(index);
        file.index = index;
        m_ahead.Add();
        m_aheadFed = index;
    }
}

void FolderWalker::touchBatch(Level &top, RunJournal &journal)
{
    // Files, links and the like by their listed type, as many as follow one
    // another: each is looked at for the times it has (on the look-ahead
    // thread, a little before its turn), those looked at are written down
    // with one write, then each gets its times, with the usual yield before
    // it. A Stop leaves the rest as they were: their records then describe
    // items that still have those times, which a restore leaves alone.
    if (m_engine.prefWhat == Settings::What::JustFolders) {
        // Nothing to look at or write down: passed over.
        while (top.next > 0 && !top.mayBeFolderAt(top.next - 1)) {
            --top.next;
            YieldToEventLoop();
            if (m_engine.StopRequested()) {
                m_stopped = true;
                return;
            }
        }
        return;
    }
    // What is looked at ahead follows on from the child to walk next.
    if (m_aheadSerial != top.serial || m_aheadFed + m_ahead.Count() != top.next) {
        m_ahead.Drop();
        m_aheadSerial = top.serial;
        m_aheadFed = top.next;
    }
    feed(top);
    // As many as have been looked at already, up to a batch; where the
    // look-ahead thread is behind, a few more are looked at here, so a write
    // never stands for a handful of items.
    constexpr size_t Batch = 256;
    constexpr size_t LeastBatch = 32;
    size_t count = std::min(m_ahead.Count(), std::max(LeastBatch, m_ahead.Ready(Batch)));
    // On a slow volume every look is a round trip: the whole batch is
    // looked at with many looks in flight.
    if (top.slow) {
        count = std::min(m_ahead.Count(), Batch);
        m_ahead.LookAtMany(count, [this](size_t n, const auto &look) {
            ParallelRequests::Run(n, look, [this] { return m_engine.StopRequested(); });
        });
        // Stopped while looking: nothing of the batch is written down or
        // changed yet.
        if (m_engine.StopRequested()) {
            m_stopped = true;
            m_ahead.Drop();
            m_aheadSerial = 0;
            return;
        }
    }
    size_t taken = 0;
    bool folder = false;
    // Files whose dates come from their contents are read several at once.
    if (ItemDates *source = m_engine.prefItemDates) {
        source->BeginAhead();
        for (size_t k = 0; k < count; ++k) {
            const AheadFile &file = m_ahead.Peek(k);
            if (!file.error)
                source->Ahead(top.fd.get(), file.name, file.st);
        }
    }
    // What the folder's volume keeps of the times given: copied, as the
    // files of a slow volume are set on many threads.
    const VolumeTimes::Rules rules = m_engine.volumeRules(top.dev, top.fd.get(), nullptr, &top.st);
    journal.Hold();
    for (; taken < count; ++taken) {
        AheadFile &file = m_ahead.Peek(taken);
        file.skip = false;
        if (file.error)
            continue; // gone since the listing: failed below, in its turn
        if (S_ISDIR(file.st.st_mode)) {
            // Listed as something else but a folder now: walked as one, in
            // its turn; what follows it is looked at again afterwards.
            folder = true;
            ++taken;
            break;
        }
        if (m_engine.needsStatus() ? !dated(top.fd.get(), file.name, file.st, file.times)
                                   : !m_engine.nextTimes(file.times))
            file.skip = true;
        else {
            m_engine.fitDrawn(rules, file.times);
            (void)journal.Item(top.fd.get(), file.name, &file.st, file.times); // held: Release() tells
            file.record = journal.LastItem();
            if (m_engine.m_itemHook && m_engine.needsStatus()) {
                m_sources.resize(taken + 1); // reported with the item, below
                m_sources[taken] = m_engine.m_source;
            }
        }
    }
    // A failed write stops the run before the first of them changes.
    const int error = journal.Release();
    top.next = m_ahead.Peek(taken - 1).index;
    if (!folder && !error)
        feed(top); // the look-ahead thread goes on while these are touched
    // On a slow volume the files of the batch up to the next folder get
    // their times with many requests in flight, each after its record; what
    // a Stop leaves unstarted is left as it is, and reported below in order.
    size_t started = taken;
    if (top.slow && !error && m_engine.StopRequested())
        started = 0;
    else if (top.slow && !error) {
        const int dirfd = top.fd.get();
        started = ParallelRequests::Run(
            taken,
            [this, dirfd, &rules](size_t k) {
                AheadFile &file = m_ahead.Peek(k);
                VolumeTimes::NotKept why;
                file.setError = file.error || file.skip || S_ISDIR(file.st.st_mode)
                                    ? 0
                                    : VolumeTimes::Set(rules, dirfd, file.name, -1, &file.st, file.times, file.amended, why);
                file.notKept = why.reason;
            },
            [this] { return m_engine.StopRequested(); });
    }
    for (size_t k = 0; k < taken; ++k) {
        if (!top.slow)
            YieldToEventLoop();
        if (k >= started || (!top.slow && m_engine.StopRequested())) {
            m_stopped = true;
            break;
        }
        AheadFile &file = m_ahead.Peek(k);
        if (!top.slow && !file.error && !file.skip && !error && !S_ISDIR(file.st.st_mode)) {
            VolumeTimes::NotKept why;
            file.setError = VolumeTimes::Set(rules, top.fd.get(), file.name, -1, &file.st, file.times, file.amended, why);
            file.notKept = why.reason;
        }
        if (file.error) {
            fail(file.name, file.error, TouchStep::Look);
        } else if (S_ISDIR(file.st.st_mode)) {
            // The last one taken; nothing looked at ahead outlives the folder.
            const char *name = file.name;
            const struct stat st = file.st;
            m_ahead.Drop();
            m_aheadSerial = 0;
            enter(top.fd.get(), name, st);
            return;
        } else if (file.skip)
            continue;
        else if (error)
            fail(file.name, error, TouchStep::Journal);
        else if (file.setError)
            fail(file.name, file.setError, TouchStep::SetTimes, file.notKept);
        else {
            // What the volume kept is what the run gave: the journal knows it from now on.
            if (file.amended)
                (void)journal.Kept(file.record, file.times); // a failure stops the run
            if (m_engine.prefItemDates && m_engine.prefFolders != Settings::FolderDates::Keep)
                m_engine.gather(top.dated, top.dates, file.times[file.times[1].tv_nsec == UTIME_OMIT ? 0 : 1]);
            if (m_engine.m_itemHook) {
                if (m_engine.needsStatus())
                    m_engine.m_source = m_sources[k];
                m_engine.m_itemHook(inside(m_levels.size(), file.name), file.st, file.times, nullptr);
            }
        }
    }
    if (m_stopped || error) {
        m_ahead.Drop();
        m_aheadSerial = 0;
    } else {
        m_ahead.Take(taken);
    }
}

UniqueFd FolderWalker::openWidened(int parentFd, const char *name, const struct stat &st, int &error, TouchStep &step)
{
    step = TouchStep::Open;
    // The owner lacks read or search permission on their own folder. It is
    // opened for the owner alone while its children are walked. The mode is
    // changed through a handle on the very folder that was looked at:
    // chmod by name would follow a link put there in the meantime.
    const UniqueFd pathFd(::openat(parentFd, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
    if (!pathFd) {
        error = errno;
        return {};
    }
    if (!FolderChain::IsFolder(pathFd.get(), st.st_dev, st.st_ino)) {
        error = ESTALE;
        step = TouchStep::Reach;
        return {};
    }
    const std::string proc = ProcPath(pathFd.get());
    if (RunJournal *journal = m_engine.m_journal) {
        if ((error = journal->Widening()) != 0) {
            step = TouchStep::Journal;
            return {};
        }
    }
    if (::chmod(proc.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IXUSR) != 0) {
        error = errno;
        step = TouchStep::Widen;
        return {};
    }
    UniqueFd fd = FolderChain::OpenToRead(pathFd.get(), ".");
    if (!fd) {
        error = errno;
        ::chmod(proc.c_str(), st.st_mode & 07777);
    }
    return fd;
}

void FolderWalker::enter(int parentFd, const char *name, const struct stat &st, FolderPrefetch::Opened *ahead)
{
    // A folder row shifted before moved with everything in it.
    if (m_engine.prefShift && m_engine.m_shifted.WalkedRow(st))
        return;
    RunJournal *journal = m_engine.m_journal;
    if (journal) {
        if (const int error = journal->EnterFolder(name, st))
            return fail(name, error, TouchStep::Journal);
    }
    const bool owner = st.st_uid == m_euid;
    // A dry run changes no mode: a folder its owner may not read stays closed.
    const bool mayWiden = owner && !m_engine.dryRun;
    bool widened = m_euid != 0 && mayWiden && (st.st_mode & (S_IRUSR | S_IXUSR)) != (S_IRUSR | S_IXUSR);
    int error = 0;
    TouchStep step = TouchStep::Open;
    UniqueFd fd;
    // What was opened ahead was opened as it was: a folder its owner may not
    // read and search is opened up here, as any other walk does it.
    if (widened)
        ahead = nullptr;
    if (ahead) {
        fd = std::move(ahead->fd);
    } else if (!widened) {
        fd = FolderChain::OpenToRead(parentFd, name);
        if (!fd) {
            error = errno;
            widened = error == EACCES && mayWiden;
        }
    }
    if (widened)
        fd = openWidened(parentFd, name, st, error, step);
    if (!fd) {
        if (journal)
            (void)journal->LeaveFolder(); // a failure is the next record's too
        fail(name, error, step);
        // A folder that may not be read can still have its own dates set;
        // anything else (gone, swapped for a link) is left alone. It has
        // failed once already: a failure to set its dates is not another.
        if (error == EACCES) {
            m_failedAlready = true;
            touchItem(parentFd, name, &st);
            m_failedAlready = false;
        }
        return;
    }
    if (!ahead && !widened && !FolderChain::IsFolder(fd.get(), st.st_dev, st.st_ino)) {
        // Replaced between the look and the open.
        if (journal)
            (void)journal->LeaveFolder(); // a failure is the next record's too
        fail(name, ESTALE, TouchStep::Reach);
        return;
    }

    Level level;
    level.serial = ++m_serials;
    level.dev = st.st_dev;
    level.ino = st.st_ino;
    level.mode = st.st_mode & 07777;
    level.widened = widened;
    level.fd = std::move(fd);
    level.st = st;
    // A folder on the volume of its parent is as slow as the parent.
    level.slow = !m_levels.empty() && m_levels.back().dev == st.st_dev ? m_levels.back().slow
                                                                        : ParallelRequests::SlowVolume(level.fd.get());
    // The entries are read before the folder's own dates are set, so the
    // reading cannot change them afterwards (those read ahead were read
    // before the folder was looked at).
    if (ahead) {
        addEntries(level, ahead->entries.data(), ahead->entries.size());
        level.warming = std::move(ahead->warming);
    }
    if (ahead && ahead->complete)
        level.next = level.starts.size();
    else if (const int error = list(level))
        fail(name, error, TouchStep::List);
    level.asked = level.starts.size();
    if (m_engine.dryRun) {
        // Some volumes set a folder's access time when it is listed, O_NOATIME
        // or not (ntfs-3g), as does any folder of someone else's: a dry run
        // leaves every date as it found it.
        struct stat listed {};
        if (::fstat(level.fd.get(), &listed) == 0
            && (listed.st_atim.tv_sec != st.st_atim.tv_sec || listed.st_atim.tv_nsec != st.st_atim.tv_nsec)) {
            const struct timespec back[2] = {st.st_atim, {0, UTIME_OMIT}};
            ::futimens(level.fd.get(), back);
        }
    }
    // Through the open folder itself: no name is looked up again.
    struct timespec times[2];
    if (m_engine.prefWhat != Settings::What::JustFiles
        && (m_engine.needsStatus() ? dated(level.fd.get(), "", st, times, name) : m_engine.nextTimes(times))) {
        TouchStep step = TouchStep::SetTimes;
        if (const int error = m_engine.setFolderTimes(level.fd.get(), st, times, step))
            fail(name, error, step, m_engine.m_notKept);
        else if (m_engine.m_itemHook)
            m_engine.m_itemHook(inside(m_levels.size(), name), st, times, m_engine.lastCreation());
    }
    m_levels.push_back(std::move(level));
    keepWindow();
}

int FolderWalker::list(Level &level)
{
    // Read once, in the order the file system gives; walked from the end.
    for (;;) {
        const ssize_t n = ::getdents64(level.fd.get(), m_buffer.data(), m_buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            const int error = errno;
            level.next = level.starts.size();
            return error;
        }
        addEntries(level, m_buffer.data(), size_t(n));
    }
    level.next = level.starts.size();
    return 0;
}

void FolderWalker::addEntries(Level &level, const char *records, size_t size)
{
    for (size_t pos = 0; pos < size;) {
        const auto *entry = reinterpret_cast<const struct dirent64 *>(records + pos);
        pos += entry->d_reclen;
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        level.starts.push_back(unsigned(level.names.size()));
        level.names.push_back(char(entry->d_type));
        level.names.append(name, std::strlen(name) + 1);
    }
}

void FolderWalker::askAhead(Level &top)
{
    // A dry run reads folders only as it comes to them (some volumes date a
    // folder's access when it is read, which the dry run puts back).
    if (!top.slow || !top.fd || m_engine.dryRun)
        return;
    // The folders among the next children in turn; files between them are
    // passed over (a few hundred of them at the most per call).
    constexpr size_t Scan = 512;
    const size_t lowest = top.next > Scan ? top.next - Scan : 0;
    top.asked = std::min(top.asked, top.next);
    while (top.asked > lowest && m_prefetch.Outstanding() < FolderPrefetch::MostAhead) {
        const size_t i = --top.asked;
        if (top.childTypeAt(i) == DT_DIR)
            m_prefetch.Ask(top.fd.get(), top.serial, i, top.childAt(i));
    }
}

void FolderWalker::keepWindow()
{
    // Besides the listed folder, a window of the deepest levels.
    FolderChain::Trim(m_levels, Window + 1, [](const Level &) { return true; });
}

void FolderWalker::leave()
{
    // Looks made ahead read the names of the folder on top.
    m_ahead.Drop();
    m_aheadSerial = 0;
    const size_t index = m_levels.size() - 1;
    Level &level = m_levels[index];
    if (level.dated && !m_stopped)
        setGatheredDates(level, index > 0 ? m_levels[index - 1].child() : "");
    if (index > 0) {
        // The parent is needed again only for children still to walk, the
        // dates gathered from its contents or a mode to put back. It is
        // opened while this folder still can be searched: its ".." leads there.
        const Level &parent = m_levels[index - 1];
        const bool getsDates = parent.dated && m_engine.prefWhat != Settings::What::JustFiles;
        if (!parent.fd && !parent.lost && (parent.widened || (!m_stopped && (parent.next > 0 || getsDates))))
            reopen(index - 1);
    }
    if (level.fd) {
        if (level.widened && ::fchmod(level.fd.get(), level.mode) != 0)
            failAt(index, index > 0 ? m_levels[index - 1].child() : "", errno, TouchStep::RestoreMode);
        level.fd.reset();
    }
    if (RunJournal *journal = m_engine.m_journal)
        (void)journal->LeaveFolder(); // a failure is the next record's too
    m_prefetch.Drop(level.serial);
    m_levels.pop_back();
}

void FolderWalker::reopen(size_t index)
{
    Level &level = m_levels[index];
    const Level &child = m_levels[index + 1];
    UniqueFd fd;
    int error = ESTALE;
    if (child.fd) {
        fd = FolderChain::OpenToRead(child.fd.get(), "..");
        if (fd && !FolderChain::IsFolder(fd.get(), level.dev, level.ino)) {
            // The child was moved elsewhere: try the way down by name.
            fd.reset();
        }
    }
    if (!fd)
        fd = rewalk(index, error);
    if (!fd) {
        // Moved or swapped while the walk was below it: its remaining
        // children are out of reach, and so is its mode if it was widened.
        level.lost = true;
        failAt(index, index > 0 ? m_levels[index - 1].child() : "", error, TouchStep::Reach);
        return;
    }
    level.fd = std::move(fd);
}

UniqueFd FolderWalker::rewalk(size_t index, int &error)
{
    // A level's name is its parent's child being walked.
    return FolderChain::Rewalk(
        m_levels, index, [this](int parent, size_t i) { return FolderChain::OpenToRead(parent, m_levels[i - 1].child()); }, error);
}
