#include "platform/CreationDate.h"
#include "platform/ProcPath.h"

#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

namespace CreationDate {

namespace {

constexpr qint64 TicksPerSecond = 10000000;
constexpr qint64 NanosecondsPerTick = 100;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr qint64 SecondsBeforeUnixEpoch = qint64(TicksAtUnixEpoch / TicksPerSecond);

// The kernel's SMB client answers for user.cifs.creationtime itself, on
// every item of its mounts; anywhere else an attribute of that name would
// be only a stored user attribute that means nothing. Its mounts report
// these magic numbers (CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC).
constexpr unsigned long CifsMagic = 0xFF534D42UL;
constexpr unsigned long Smb2Magic = 0xFE534D42UL;

// The item `name` in the folder `dirfd` as a path the *xattr calls take:
// through the folder's descriptor in /proc, so no name above it is looked
// up again and the folder cannot be swapped underneath.
std::string pathAt(int dirfd, const char *name)
{
    if (dirfd == AT_FDCWD)
        return name;
    return ProcPath(dirfd, name);
}

// `follow` only where the path is known to lead to the item meant: a path
// in /proc of a descriptor held open, or a folder's path.
int get(Attribute attribute, const std::string &path, bool follow, quint64 &ticks)
{
    const char *name = AttributeName(attribute);
    if (!*name)
        return ENOTSUP;
    unsigned char bytes[16];
    const ssize_t n = follow ? ::getxattr(path.c_str(), name, bytes, sizeof bytes)
                             : ::lgetxattr(path.c_str(), name, bytes, sizeof bytes);
    if (n < 0)
        return errno;
    return Decode(attribute, bytes, size_t(n), ticks) ? 0 : EINVAL;
}

int set(Attribute attribute, const std::string &path, bool follow, quint64 ticks)
{
    const char *name = AttributeName(attribute);
    if (!*name)
        return ENOTSUP;
    unsigned char bytes[8];
    Encode(attribute, ticks, bytes);
    const int rc = follow ? ::setxattr(path.c_str(), name, bytes, sizeof bytes, 0)
                          : ::lsetxattr(path.c_str(), name, bytes, sizeof bytes, 0);
    return rc == 0 ? 0 : errno;
}

bool smbVolume(const std::string &path)
{
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    return type == CifsMagic || type == Smb2Magic;
}

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

struct Probe {
    Attribute attribute = Attribute::None;
    bool sure = false; // holds for the whole volume, not only this item
};

// Tries the attributes on one item that is no symbolic link (some volumes
// keep no attributes of that kind on links). A volume keeps a settable
// creation date when the attribute can be read and its own value written
// back: a read-only mount, or a driver that only reports the date, does not.
// Looking only, nothing is written: a readable date on a volume mounted for
// writing counts as settable.
Probe probe(const std::string &path, bool follow, bool looksOnly)
{
    for (const Attribute attribute : {Attribute::NtfsCrtime, Attribute::CifsCreationTime}) {
        quint64 ticks = 0;
        const int error = get(attribute, path, follow, ticks);
        if (error == ENODATA || error == EINVAL || error == ERANGE || unsupported(error))
            continue;
        if (error)
            return {}; // unreachable or not readable here: the volume is not known yet
        if (attribute == Attribute::CifsCreationTime && !smbVolume(path))
            continue;
        if (looksOnly) {
            struct statvfs vfs {};
            const bool readOnly = ::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
            return {readOnly ? Attribute::None : attribute, true};
        }
        const int written = set(attribute, path, follow, ticks);
        if (written == 0)
            return {attribute, true};
        if (unsupported(written) || written == EROFS)
            return {Attribute::None, true};
        // Refused for this item alone (its owner, its share rights): the
        // volume has the date, and setting it will fail the item as it should.
        return {attribute, false};
    }
    return {Attribute::None, true};
}

} // namespace

const char *AttributeName(Attribute attribute)
{
    switch (attribute) {
    case Attribute::NtfsCrtime: return "system.ntfs_crtime";
    case Attribute::NtfsCrtimeBe: return "system.ntfs_crtime_be";
    case Attribute::CifsCreationTime: return "user.cifs.creationtime";
    case Attribute::None: break;
    }
    return "";
}

bool ToTicks(const struct timespec &time, quint64 &ticks)
{
    if (time.tv_nsec < 0 || time.tv_nsec >= 1000000000L)
        return false;
    const qint64 seconds = qint64(time.tv_sec);
    // Compared before adding, so no far time overflows on the way.
    if (seconds < -SecondsBeforeUnixEpoch || seconds > qint64(MaxTicks / TicksPerSecond) - SecondsBeforeUnixEpoch)
        return false;
    const quint64 since1601 = quint64(seconds + SecondsBeforeUnixEpoch);
    const quint64 value = since1601 * TicksPerSecond + quint64((time.tv_nsec + NanosecondsPerTick / 2) / NanosecondsPerTick);
    if (value > MaxTicks)
        return false;
    ticks = value;
    return true;
}

bool FromTicks(quint64 ticks, struct timespec &time)
{
    if (ticks > MaxTicks)
        return false;
    time.tv_sec = time_t(qint64(ticks / TicksPerSecond) - SecondsBeforeUnixEpoch);
    time.tv_nsec = long(ticks % TicksPerSecond) * NanosecondsPerTick;
    return true;
}

void Encode(Attribute attribute, quint64 ticks, unsigned char bytes[8])
{
    switch (attribute) {
    case Attribute::NtfsCrtimeBe:
        qToBigEndian(ticks, bytes);
        return;
    case Attribute::CifsCreationTime:
        // The SMB client copies the value in and out as a plain __u64 and
        // turns it to the wire's little-endian itself (fs/smb/client/xattr.c,
        // cifs_creation_time_get and cifs_creation_time_set).
        std::memcpy(bytes, &ticks, sizeof ticks);
        return;
    case Attribute::NtfsCrtime:
    case Attribute::None:
        qToLittleEndian(ticks, bytes);
        return;
    }
}

bool Decode(Attribute attribute, const void *bytes, size_t size, quint64 &ticks)
{
    if (size != sizeof ticks)
        return false;
    switch (attribute) {
    case Attribute::NtfsCrtimeBe:
        ticks = qFromBigEndian<quint64>(bytes);
        return true;
    case Attribute::CifsCreationTime:
        std::memcpy(&ticks, bytes, sizeof ticks);
        return true;
    case Attribute::NtfsCrtime:
    case Attribute::None:
        ticks = qFromLittleEndian<quint64>(bytes);
        return true;
    }
    return false;
}

int GetAt(Attribute attribute, int dirfd, const char *name, quint64 &ticks)
{
    return get(attribute, pathAt(dirfd, name), false, ticks);
}

int SetAt(Attribute attribute, int dirfd, const char *name, quint64 ticks)
{
    return set(attribute, pathAt(dirfd, name), false, ticks);
}

int GetOnFd(Attribute attribute, int fd, quint64 &ticks)
{
    return get(attribute, ProcPath(fd), true, ticks);
}

int SetOnFd(Attribute attribute, int fd, quint64 ticks)
{
    return set(attribute, ProcPath(fd), true, ticks);
}

const Attribute *Volumes::known(dev_t dev) const
{
    for (const auto &volume : m_known) {
        if (volume.first == dev)
            return &volume.second;
    }
    return nullptr;
}

Attribute Volumes::At(dev_t dev, int dirfd, const char *name, bool link)
{
    return find(dev, dirfd, name, link, m_looksOnly);
}

Attribute Volumes::Peek(dev_t dev, int dirfd, const char *name, bool link)
{
    if (const Attribute *attribute = known(dev))
        return *attribute;
    return find(dev, dirfd, name, link, true, false);
}

Attribute Volumes::find(dev_t dev, int dirfd, const char *name, bool link, bool looksOnly, bool remember)
{
    if (const Attribute *attribute = known(dev))
        return *attribute;
    Probe found;
    if (!link)
        found = probe(pathAt(dirfd, name), false, looksOnly);
    if (found.sure || found.attribute != Attribute::None) {
        // Known for the volume, or for this item alone.
    } else if (dirfd != AT_FDCWD) {
        // A link, or an item whose attributes may not be read (user
        // attributes need read permission), is on the volume of the folder
        // that holds it.
        found = probe(ProcPath(dirfd), true, looksOnly);
    } else {
        const char *slash = std::strrchr(name, '/');
        const std::string folder = !slash ? std::string(".") : slash == name ? std::string("/") : std::string(name, slash);
        found = probe(folder, true, looksOnly);
    }
    if (found.sure && remember)
        m_known.emplace_back(dev, found.attribute);
    return found.attribute;
}

Attribute Volumes::OnFd(dev_t dev, int fd)
{
    if (const Attribute *attribute = known(dev))
        return *attribute;
    const Probe found = probe(ProcPath(fd), true, m_looksOnly);
    if (found.sure)
        m_known.emplace_back(dev, found.attribute);
    return found.attribute;
}

Attribute Volumes::PeekOnFd(dev_t dev, int fd)
{
    if (const Attribute *attribute = known(dev))
        return *attribute;
    return probe(ProcPath(fd), true, true).attribute;
}

} // namespace CreationDate
