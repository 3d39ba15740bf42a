#pragma once

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

// The folders from a listed folder down to the one being worked in, as the
// walk and the restore's replay hold them: each level has `fd` (a UniqueFd,
// none while closed), `dev` and `ino`. Only a window of the deepest levels
// stays open, so depth costs no descriptors; a closed level is opened again
// by name down from the nearest open ancestor, each step proven to be the
// folder recorded, so a folder renamed or swapped for a link meanwhile
// cannot lead out of the tree.
namespace FolderChain {

// Opens the folder `name` in `dirfd` to read its entries, never following a
// final link. Reading a folder's entries would set its access time, which is
// its creation date here; O_NOATIME keeps the date the walk gives it. Only the
// owner may ask for it, so anyone else opens the folder plainly.
inline UniqueFd OpenToRead(int dirfd, const char *name)
{
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd fd(::openat(dirfd, name, Flags | O_NOATIME));
    if (fd || errno != EPERM)
        return fd;
    return UniqueFd(::openat(dirfd, name, Flags));
}

// Whether `fd` is the folder (dev, ino).
inline bool IsFolder(int fd, dev_t dev, ino_t ino)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
}

// Opens level `index` again, down from its nearest open ancestor:
// `open(parentFd, i)` opens level i's name in its parent. The level's new
// descriptor, or none with `error` set (ESTALE: a step is not the folder
// recorded), or left as it was when no ancestor is open.
template<typename Levels, typename Open>
UniqueFd Rewalk(const Levels &levels, size_t index, Open open, int &error)
{
    size_t base = index;
    while (base > 0) {
        --base;
        if (levels[base].fd)
            break;
    }
    if (base == index || !levels[base].fd)
        return {};
    // Each step down closes the folder above it, except the open ancestor.
    UniqueFd fd;
    for (size_t i = base + 1; i <= index; ++i) {
        UniqueFd next = open(fd ? fd.get() : levels[base].fd.get(), i);
        if (!next) {
            error = errno;
            return {};
        }
        if (!IsFolder(next.get(), levels[i].dev, levels[i].ino)) {
            error = ESTALE;
            return {};
        }
        fd = std::move(next);
    }
    return fd;
}

// Closes open levels from the top down while more than `window` are open,
// never the first (the listed folder) nor the deepest, nor one
// `mayClose(level)` holds on to.
template<typename Levels, typename MayClose>
void Trim(Levels &levels, size_t window, MayClose mayClose)
{
    size_t open = 0;
    for (const auto &level : levels)
        open += bool(level.fd);
    for (size_t i = 1; open > window && i + 1 < levels.size(); ++i) {
        if (levels[i].fd && mayClose(levels[i])) {
            levels[i].fd.reset();
            --open;
        }
    }
}

} // namespace FolderChain
