#include "touch/FileTimes.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <vector>

namespace {

struct InjectedFailure {
    dev_t dev;
    ino_t ino;
    int error;
};

std::vector<InjectedFailure> &injected()
{
    static std::vector<InjectedFailure> list;
    return list;
}

int injectedError(const struct stat &st)
{
    for (const InjectedFailure &f : injected()) {
        if (f.dev == st.st_dev && f.ino == st.st_ino)
            return f.error;
    }
    return 0;
}

// Every Linux file system stores the 32-bit range of seconds; beyond it some
// (ext4 with small inodes, older XFS) clamp the time silently instead of
// failing. Only such a time is read back, so the common case costs one call.
bool mayBeClamped(const struct timespec &t)
{
    return t.tv_nsec != UTIME_OMIT && (t.tv_sec < INT_MIN || t.tv_sec > INT_MAX);
}

bool stored(const struct timespec &asked, const struct timespec &got)
{
    return !mayBeClamped(asked) || FileTimes::Same(asked, got);
}

// Reads the times back after a write with an out-of-range time; when the
// file system clamped either, the item gets its old times again and fails.
int checkStored(int dirfd, const char *name, int fd, const struct stat &before, const struct timespec times[2])
{
    if (!mayBeClamped(times[0]) && !mayBeClamped(times[1]))
        return 0;
    struct stat after {};
    const int rc = fd >= 0 ? ::fstat(fd, &after) : ::fstatat(dirfd, name, &after, AT_SYMLINK_NOFOLLOW);
    if (rc != 0)
        return errno;
    if (stored(times[0], after.st_atim) && stored(times[1], after.st_mtim))
        return 0;
    struct timespec old[2];
    old[0] = times[0].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : before.st_atim;
    old[1] = times[1].tv_nsec == UTIME_OMIT ? timespec {0, UTIME_OMIT} : before.st_mtim;
    if (fd >= 0)
        ::futimens(fd, old);
    else
        ::utimensat(dirfd, name, old, AT_SYMLINK_NOFOLLOW);
    return EOVERFLOW;
}

} // namespace

int FileTimes::SetAt(int dirfd, const char *name, const struct timespec times[2], const struct stat *before)
{
    const bool farTime = mayBeClamped(times[0]) || mayBeClamped(times[1]);
    struct stat own {};
    if (!before && (farTime || !injected().empty())) {
        if (::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        before = &own;
    }
    if (!injected().empty()) {
        if (const int error = injectedError(*before))
            return error;
    }
    // No-follow: a symbolic link is an item of its own; its target, which may
    // lie anywhere, is never changed.
    if (::utimensat(dirfd, name, times, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return farTime ? checkStored(dirfd, name, -1, *before, times) : 0;
}

int FileTimes::SetOnFd(int fd, const struct timespec times[2], const struct stat &before)
{
    if (!injected().empty()) {
        if (const int error = injectedError(before))
            return error;
    }
    if (::futimens(fd, times) != 0)
        return errno;
    return checkStored(-1, nullptr, fd, before, times);
}

bool FileTimes::InjectFailure(const QString &path, int error)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    injected().push_back({st.st_dev, st.st_ino, error});
    return true;
}

std::size_t FileTimes::InjectedFailureCount() { return injected().size(); }

void FileTimes::ClearInjectedFailures(std::size_t keep)
{
    if (keep < injected().size())
        injected().resize(keep);
}

int FileTimes::InjectedError(int dirfd, const char *name, const struct stat *st)
{
    if (injected().empty())
        return 0;
    struct stat own {};
    if (!st) {
        if (::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return 0;
        st = &own;
    }
    return injectedError(*st);
}
