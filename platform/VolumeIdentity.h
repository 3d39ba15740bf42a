#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What a volume is, whatever device number the kernel gave its mount: its
// own identity (the UUID or serial number of its file system, else the
// mount's source and type), and whether the inode numbers of its items
// outlive a mount. A card taken out and put back gets another device number
// and, on FAT, other inode numbers; its identity stays.
namespace VolumeIdentity {

// A device number no volume has: the volume is not mounted now.
constexpr dev_t NoDevice = ~dev_t(0);

// One line of /proc/self/mountinfo, its escapes (\040 and the like) undone.
struct Mount {
    dev_t dev = 0;
    std::string root;       // the folder of the volume mounted here ("/" for all of it)
    std::string mountPoint;
    std::string type;       // "vfat", "fuseblk", "fuse.sshfs"
    std::string source;     // "/dev/sdb1", "//server/share", "fusefat"
};

struct Volume {
    // Empty when the device is not among the mounts (a Btrfs subvolume
    // below its mount, for one): nothing better than its number is known.
    std::string identity;
    bool inodesLast = true;
    std::string mountPoint;
};

// The mounts `text` (/proc/self/mountinfo) lists, in its order.
std::vector<Mount> ParseMountInfo(const std::string &text);
// The mounts this process sees.
std::vector<Mount> Mounts();

// Whether the inode numbers of a volume of `type` (as mountinfo names it)
// stay the same from one mount to the next. `content` is the file system
// the mount's device or image holds, as udev or libblkid name it ("vfat",
// "exfat", "ntfs"), empty when unknown.
bool InodesLast(const std::string &type, const std::string &content);

// The volume of an item whose st_dev is `dev`.
Volume Of(dev_t dev);
// The device number the volume `identity` is mounted under now: `hint`
// (its number when recorded) when that is still the volume, else any mount
// of it, else NoDevice. An empty identity is `hint` itself. `mountPoint`,
// when given, gets where it is mounted (empty when that is not known).
dev_t Find(const std::string &identity, dev_t hint, std::string *mountPoint = nullptr);

// Test seam: with a folder given, the UUID links are read there in place of
// /dev/disk/by-uuid and no device is read (as for a user not allowed to);
// empty gives back the program's own behaviour.
void SetLinkFolder(std::string folder);

} // namespace VolumeIdentity
