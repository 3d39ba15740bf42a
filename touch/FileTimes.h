#pragma once

#include <QString>

#include <sys/stat.h>
#include <cstddef>
#include <ctime>

// Setting an item's access and modification times without following links.
// Linux keeps the birth time read-only, so the creation date lives in the
// access time, as touch(1) sets it.
namespace FileTimes {

// Whether two times are the same to the nanosecond.
inline bool Same(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sets the times of `name` relative to the open folder `dirfd` (or an
// absolute path with AT_FDCWD), never following a final symbolic link.
// Either time may be UTIME_OMIT. `before`, the item's own status read just
// before, may be null: the item is then looked at only when that is needed
// (an injected failure, or a time the file system might not store, whose old
// value must be put back). Returns 0 or an errno value.
[[nodiscard]] int SetAt(int dirfd, const char *name, const struct timespec times[2], const struct stat *before);
// The same for a folder held open as `fd`.
[[nodiscard]] int SetOnFd(int fd, const struct timespec times[2], const struct stat &before);

// Test seam: setting the times of the item now at `path` (looked at without
// following links) fails with `error`, as on an item the user may not change.
// Returns false when the path does not exist.
bool InjectFailure(const QString &path, int error);
// How many failures are injected.
std::size_t InjectedFailureCount();
// Removes the injected failures but the first `keep` (all of them by
// default), so a scoped test guard takes back only what it injected.
void ClearInjectedFailures(std::size_t keep = 0);
// The failure injected for the item `name` in `dirfd` (its status `st`, or
// null), for dates set by other means than these; 0 for none.
int InjectedError(int dirfd, const char *name, const struct stat *st);

} // namespace FileTimes
