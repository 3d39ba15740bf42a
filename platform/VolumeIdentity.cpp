#include "platform/VolumeIdentity.h"

#include "platform/UniqueFd.h"

#include <blkid/blkid.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace VolumeIdentity {

namespace {

constexpr const char UuidLinks[] = "/dev/disk/by-uuid";
constexpr const char UdevData[] = "/run/udev/data";
constexpr const char UuidPrefix[] = "uuid:";

std::string &linkFolderSeam()
{
    static std::string folder;
    return folder;
}

std::string readFile(const char *path)
{
    std::string text;
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd)
        return text;
    // Files in /proc tell no size: read to the end.
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    return text;
}

bool octal(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes a blank, tab, line break and backslash in a path as an
// octal escape (\040).
std::string unescapeOctal(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) && octal(s[i + 3])) {
            out += char(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// udev writes a character it will not have in a link's name as \xNN.
std::string unescapeUdev(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hexDigit(s[i + 2]) >= 0 && hexDigit(s[i + 3]) >= 0) {
            out += char(hexDigit(s[i + 2]) * 16 + hexDigit(s[i + 3]));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// What a mount's device or image holds: its file system's UUID and type,
// each empty when unknown.
struct Content {
    std::string uuid;
    std::string type;
};

// The UUID udev's link names the block device `rdev` by; empty when none.
std::string linkedUuid(dev_t rdev)
{
    const std::string folder = linkFolderSeam().empty() ? std::string(UuidLinks) : linkFolderSeam();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    std::string uuid;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st {};
        // The link is followed: it names the device node.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == rdev) {
            uuid = unescapeUdev(entry->d_name);
            break;
        }
    }
    ::closedir(dir);
    return uuid;
}

// What udev's database holds of the block device `rdev` (readable by
// anyone): the file system's UUID and type, as far as it knows them.
void udevContent(dev_t rdev, Content &c)
{
    char path[64];
    std::snprintf(path, sizeof path, "%s/b%u:%u", UdevData, ::major(rdev), ::minor(rdev));
    const std::string data = readFile(path);
    const auto value = [&data](const std::string &key) {
        for (size_t at = 0; at < data.size();) {
            size_t end = data.find('\n', at);
            if (end == std::string::npos)
                end = data.size();
            if (data.compare(at, key.size(), key) == 0)
                return data.substr(at + key.size(), end - at - key.size());
            at = end + 1;
        }
        return std::string();
    };
    if (c.uuid.empty())
        c.uuid = value("E:ID_FS_UUID=");
    if (c.type.empty())
        c.type = value("E:ID_FS_TYPE=");
}

// Reads the file system's superblock with libblkid, which needs the device
// (or image) to be readable: for root, or a user in the disk group, or the
// owner of an image.
void probe(const std::string &path, Content &c)
{
    blkid_probe pr = ::blkid_new_probe_from_filename(path.c_str());
    if (!pr)
        return;
    ::blkid_probe_enable_superblocks(pr, 1);
    ::blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    if (::blkid_do_safeprobe(pr) == 0) {
        const char *value = nullptr;
        size_t length = 0;
        if (c.uuid.empty() && ::blkid_probe_lookup_value(pr, "UUID", &value, &length) == 0 && value)
            c.uuid = value;
        if (c.type.empty() && ::blkid_probe_lookup_value(pr, "TYPE", &value, &length) == 0 && value)
            c.type = value;
    }
    ::blkid_free_probe(pr);
}

// What the source of a mount holds, where the source is a block device or
// an image file; nothing for any other source (a share, a FUSE program's
// name). Without privileges first: udev's links and database.
Content contentOf(const std::string &source)
{
    Content c;
    struct stat st {};
    if (source.empty() || source[0] != '/' || ::stat(source.c_str(), &st) != 0)
        return c;
    const bool device = S_ISBLK(st.st_mode);
    if (!device && !S_ISREG(st.st_mode))
        return c;
    if (device) {
        c.uuid = linkedUuid(st.st_rdev);
        if (linkFolderSeam().empty())
            udevContent(st.st_rdev, c);
    }
    if ((c.uuid.empty() || c.type.empty()) && linkFolderSeam().empty())
        probe(source, c);
    return c;
}

// The identity of a volume mounted as `m` holding `c`.
std::string identityOf(const Mount &m, const Content &c)
{
    if (!c.uuid.empty())
        return UuidPrefix + c.uuid;
    // The best there is: where it comes from and what reads it. A source
    // that names no place ("fusefat", "tmpfs", "none") tells one such volume
    // from another only by where it is mounted.
    std::string id = "mount\n" + m.type + '\n' + m.source;
    if (m.source.find_first_of("/:") == std::string::npos)
        id += '\n' + m.mountPoint;
    return id;
}

// The line that speaks for the device `dev`: the one mounting all of its
// volume when there are several (bind mounts), else the first.
const Mount *lineOf(const std::vector<Mount> &mounts, dev_t dev)
{
    const Mount *first = nullptr;
    for (const Mount &m : mounts) {
        if (m.dev != dev)
            continue;
        if (m.root == "/")
            return &m;
        if (!first)
            first = &m;
    }
    return first;
}

} // namespace

std::vector<Mount> ParseMountInfo(const std::string &text)
{
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::vector<Mount> mounts;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> fields;
        for (size_t f = at; f < end;) {
            size_t blank = text.find(' ', f);
            if (blank == std::string::npos || blank > end)
                blank = end;
            fields.emplace_back(text, f, blank - f);
            f = blank + 1;
        }
        at = end + 1;
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        if (fields.size() < 6 || dash + 2 >= fields.size())
            continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(fields[2].c_str(), "%u:%u", &major, &minor) != 2)
            continue;
        Mount m;
        m.dev = ::makedev(major, minor);
        m.root = unescapeOctal(fields[3]);
        m.mountPoint = unescapeOctal(fields[4]);
        m.type = unescapeOctal(fields[dash + 1]);
        m.source = unescapeOctal(fields[dash + 2]);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

std::vector<Mount> Mounts() { return ParseMountInfo(readFile("/proc/self/mountinfo")); }

bool InodesLast(const std::string &type, const std::string &content)
{
    // FAT and exFAT keep no inode numbers: the kernel's vfat, msdos and
    // exfat number an item's inode by where its entry lies or as it is
    // looked up, and fusefat and exfat-fuse as they look items up; each
    // mount anew. What the device holds counts too, since FUSE on a block
    // device is "fuseblk" whatever it reads.
    for (const char *fat : {"vfat", "msdos", "umsdos", "fat", "exfat"}) {
        if (type == fat || content == fat)
            return false;
    }
    // FUSE: libfuse numbers the nodes itself as they are looked up unless
    // the file system hands its own through (use_ino), as few do (sshfs,
    // rclone and gvfs do not). ntfs-3g hands through NTFS's record numbers:
    // "fuseblk" on a device, "fuse" on an image, or named by its subtype.
    if (type == "fuse" || type == "fuseblk" || type.rfind("fuse.", 0) == 0)
        return content == "ntfs" || type == "fuse.ntfs-3g" || type == "fuse.lowntfs-3g";
    return true;
}

Volume Of(dev_t dev)
{
    Volume v;
    const std::vector<Mount> mounts = Mounts();
    const Mount *m = lineOf(mounts, dev);
    if (!m)
        return v;
    const Content c = contentOf(m->source);
    v.identity = identityOf(*m, c);
    v.inodesLast = InodesLast(m->type, c.type);
    v.mountPoint = m->mountPoint;
    return v;
}

dev_t Find(const std::string &identity, dev_t hint, std::string *mountPoint)
{
    if (mountPoint)
        mountPoint->clear();
    if (identity.empty())
        return hint;
    const std::vector<Mount> mounts = Mounts();
    // A UUID is read from the device; anything else is in the line itself.
    const bool uuid = identity.rfind(UuidPrefix, 0) == 0;
    const auto matches = [&](const Mount &m) {
        if (identityOf(m, uuid ? contentOf(m.source) : Content {}) != identity)
            return false;
        if (mountPoint)
            *mountPoint = m.mountPoint;
        return true;
    };
    if (const Mount *m = lineOf(mounts, hint); m && matches(*m))
        return hint;
    for (const Mount &m : mounts) {
        if (m.dev != hint && lineOf(mounts, m.dev) == &m && matches(m))
            return m.dev;
    }
    return NoDevice;
}

void SetLinkFolder(std::string folder) { linkFolderSeam() = std::move(folder); }

} // namespace VolumeIdentity
