#pragma once

// Helpers shared by the touch tests: real items in temporary folders,
// looked at with lstat, and a way to run a part as an unprivileged user.

#include "DateTime.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TouchTest {

inline constexpr uid_t NobodyId = 65534;

inline QByteArray enc(const QString &path) { return QFile::encodeName(path); }

inline struct stat lstatOf(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}
inline struct stat lstatOf(const QString &path) { return lstatOf(enc(path)); }

inline bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline QString showTime(const struct timespec &t)
{
    return QString::asprintf("%lld.%09ld", static_cast<long long>(t.tv_sec), t.tv_nsec);
}

// Gives an item recognisable old times, with nanoseconds, without following links.
inline bool setOldTimes(const QByteArray &path, time_t atime = 1000000000, time_t mtime = 1100000000)
{
    const struct timespec t[2] = {{atime, 123456789}, {mtime, 987654321}};
    return ::utimensat(AT_FDCWD, path.constData(), t, AT_SYMLINK_NOFOLLOW) == 0;
}

inline bool makeFile(const QByteArray &path, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::chmod(path.constData(), mode) == 0;
}

// Hands a whole tree to `uid` (links themselves, not their targets).
inline bool chownTree(const QByteArray &root, uid_t uid)
{
    static uid_t target;
    target = uid;
    return ::nftw(
               root.constData(),
               [](const char *p, const struct stat *, int, struct FTW *) {
                   return ::lchown(p, target, target);
               },
               16, FTW_PHYS)
           == 0;
}

// Runs `part` as the unprivileged user "nobody" in a child process and gives
// its exit code (0 meaning success by the part's own checks); -1 when the
// process is not root and so cannot become another user.
inline int runAsNobody(const std::function<int()> &part)
{
    if (::geteuid() != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -2;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
            ::_exit(120);
        ::_exit(part());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -3;
    return WEXITSTATUS(status);
}

// An item that even root may not change, where the file system allows it.
inline bool makeImmutable(const QString &path)
{
    if (QProcess::execute(u"chattr"_qs, {u"+i"_qs, path}) != 0)
        return false;
    QProcess lsattr;
    lsattr.start(u"lsattr"_qs, {u"-d"_qs, path});
    lsattr.waitForFinished();
    return lsattr.readAllStandardOutput().split(' ').value(0).contains('i');
}
inline void makeMutable(const QString &path) { QProcess::execute(u"chattr"_qs, {u"-i"_qs, path}); }

} // namespace TouchTest
