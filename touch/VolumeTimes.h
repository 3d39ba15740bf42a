#pragma once

#include <QString>
#include <QtGlobal>

#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

// What a volume keeps of the times a run gives its items. Memory cards
// (FAT, exFAT), NTFS disks, SMB shares and ext4 with small inodes keep times
// coarser than a nanosecond and only within a range; some drivers ignore a
// call that leaves one time out, or report what they were given although
// the volume keeps less. A run sets an item's times, then learns what the
// volume kept (Set): within the volume's step that is the item's new time,
// beyond it the item gets its old times back and fails.
namespace VolumeTimes {

// The rules of one volume, known from its type and its first items.
struct Rules {
    enum class Kind : quint8 {
        Exact,     // nanoseconds in the full range (ext4 with large inodes, XFS, Btrfs, tmpfs)
        Ext4Small, // ext4 whose change times show no nanoseconds: 128-byte inodes, 1901 to 2038
        Fat,       // FAT: modification time in 2 s, 1980 to 2107 in local time
        Exfat,     // exFAT: 1980 to 2107 in local time
        Ntfs,      // NTFS, SMB shares: 100 ns
        Other,     // anything else: read back, nothing assumed
    };
    Kind kind = Kind::Other;
    // Each item is looked at after its times were set.
    bool readBack = true;
    // What the volume keeps of the access and the modification time, in
    // nanoseconds (1: nanoseconds). A time is kept rounded down to it.
    qint64 step[2] = {1, 1};
    // Whether the driver reports what it was given rather than what the
    // volume keeps (exfat-fuse until a remount): the step and the range are
    // then applied to what it reports.
    bool reportsGiven = false;
    // The dates the volume keeps, as seconds since 1970 (inclusive); the
    // full range where nothing is known.
    qint64 least = Q_INT64_C(-0x7FFFFFFFFFFFFFFF);
    qint64 most = Q_INT64_C(0x7FFFFFFFFFFFFFFF);
    // The years wholly inside that range, for random dates.
    int leastYear = -100000;
    int mostYear = 100000;
    // The driver ignores a call that leaves one time out: the time left
    // out is passed with the value the item has.
    bool fillOmitted = false;
    // The volume keeps no access time of its own: it reads as the
    // modification time (fusefat).
    bool accessIsModified = false;

    bool Ranged() const { return least > Q_INT64_C(-0x7FFFFFFFFFFFFFFF) || most < Q_INT64_C(0x7FFFFFFFFFFFFFFF); }
    // "this volume keeps dates from 1980 to 2107"; empty with no range.
    QString RangeText() const;
};

// The rules of a volume by its type alone: `type`, statfs's f_type;
// `mountType`, the type /proc/self/mountinfo gives it ("fuse.fusefat",
// "fuseblk"); `ntfs` whether its items carry an NTFS creation attribute;
// `ctimeNanoseconds` whether an item's change time shows nanoseconds.
Rules RulesOf(long type, const QByteArray &mountType, bool ntfs, bool ctimeNanoseconds);

// Which volume keeps what, found once per device number per run (a device
// number may be given to another volume later).
class Volumes
{
public:
    // The rules of the volume `dev`, which holds the open descriptor `fd`
    // (a path handle will do); `st`, an item's status on it (may be null),
    // tells more where the type alone does not.
    const Rules &Of(dev_t dev, int fd, const struct stat *st);
    // The rules of a volume found before; null for one not met yet.
    const Rules *Find(dev_t dev, const struct stat *st);
    void Forget()
    {
        m_known.clear();
        m_lastDev = dev_t(-1);
    }

private:
    std::vector<std::pair<dev_t, Rules>> m_known;
    dev_t m_lastDev = dev_t(-1);
    size_t m_last = 0;
};

// Whether `t` lies in the volume's range.
bool InRange(const Rules &rules, const struct timespec &t);
// `t` rounded down to the volume's step for time `which` (0 access,
// 1 modification).
struct timespec Rounded(const Rules &rules, int which, const struct timespec &t);
// The times of a dry run as the volume would keep them: each given time
// rounded to the step. False with `reason` when one lies outside the range.
bool Fit(const Rules &rules, struct timespec times[2], QString &reason);

// Why an item's times were not kept.
struct NotKept {
    int error = 0;
    QString reason;
};

// Sets `times` (either may be UTIME_OMIT) on `name` in `dirfd` (AT_FDCWD: a
// path), never following a link, or, with `fd` >= 0, on that open folder.
// `before` is the item's status (may be null: looked at when needed). Then,
// where the volume may keep other times than those given, the item is read
// back: `times` becomes what the volume kept, and `amended` says it differs
// from what was asked. A time outside the volume's range is refused before
// anything is set; one the volume did not keep (a year wrapped or clamped, a
// call ignored, a time reverted) gives the item its old times back. Returns
// 0 or an errno value, with the reason in `why`. Safe on any thread.
[[nodiscard]] int Set(const Rules &rules, int dirfd, const char *name, int fd, const struct stat *before,
                      struct timespec times[2], bool &amended, NotKept &why);

} // namespace VolumeTimes
