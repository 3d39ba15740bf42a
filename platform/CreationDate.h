#pragma once

#include <QtGlobal>

#include <cstddef>
#include <ctime>
#include <sys/types.h>
#include <utility>
#include <vector>

// The real creation date of volumes that keep one a program may set: NTFS
// through ntfs-3g and SMB shares through the kernel's SMB client. Both hand
// it out as an extended attribute holding a 64-bit count of 100-nanosecond
// ticks since 1601-01-01 00:00 UTC. ext4, XFS and Btrfs keep their birth
// time read-only; there the access time stands in for the creation date.
namespace CreationDate {

// The attribute that carries an item's creation date, and its byte order.
enum class Attribute : quint8 {
    None,             // no settable creation date on the volume
    NtfsCrtime,       // system.ntfs_crtime (ntfs-3g), little-endian
    NtfsCrtimeBe,     // system.ntfs_crtime_be (ntfs-3g), big-endian
    CifsCreationTime, // user.cifs.creationtime (the kernel's SMB client), host byte order
};

// The ticks of 1970-01-01 00:00 UTC.
inline constexpr quint64 TicksAtUnixEpoch = 116444736000000000ULL;
// The largest tick count that is a date: Windows reads the count as signed.
inline constexpr quint64 MaxTicks = 0x7FFFFFFFFFFFFFFFULL;

// One item's creation date as a run changes it: what it had, what it gets.
struct Change {
    Attribute attribute = Attribute::None;
    quint64 oldTicks = 0;
    quint64 newTicks = 0;
};

// The attribute's name ("system.ntfs_crtime"); empty for None.
const char *AttributeName(Attribute attribute);

// A file time as ticks, rounded to the nearest tick (half a tick up); false
// when it lies before 1601 or beyond MaxTicks.
bool ToTicks(const struct timespec &time, quint64 &ticks);
// Ticks as a file time; false beyond MaxTicks.
bool FromTicks(quint64 ticks, struct timespec &time);
// The eight bytes the attribute holds for `ticks`.
void Encode(Attribute attribute, quint64 ticks, unsigned char bytes[8]);
// The ticks of an attribute's value; false unless it is eight bytes long.
bool Decode(Attribute attribute, const void *bytes, size_t size, quint64 &ticks);

// Reads or sets the creation date of `name` relative to the open folder
// `dirfd` (AT_FDCWD: a path as it stands), never following a final symbolic
// link: a link's own date is meant. `name` should be a single name when
// `dirfd` is a folder. Each returns 0 or an errno value.
[[nodiscard]] int GetAt(Attribute attribute, int dirfd, const char *name, quint64 &ticks);
[[nodiscard]] int SetAt(Attribute attribute, int dirfd, const char *name, quint64 ticks);
// The same for the item held open as `fd` (a path handle will do).
[[nodiscard]] int GetOnFd(Attribute attribute, int fd, quint64 &ticks);
[[nodiscard]] int SetOnFd(Attribute attribute, int fd, quint64 ticks);

// Which attribute, if any, the items of each volume carry: found by trying
// on the first item of a volume and remembered by device number, for one
// run (a device number may be given to another volume later).
class Volumes
{
public:
    // The attribute of the volume `dev` that holds the item `name` in the
    // open folder `dirfd` (AT_FDCWD: a path). `link` says the item is a
    // symbolic link: some volumes refuse attributes on links, so their
    // folder is tried instead.
    Attribute At(dev_t dev, int dirfd, const char *name, bool link);
    // The same for a folder held open as `fd`.
    Attribute OnFd(dev_t dev, int fd);
    // The attribute the volume is known to have, or what reading alone
    // tells (nothing written, nothing remembered): for an item whose times
    // must be set before anything is written to its attribute (ntfs-3g
    // loses times set after it). At() then tries it, once they are set.
    Attribute Peek(dev_t dev, int dirfd, const char *name, bool link);
    Attribute PeekOnFd(dev_t dev, int fd);
    bool Known(dev_t dev) const { return known(dev) != nullptr; }
    // Forgets every volume.
    void Forget() { m_known.clear(); }
    // Finds the attribute by reading it alone, writing nothing (a dry run):
    // a readable date on a volume mounted for writing counts as settable.
    void SetLooksOnly(bool looksOnly)
    {
        if (looksOnly != m_looksOnly)
            m_known.clear();
        m_looksOnly = looksOnly;
    }

private:
    const Attribute *known(dev_t dev) const;
    Attribute find(dev_t dev, int dirfd, const char *name, bool link, bool looksOnly, bool remember = true);

    std::vector<std::pair<dev_t, Attribute>> m_known;
    bool m_looksOnly = false;
};

} // namespace CreationDate
