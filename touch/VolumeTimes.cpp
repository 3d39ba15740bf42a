#include "touch/VolumeTimes.h"

#include "platform/CreationDate.h"
#include "platform/VolumeIdentity.h"
#include "touch/FileTimes.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

constexpr qint64 Second = 1000000000LL;
constexpr qint64 Day = 86400 * Second;

// statfs's f_type of the volumes with rules of their own.
constexpr long Tmpfs = 0x01021994;
constexpr long Xfs = 0x58465342;
constexpr long Btrfs = 0x9123683E;
constexpr long F2fs = 0xF2F52010;
constexpr long Ext4 = 0xEF53;
constexpr long Msdos = 0x4d44;
constexpr long Exfat = 0x2011BAB0;
constexpr long NtfsClassic = 0x5346544e;
constexpr long Ntfs3 = 0x7366746e;
constexpr long Cifs = 0xFF534D42;
constexpr long Smb2 = 0xFE534D42;
constexpr long Fuse = 0x65735546;

qint64 localSeconds(int year, int month, int day, int hour, int minute, int second)
{
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return qint64(::mktime(&parts));
}

// FAT and exFAT count years from 1980 in seven bits, in local time.
void dosRange(VolumeTimes::Rules &r)
{
    r.least = localSeconds(1980, 1, 1, 0, 0, 0);
    r.most = localSeconds(2107, 12, 31, 23, 59, 58);
    r.leastYear = 1980;
    r.mostYear = 2107;
}

// The type /proc/self/mountinfo gives the volume `dev`.
QByteArray mountTypeOf(dev_t dev)
{
    for (const VolumeIdentity::Mount &mount : VolumeIdentity::Mounts()) {
        if (mount.dev == dev)
            return QByteArray::fromStdString(mount.type);
    }
    return {};
}

qint64 nanoseconds(const struct timespec &t) { return qint64(t.tv_sec) * Second + t.tv_nsec; }

struct timespec fromNanoseconds(qint64 n)
{
    qint64 s = n / Second;
    qint64 f = n % Second;
    if (f < 0) {
        f += Second;
        --s;
    }
    return {time_t(s), long(f)};
}

bool given(const struct timespec &t) { return t.tv_nsec != UTIME_OMIT && t.tv_nsec != UTIME_NOW; }

} // namespace

namespace VolumeTimes {

QString Rules::RangeText() const
{
    if (!Ranged())
        return {};
    return QStringLiteral("this volume keeps dates from %1 to %2").arg(leastYear).arg(mostYear);
}

Rules RulesOf(long type, const QByteArray &mountType, bool ntfs, bool ctimeNanoseconds)
{
    Rules r;
    switch (type) {
    case Tmpfs:
    case Xfs:
    case Btrfs:
    case F2fs:
        r.kind = Rules::Kind::Exact;
        r.readBack = false;
        return r;
    case Ext4:
        if (ctimeNanoseconds) {
            r.kind = Rules::Kind::Exact;
            r.readBack = false;
            return r;
        }
        // Small inodes keep whole seconds as a signed 32-bit count.
        r.kind = Rules::Kind::Ext4Small;
        r.step[0] = r.step[1] = Second;
        r.least = INT_MIN;
        r.most = INT_MAX;
        r.leastYear = 1902;
        r.mostYear = 2037;
        return r;
    case Msdos:
        // The access time is a date alone.
        r.kind = Rules::Kind::Fat;
        r.step[0] = Day;
        r.step[1] = 2 * Second;
        dosRange(r);
        return r;
    case Exfat:
        r.kind = Rules::Kind::Exfat;
        r.step[0] = 2 * Second;
        r.step[1] = 10000000;
        dosRange(r);
        return r;
    case NtfsClassic:
    case Ntfs3:
    case Cifs:
    case Smb2:
        r.kind = Rules::Kind::Ntfs;
        r.step[0] = r.step[1] = 100;
        return r;
    case Fuse:
        if (mountType == "fuse.fusefat") {
            // fusefat wraps a year outside its range and ignores a call that
            // leaves a time out; its access time is the modification time.
            r.kind = Rules::Kind::Fat;
            r.step[0] = r.step[1] = 2 * Second;
            r.fillOmitted = true;
            r.accessIsModified = true;
            dosRange(r);
            return r;
        }
        if (ntfs) {
            r.kind = Rules::Kind::Ntfs;
            r.step[0] = r.step[1] = 100;
            return r;
        }
        if (mountType == "fuseblk") {
            // A FUSE driver of a block device that is not NTFS: exFAT (or
            // FAT) of a memory card. exfat-fuse keeps whole seconds, the
            // access time in 2 s, reports what it was given until the card
            // is mounted again, and ignores a call that leaves a time out.
            r.kind = Rules::Kind::Exfat;
            r.step[0] = 2 * Second;
            r.step[1] = Second;
            r.reportsGiven = true;
            r.fillOmitted = true;
            dosRange(r);
            return r;
        }
        return r;
    default:
        return r;
    }
}

const Rules *Volumes::Find(dev_t dev, const struct stat *st)
{
    if (dev != m_lastDev || m_last >= m_known.size()) {
        size_t i = 0;
        while (i < m_known.size() && m_known[i].first != dev)
            ++i;
        if (i == m_known.size())
            return nullptr;
        m_lastDev = dev;
        m_last = i;
    }
    Rules &rules = m_known[m_last].second;
    // A change time with nanoseconds shows an ext4 with large inodes.
    if (rules.kind == Rules::Kind::Ext4Small && st && st->st_ctim.tv_nsec != 0)
        rules = RulesOf(Ext4, {}, false, true);
    return &rules;
}

const Rules &Volumes::Of(dev_t dev, int fd, const struct stat *st)
{
    if (const Rules *known = Find(dev, st))
        return *known;
    struct statfs fs {};
    long type = 0;
    if (::fstatfs(fd, &fs) == 0)
        type = long(fs.f_type);
    struct stat own {};
    if (!st && ::fstat(fd, &own) == 0)
        st = &own;
    const QByteArray mountType = type == Fuse ? mountTypeOf(dev) : QByteArray();
    quint64 ticks = 0;
    const bool ntfs = type == Fuse && mountType != "fuse.fusefat"
        && CreationDate::GetOnFd(CreationDate::Attribute::NtfsCrtime, fd, ticks) == 0;
    m_known.emplace_back(dev, RulesOf(type, mountType, ntfs, st && st->st_ctim.tv_nsec != 0));
    m_lastDev = dev;
    m_last = m_known.size() - 1;
    return m_known.back().second;
}

bool InRange(const Rules &rules, const struct timespec &t)
{
    return qint64(t.tv_sec) >= rules.least && qint64(t.tv_sec) <= rules.most;
}

struct timespec Rounded(const Rules &rules, int which, const struct timespec &t)
{
    const qint64 step = rules.step[which];
    if (step <= 1)
        return t;
    if (step >= Day) {
        // A date alone: the local midnight before it.
        const time_t seconds = t.tv_sec;
        struct tm parts {};
        if (!::localtime_r(&seconds, &parts))
            return t;
        parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
        parts.tm_isdst = -1;
        return {::mktime(&parts), 0};
    }
    const qint64 n = nanoseconds(t);
    qint64 down = n - n % step;
    if (n % step < 0)
        down -= step;
    return fromNanoseconds(down);
}

bool Fit(const Rules &rules, struct timespec times[2], QString &reason)
{
    for (int i = 0; i < 2; ++i) {
        if (!given(times[i]))
            continue;
        if (!InRange(rules, times[i])) {
            reason = rules.RangeText();
            return false;
        }
        times[i] = Rounded(rules, i, times[i]);
    }
    return true;
}

int Set(const Rules &rules, int dirfd, const char *name, int fd, const struct stat *before, struct timespec times[2],
        bool &amended, NotKept &why)
{
    amended = false;
    for (int i = 0; i < 2; ++i) {
        if (given(times[i]) && !InRange(rules, times[i])) {
            why = {EOVERFLOW, rules.RangeText()};
            return EOVERFLOW;
        }
    }
    if (!rules.readBack) {
        const int error = fd >= 0 ? FileTimes::SetOnFd(fd, times, *before)
                                  : FileTimes::SetAt(dirfd, name, times, before);
        // A time beyond what the volume keeps, read back and put back.
        why = {error, error == EOVERFLOW ? QStringLiteral("the volume did not keep the new date") : QString()};
        return error;
    }
    struct stat own {};
    if (!before) {
        if ((fd >= 0 ? ::fstat(fd, &own) : ::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW)) != 0)
            return why.error = errno;
        before = &own;
    }
    if (const int error = FileTimes::InjectedError(fd >= 0 ? fd : dirfd, fd >= 0 ? "" : name, before))
        return why.error = error;
    // Both times in one call, the one left out with the value it has.
    const struct timespec had[2] = {before->st_atim, before->st_mtim};
    struct timespec asked[2] = {times[0], times[1]};
    if (rules.fillOmitted) {
        for (int i = 0; i < 2; ++i) {
            if (!given(asked[i]))
                asked[i] = had[i];
        }
    }
    auto set = [&](const struct timespec t[2]) {
        return fd >= 0 ? ::futimens(fd, t) : ::utimensat(dirfd, name, t, AT_SYMLINK_NOFOLLOW);
    };
    if (set(asked) != 0)
        return why.error = errno;
    struct timespec kept[2] = {times[0], times[1]};
    // What the volume kept of each time given; false when one is beyond its step.
    auto readBack = [&]() -> int {
        struct stat after {};
        if ((fd >= 0 ? ::fstat(fd, &after) : ::fstatat(dirfd, name, &after, AT_SYMLINK_NOFOLLOW)) != 0)
            return errno;
        const struct timespec got[2] = {after.st_atim, after.st_mtim};
        bool all = true;
        for (int i = 0; i < 2; ++i) {
            if (!given(times[i]))
                continue;
            struct timespec k = got[i];
            if (rules.reportsGiven)
                k = Rounded(rules, i, k);
            // Where nothing is known of the volume, a time kept to the second
            // or to the two seconds of FAT is a time kept.
            const qint64 tolerance = rules.kind == Rules::Kind::Other ? 2 * Second : rules.step[i];
            const qint64 off = nanoseconds(times[i]) - nanoseconds(k);
            if (!InRange(rules, k) || off >= tolerance || off <= -tolerance)
                all = false;
            kept[i] = k;
        }
        return all ? 0 : -1;
    };
    int read = readBack();
    if (read > 0)
        return why.error = read;
    if (read < 0 && !rules.fillOmitted && (!given(times[0]) || !given(times[1]))) {
        // A driver not known to ignore a call that leaves a time out may
        // still do so: once more with the time left out as it is.
        for (int i = 0; i < 2; ++i) {
            if (!given(asked[i]))
                asked[i] = had[i];
        }
        if (set(asked) == 0) {
            read = readBack();
            if (read > 0)
                return why.error = read;
        }
    }
    const bool keptAll = read == 0;
    if (!keptAll) {
        // The old times back, as far as that goes: both, as a driver may
        // ignore a call that leaves one out.
        (void)set(had);
        why = {EIO, QStringLiteral("the volume did not keep the new date")};
        return EIO;
    }
    for (int i = 0; i < 2; ++i) {
        if (given(times[i]) && !FileTimes::Same(kept[i], times[i])) {
            times[i] = kept[i];
            amended = true;
        }
    }
    return 0;
}

} // namespace VolumeTimes
