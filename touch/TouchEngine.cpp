#include "touch/TouchEngine.h"

#include "platform/Clock.h"
#include "touch/FileTimes.h"
#include "touch/FolderWalker.h"
#include "settings/Globals.h"
#include "platform/RandomSource.h"
#include "calendar/DateText.h"
#include "calendar/SupDate.h"
#include "touch/TouchLog.h"
#include "dates/Shift.h"
#include "touch/RunJournal.h"
#include "platform/EventLoopYield.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

const char *TouchStepText(TouchStep step)
{
    switch (step) {
    case TouchStep::Look: return "look at the item";
    case TouchStep::Open: return "open the folder";
    case TouchStep::Widen: return "open the folder for its owner";
    case TouchStep::List: return "read the folder";
    case TouchStep::SetTimes: return "set the dates";
    case TouchStep::RestoreMode: return "restore the folder's permissions";
    case TouchStep::Reach: return "find the folder again";
    case TouchStep::Journal: return "write the run's journal";
    case TouchStep::SetCreation: return "set the creation date";
    case TouchStep::ReadDate: return "find the item's date";
    }
    return "touch the item";
}

namespace {

// `t` moved by `by` nanoseconds; false when it leaves the program's range.
bool shifted(struct timespec &t, qint64 by)
{
    const std::optional<struct timespec> moved = Dates::Shifted(t, by);
    if (moved)
        t = *moved;
    return moved.has_value();
}

bool shiftedTicks(quint64 &ticks, qint64 by)
{
    struct timespec t {};
    return CreationDate::FromTicks(ticks, t) && shifted(t, by) && CreationDate::ToTicks(t, ticks);
}

bool later(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

bool TouchEngine::keepsFailureDetails() const
{
    return (m_log && m_log->KeepsMore()) || m_journal || m_failureHook || lcTouch().isDebugEnabled();
}

void TouchEngine::noteSkip(const QByteArray &inside, const QString &reason)
{
    qCDebug(lcTouch).nospace() << "left as it is: " << m_rowPath << (inside.isEmpty() ? "" : " inside: ")
                               << inside.constData() << ": " << reason;
    if (m_skipHook)
        m_skipHook(inside, reason);
    if (m_log)
        AddSkip(*m_log, {m_rowPath, inside.isEmpty() ? QString() : QFile::decodeName(inside), reason});
}

void TouchEngine::noteUndated(Dated dated, const QByteArray &inside)
{
    if (dated == Dated::Skip)
        noteSkip(inside, m_answer.reason);
    else if (dated == Dated::Fail)
        noteFailure(inside, m_answer.error != 0 ? m_answer.error : EIO, TouchStep::ReadDate, m_answer.reason);
}

void TouchEngine::gather(bool &dated, struct timespec &dates, const struct timespec &when) const
{
    if (!dated || (prefFolders == Settings::FolderDates::Newest ? later(when, dates) : later(dates, when)))
        dates = when;
    dated = true;
}

TouchEngine::Dated TouchEngine::itemTimes(int dirfd, const char *name, const struct stat *st, struct timespec times[2])
{
    m_source.clear();
    if (prefShift) {
        if (!prefCreation && !prefModified)
            return Dated::Pass;
        // Met again (another name of the file, an earlier row): moved already.
        if (m_shifted.Seen(*st))
            return Dated::Pass;
        times[0] = prefCreation ? st->st_atim : timespec {0, UTIME_OMIT};
        times[1] = prefModified ? st->st_mtim : timespec {0, UTIME_OMIT};
        // A creation date kept in the volume's attribute moves from its own
        // value when it is set (setItemTimes); the access time stands in here.
        if ((prefCreation && !shifted(times[0], prefShiftBy)) || (prefModified && !shifted(times[1], prefShiftBy))) {
            m_answer = Dates::Answer::Failure(QStringLiteral("the shifted date is outside the dates a file can have"),
                                              EOVERFLOW);
            return Dated::Fail;
        }
        m_source = QStringLiteral("shift ") + prefShiftText;
        return Dated::Set;
    }
    if (prefItemDates) {
        // A folder's dates come after its contents, if at all.
        if (S_ISDIR(st->st_mode) || (!prefCreation && !prefModified))
            return Dated::Pass;
        m_answer = prefItemDates->For(dirfd, name, *st);
        if (m_answer.kind == Dates::Answer::Kind::NoDate)
            return Dated::Skip;
        if (m_answer.kind == Dates::Answer::Kind::Failed)
            return Dated::Fail;
        times[0] = prefCreation ? m_answer.when : timespec {0, UTIME_OMIT};
        times[1] = prefModified ? m_answer.when : timespec {0, UTIME_OMIT};
        m_source = m_answer.source;
        return Dated::Set;
    }
    return nextTimes(times) ? Dated::Set : Dated::Pass;
}

void TouchEngine::noteFailure(const QByteArray &inside, int error, TouchStep step, const QString &reason)
{
    qCDebug(lcTouch).nospace() << "could not " << TouchStepText(step) << ": " << m_rowPath
                               << (inside.isEmpty() ? "" : " inside: ") << inside.constData()
                               << ": errno " << error << " (" << std::strerror(error) << ")"
                               << (reason.isEmpty() ? "" : ": ") << reason;
    // The journal keeps the run's failures for its history; a failure to
    // write the journal itself is not written there.
    if (m_journal && step != TouchStep::Journal)
        // A failed record stops the run through the journal's Failed().
        (void)m_journal->Failure(inside, error, step);
    if (m_failureHook)
        m_failureHook(inside, error, step, reason);
    if (!m_log)
        return;
    if (!m_log->KeepsMore()) {
        ++m_log->failureCount;
        return;
    }
    m_log->AddFailure({m_rowPath, inside.isEmpty() ? QString() : QFile::decodeName(inside), error, step, reason});
}

bool TouchEngine::journalFailed() const { return m_journal->Failed(); }

DateTime TouchEngine::RandomDate() const { return RandomDate(Globals::MinYear(), Globals::MaxYear()); }

DateTime TouchEngine::RandomDate(int leastYear, int mostYear) const
{
    if (prefCurrent)
        return Clock::Now();
    if (prefSpecific)
        return prefSpecificDate;
    leastYear = std::max(leastYear, Globals::MinYear());
    mostYear = std::max(leastYear, std::min(mostYear, Globals::MaxYear()));

    DateTime d = Clock::Now();
    // The month's length before the time of day below may carry into the next month.
    int m = SupDate::MaxDaysInMonth(d.Month(), d.Year());

    // hour := hour + draw(0, 23); minute := minute + draw(1, 59); second :=
    // draw(1, 59). On a normalised value, adding to the hour or the minute
    // moves it by whole hours or minutes, carries included, and the second
    // is set within its minute: done on the seconds count, as this runs
    // twice per item of a walk.
    d.SetTotalSeconds(d.TotalSeconds() + 3600 * qint64(RandomSource::Draw(0, 23)));
    d.SetTotalSeconds(d.TotalSeconds() + 60 * qint64(RandomSource::Draw(1, 59)));
    const qint64 second = ((d.TotalSeconds() % 60) + 60) % 60;
    d.SetTotalSeconds(d.TotalSeconds() - second + RandomSource::Draw(1, 59));

    // Each part is assigned on its own and normalised at once, in this
    // order: a day the drawn month lacks carries into the month after.
    if (prefAnyWay) {
        // Year, then day, then month, each normalised at once: a 29 February
        // that meets a plain year carries into March, but the day and month
        // assigned next replace it, and a day of 1 to 28 exists in every
        // month, so the result is exactly the drawn date at d's time of day.
        const int year = RandomSource::Draw(leastYear, mostYear);
        const int day = RandomSource::Draw(1, 28);
        const int month = RandomSource::Draw(1, 12);
        const qint64 timeOfDay = ((d.TotalSeconds() % 86400) + 86400) % 86400;
        d = DateTime::FromTotalSeconds(DateTime::FromParts(year, month, day).TotalSeconds() + timeOfDay);
    } else if (prefForward) {
        int D = d.Day();
        int M = d.Month();
        int Y = d.Year();
        if (D + 1 > m) {
            D = 1;
            M = M + 1;
            if (M > 12) {
                M = 1;
                Y = Y + 1;
            }
            m = SupDate::MaxDaysInMonth(M, Y);
        } else {
            D = D + 1;
        }
        d.SetDay(RandomSource::Draw(D, m));
        d.SetMonth(RandomSource::Draw(M, 12));
        d.SetYear(RandomSource::Draw(std::max(Y, leastYear), std::max(Y, mostYear)));
    } else if (prefBackward) {
        int D = d.Day();
        int M = d.Month();
        int Y = d.Year();
        if (D - 1 < 1) {
            M = M - 1;
            if (M < 1) {
                M = 12;
                Y = Y - 1;
                if (Y < leastYear)
                    Y = leastYear;
            }
            D = SupDate::MaxDaysInMonth(M, Y);
        } else {
            D = D - 1;
        }
        d.SetYear(RandomSource::Draw(std::min(leastYear, Y), std::min(Y, mostYear)));
        d.SetDay(RandomSource::Draw(1, D));
        d.SetMonth(RandomSource::Draw(1, M));
    }
    return d;
}

struct timespec TouchEngine::fileTime(const DateTime &d)
{
    if (m_cachedValid && m_cachedSeconds == d.TotalSeconds())
        return m_cachedTime;
    m_cachedTime = d.ToTimespec();
    m_cachedSeconds = d.TotalSeconds();
    m_cachedValid = true;
    return m_cachedTime;
}

bool TouchEngine::nextTimes(struct timespec times[2])
{
    if (prefFixed) {
        times[0] = prefCreation ? prefFixedTimes[0] : timespec {0, UTIME_OMIT};
        times[1] = prefModified ? prefFixedTimes[1] : timespec {0, UTIME_OMIT};
        return prefCreation || prefModified;
    }
    if (prefCurrent) {
        // The clock's own instant: turned into wall-clock parts and back, the
        // repeated hour when summer time ends would read an hour early.
        // Each chosen date from its own call, as the other sources.
        times[0] = prefCreation ? Clock::NowInstant() : timespec {0, UTIME_OMIT};
        times[1] = prefModified ? Clock::NowInstant() : timespec {0, UTIME_OMIT};
        return prefCreation || prefModified;
    }
    // The creation date is drawn first, then the modification date, each
    // from its own call; a date not chosen is left exactly as it is.
    times[0] = prefCreation ? fileTime(RandomDate()) : timespec {0, UTIME_OMIT};
    times[1] = prefModified ? fileTime(RandomDate()) : timespec {0, UTIME_OMIT};
    return prefCreation || prefModified;
}

int TouchEngine::takeCreation(CreationDate::Attribute attribute, struct timespec times[2], CreationDate::Change &change)
{
    change.attribute = attribute;
    if (!CreationDate::ToTicks(times[0], change.newTicks))
        return EOVERFLOW;
    times[0] = {0, UTIME_OMIT};
    return 0;
}

const VolumeTimes::Rules &TouchEngine::volumeRules(dev_t dev, int dirfd, const char *name, const struct stat *st)
{
    // A row's item not looked at yet: its volume is known by looking.
    struct stat own {};
    if (!st && dirfd == AT_FDCWD && name && ::fstatat(AT_FDCWD, name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
        st = &own;
        dev = own.st_dev;
    }
    if (const VolumeTimes::Rules *known = m_volumeTimes.Find(dev, st))
        return *known;
    if (dirfd != AT_FDCWD || !name)
        return m_volumeTimes.Of(dev, dirfd, st);
    // A path: the item itself, a link's own volume where it is one.
    const UniqueFd fd(::open(name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return m_volumeTimes.Of(dev, fd ? fd.get() : AT_FDCWD, st);
}

void TouchEngine::fitDrawn(const VolumeTimes::Rules &rules, struct timespec times[2])
{
    if (!random() || rules.kind == VolumeTimes::Rules::Kind::Exact)
        return;
    for (int i = 0; i < 2; ++i) {
        if (times[i].tv_nsec == UTIME_OMIT)
            continue;
        // Drawn again within the years the volume keeps (a date before
        // today, say, may still fall outside them on a few days).
        for (int tries = 0; tries < 16 && !VolumeTimes::InRange(rules, times[i]); ++tries)
            times[i] = RandomDate(rules.leastYear, rules.mostYear).ToTimespec();
        times[i] = VolumeTimes::Rounded(rules, i, times[i]);
    }
    // A volume whose access time is its modification time keeps the two
    // dates only as one.
    if (rules.accessIsModified && times[0].tv_nsec != UTIME_OMIT && times[1].tv_nsec != UTIME_OMIT)
        times[0] = times[1];
}

int TouchEngine::setItemTimes(int dirfd, const char *name, const struct stat *st, dev_t dev, bool link,
                              struct timespec times[2], TouchStep &step)
{
    using CreationDate::Attribute;
    CreationDate::Change &change = m_creation;
    change = {};
    m_notKept.clear();
    m_volumes.SetLooksOnly(dryRun);
    // A volume not met yet is tried by writing an item's own creation date
    // back: only once its times are set, which would be lost otherwise.
    const bool tryAfter = prefCreation && !dryRun && !m_volumes.Known(dev);
    const Attribute attribute = !prefCreation ? Attribute::None
        : tryAfter                            ? m_volumes.Peek(dev, dirfd, name, link)
                                              : m_volumes.At(dev, dirfd, name, link);
    step = TouchStep::SetCreation;
    if (attribute != Attribute::None) {
        if (const int error = takeCreation(attribute, times, change))
            return error;
        // The date it had goes into the journal, and back on the item when
        // its other date cannot be set.
        if (const int error = CreationDate::GetAt(attribute, dirfd, name, change.oldTicks))
            return error;
        if (prefShift) {
            // The creation date moves from the one the attribute holds.
            change.newTicks = change.oldTicks;
            if (!shiftedTicks(change.newTicks, prefShiftBy))
                return EOVERFLOW;
        }
    }
    const VolumeTimes::Rules &rules = volumeRules(dev, dirfd, name, st);
    fitDrawn(rules, times);
    // A dry run ends here: which date would go where, and as what the
    // volume would keep it, is known; nothing is written.
    if (dryRun) {
        step = TouchStep::SetTimes;
        return VolumeTimes::Fit(rules, times, m_notKept) ? 0 : EOVERFLOW;
    }
    if (m_journal) {
        if (const int error = m_journal->Item(dirfd, name, st, times, attribute != Attribute::None ? &change : nullptr)) {
            step = TouchStep::Journal;
            return error;
        }
    }
    // The times first, then the creation date: a volume that keeps both
    // (ntfs-3g) would otherwise put the old modification time back later.
    struct stat own {};
    const bool timesGiven = times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT;
    if (timesGiven && (attribute != Attribute::None || tryAfter) && !st) {
        // Its old times are needed should the creation date fail.
        if (::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        st = &own;
    }
    bool amended = false;
    if (timesGiven) {
        step = TouchStep::SetTimes;
        VolumeTimes::NotKept why;
        if (const int error = VolumeTimes::Set(rules, dirfd, name, -1, st, times, amended, why)) {
            m_notKept = why.reason;
            return error;
        }
    }
    if (tryAfter && m_volumes.At(dev, dirfd, name, link) != attribute) {
        // Readable but not settable after all (or the other way round): the
        // item keeps its dates, the items after it go the volume's way.
        if (timesGiven) {
            const struct timespec back[2] = {times[0].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : st->st_atim,
                                             times[1].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : st->st_mtim};
            (void)::utimensat(dirfd, name, back, AT_SYMLINK_NOFOLLOW);
        }
        step = TouchStep::SetCreation;
        return ENOTSUP;
    }
    if (attribute != Attribute::None) {
        step = TouchStep::SetCreation;
        // The attribute of the item itself, a link's own where it is one.
        int error = FileTimes::InjectedError(dirfd, name, st);
        if (!error)
            error = CreationDate::SetAt(attribute, dirfd, name, change.newTicks);
        if (error) {
            // Taken back as far as it goes; the failure reported is the creation date's.
            if (timesGiven) {
                const struct timespec back[2] = {times[0].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : st->st_atim,
                                                 times[1].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : st->st_mtim};
                (void)::utimensat(dirfd, name, back, AT_SYMLINK_NOFOLLOW);
            }
            return error;
        }
    }
    // What the volume kept is what the run gave: the journal knows it from now on.
    if (amended && m_journal)
        (void)m_journal->Kept(m_journal->LastItem(), times); // a failure stops the run
    return 0;
}

int TouchEngine::setFolderTimes(int fd, const struct stat &st, struct timespec times[2], TouchStep &step)
{
    using CreationDate::Attribute;
    CreationDate::Change &change = m_creation;
    change = {};
    m_notKept.clear();
    m_volumes.SetLooksOnly(dryRun);
    // As for an item: a volume not met yet is tried once the times are set.
    const bool tryAfter = prefCreation && !dryRun && !m_volumes.Known(st.st_dev);
    const Attribute attribute = !prefCreation ? Attribute::None
        : tryAfter                            ? m_volumes.PeekOnFd(st.st_dev, fd)
                                              : m_volumes.OnFd(st.st_dev, fd);
    step = TouchStep::SetCreation;
    if (attribute != Attribute::None) {
        if (const int error = takeCreation(attribute, times, change))
            return error;
        if (const int error = CreationDate::GetOnFd(attribute, fd, change.oldTicks))
            return error;
        if (prefShift) {
            // The creation date moves from the one the attribute holds.
            change.newTicks = change.oldTicks;
            if (!shiftedTicks(change.newTicks, prefShiftBy))
                return EOVERFLOW;
        }
    }
    const VolumeTimes::Rules &rules = volumeRules(st.st_dev, fd, nullptr, &st);
    fitDrawn(rules, times);
    if (dryRun) {
        step = TouchStep::SetTimes;
        return VolumeTimes::Fit(rules, times, m_notKept) ? 0 : EOVERFLOW;
    }
    if (m_journal) {
        if (const int error = m_journal->FolderTimes(times, attribute != Attribute::None ? &change : nullptr)) {
            step = TouchStep::Journal;
            return error;
        }
    }
    bool amended = false;
    if (attribute != Attribute::None && times[1].tv_nsec == UTIME_OMIT) {
        // Some of these volumes (ntfs-3g) set a folder's access time when it
        // is listed, O_NOATIME or not: it gets back the one it had before
        // the walk opened it. The journal does not count it as given.
        times[0] = st.st_atim;
        (void)FileTimes::SetOnFd(fd, times, st);
    } else if (times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) {
        if (attribute != Attribute::None)
            times[0] = st.st_atim; // as above
        step = TouchStep::SetTimes;
        VolumeTimes::NotKept why;
        if (const int error = VolumeTimes::Set(rules, -1, nullptr, fd, &st, times, amended, why)) {
            m_notKept = why.reason;
            return error;
        }
    }
    if (tryAfter && m_volumes.OnFd(st.st_dev, fd) != attribute) {
        if (times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) {
            const struct timespec back[2] = {st.st_atim, st.st_mtim};
            (void)::futimens(fd, back);
        }
        step = TouchStep::SetCreation;
        return ENOTSUP;
    }
    if (attribute != Attribute::None) {
        step = TouchStep::SetCreation;
        int error = FileTimes::InjectedError(fd, "", &st);
        if (!error)
            error = CreationDate::SetOnFd(attribute, fd, change.newTicks);
        if (error) {
            // Taken back as far as it goes; the failure reported is the creation date's.
            if (times[1].tv_nsec != UTIME_OMIT) {
                const struct timespec back[2] = {st.st_atim, st.st_mtim};
                (void)::futimens(fd, back);
            }
            return error;
        }
    }
    if (amended && m_journal)
        (void)m_journal->Kept(m_journal->LastItem(), times); // a failure stops the run
    return 0;
}

bool TouchEngine::Touch(const FolderItem &item)
{
    using Settings::What;
    if ((prefWhat == What::JustFiles && item.Directory()) || (prefWhat == What::JustFolders && !item.Directory()))
        return true;
    if (!item.IsValid()) {
        noteFailure({}, ENOENT, TouchStep::Look);
        return false;
    }
    forgetFileTime();
    const QByteArray path = item.EncodedPath();
    struct timespec times[2];
    if (!needsStatus() && !nextTimes(times))
        return true;
    // The item was looked at when it was resolved; it is looked at again
    // only for its volume (a creation date), for whoever reports its old
    // times, or for dates that come from the item. Its mode is never changed
    // (the owner may set an item's times whatever its permission bits). Both
    // times go in one call: a failure leaves both as they were.
    struct stat st {};
    const bool looked = prefCreation || m_itemHook || dryRun || needsStatus();
    if (looked && ::fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        noteFailure({}, errno, TouchStep::Look);
        return false;
    }
    if (needsStatus()) {
        const Dated dated = itemTimes(AT_FDCWD, path.constData(), &st, times);
        if (dated != Dated::Set) {
            noteUndated(dated, {});
            return dated != Dated::Fail;
        }
    }
    return touchRowItem(AT_FDCWD, path.constData(), st, looked, times);
}

void TouchEngine::WalkFolder(const FolderItem &item)
{
    if (!item.Directory()) {
        if (!Touch(item))
            WalkFolderErr = true;
        return;
    }
    forgetFileTime();
    FolderWalker walker(*this);
    if (!walker.Run(item.EncodedPath()))
        WalkFolderErr = true;
}

bool TouchEngine::touchAt(int dirfd, const char *name, const struct stat &st)
{
    using Settings::What;
    if (prefWhat == What::JustFolders)
        return true;
    forgetFileTime();
    struct timespec times[2];
    const Dated dated = itemTimes(dirfd, name, &st, times);
    if (dated != Dated::Set) {
        noteUndated(dated, {});
        return dated != Dated::Fail;
    }
    return touchRowItem(dirfd, name, st, true, times);
}

bool TouchEngine::touchRowItem(int dirfd, const char *name, const struct stat &st, bool looked, struct timespec times[2])
{
    TouchStep step = TouchStep::SetTimes;
    if (const int error = setItemTimes(dirfd, name, looked ? &st : nullptr, st.st_dev, S_ISLNK(st.st_mode), times, step)) {
        // A real run that finds the item gone failed to look at it; a dry
        // run reports the step it stopped at.
        noteFailure({}, error, error == ENOENT && !dryRun ? TouchStep::Look : step, m_notKept);
        return false;
    }
    if (m_itemHook)
        m_itemHook({}, st, times, lastCreation());
    return true;
}

int TouchEngine::rowFolder(const QByteArray &folder)
{
    constexpr long KeepNanoseconds = 20 * 1000 * 1000;
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const long age = long(now.tv_sec - m_folderOpened.tv_sec) * 1000000000L + (now.tv_nsec - m_folderOpened.tv_nsec);
    if (m_folderFd && m_folderYields == YieldCount() && age < KeepNanoseconds && m_folderPath == folder)
        return m_folderFd.get();
    // Reached as a path is: links among the folders above are followed.
    m_folderFd.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const int error = errno;
    m_folderPath = folder;
    m_folderYields = YieldCount();
    m_folderOpened = now;
    errno = error;
    return m_folderFd.get();
}

TouchEngine::RowResult TouchEngine::TouchPath(const QString &path)
{
    m_rowPath = path;
    if (m_journal && m_journal->Row(QFile::encodeName(path)) != 0) {
        noteFailure({}, m_journal->Error(), TouchStep::Journal);
        return RowResult::Failed;
    }
    // A row of a file is found by name in its folder; rows of one folder
    // share the folder's handle, so each costs one lookup of one name.
    QByteArray folder, name;
    if (FolderItem::SplitPath(path, folder, name)) {
        const int dirfd = rowFolder(folder);
        struct stat st {};
        if (dirfd < 0 || ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (m_log || m_journal || m_failureHook)
                noteFailure({}, error, TouchStep::Look);
            return RowResult::Missing;
        }
        if (!S_ISDIR(st.st_mode)) {
            // A shift moved it already with the folder row that holds it.
            if (prefShift && m_shifted.InsideWalkedRow(dirfd))
                return RowResult::Touched;
            const bool touched = touchAt(dirfd, name.constData(), st);
            if (prefShift)
                m_shifted.RowDone(st, false);
            return touched ? RowResult::Touched : RowResult::Failed;
        }
    }
    const FolderItem item(path);
    if (!item.Exists()) {
        if (m_log || m_journal || m_failureHook) {
            // Looked at once more for the reason: the row may name a relative
            // path, or an item below a folder that cannot be searched.
            struct stat st {};
            const int error = path.startsWith(PathSeparator)
                    && ::lstat(QFile::encodeName(path).constData(), &st) != 0 ? errno : ENOENT;
            noteFailure({}, error, TouchStep::Look);
        }
        return RowResult::Missing;
    }
    // A shift moves each item once: a folder row inside (or the same as) a
    // folder row walked before moved with it.
    struct stat shiftSt {};
    bool shiftRow = false;
    if (prefShift) {
        const UniqueFd rowFd(::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        shiftRow = rowFd && ::fstat(rowFd.get(), &shiftSt) == 0;
        if (shiftRow && S_ISDIR(shiftSt.st_mode) && m_shifted.InsideWalkedRow(rowFd.get()))
            return RowResult::Touched;
    }
    RowResult result;
    if (item.Directory() && prefRecurse) {
        WalkFolderErr = false;
        WalkFolder(item);
        result = WalkFolderErr ? RowResult::Failed : RowResult::Touched;
    } else {
        result = Touch(item) ? RowResult::Touched : RowResult::Failed;
    }
    if (shiftRow)
        m_shifted.RowDone(shiftSt, S_ISDIR(shiftSt.st_mode) && prefRecurse);
    return result;
}
