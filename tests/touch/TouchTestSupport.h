#pragma once

// Helpers shared by the touch tests: real items in temporary folders,
// looked at with lstat, and a way to run a part as an unprivileged user.

#include "platform/DateTime.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cerrno>
#include <dirent.h>
#include <string>
#include <vector>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <memory>
#include <grp.h>
#include <sys/mount.h>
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

// Makes the whole process, every thread of it, act as the user "nobody"
// while it lives, and as root again afterwards: unlike runAsNobody, threads
// the process keeps from earlier (a pool of requests in flight) go on
// working, as nobody. Valid() is false where the process is not root.
class ScopedNobody
{
public:
    ScopedNobody()
    {
        if (::geteuid() != 0)
            return;
        m_gid = ::getegid();
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(count > 0 ? size_t(count) : 0);
        if (count > 0 && ::getgroups(count, m_groups.data()) != count)
            return;
        m_valid = ::setgroups(0, nullptr) == 0 && ::setegid(NobodyId) == 0 && ::seteuid(NobodyId) == 0;
    }
    ~ScopedNobody()
    {
        if (m_gid == gid_t(-1))
            return;
        (void)::seteuid(0);
        (void)::setegid(m_gid);
        (void)::setgroups(m_groups.size(), m_groups.data());
    }
    ScopedNobody(const ScopedNobody &) = delete;
    ScopedNobody &operator=(const ScopedNobody &) = delete;
    bool Valid() const { return m_valid; }

private:
    gid_t m_gid = gid_t(-1);
    std::vector<gid_t> m_groups;
    bool m_valid = false;
};

// Removes a tree of any depth and any permission bits, relative to open
// folders, one descriptor at a time (rm -R is slow on very deep trees).
inline void removeTree(const QByteArray &root)
{
    std::vector<std::string> names;
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd >= 0) {
        ::fchmod(fd, 0700);
        std::string sub;
        if (DIR *dir = ::fdopendir(::dup(fd))) {
            while (const struct dirent *entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                struct stat st {};
                if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                    sub = name;
                else
                    ::unlinkat(fd, name.c_str(), 0);
            }
            ::closedir(dir);
        }
        if (!sub.empty()) {
            ::fchmodat(fd, sub.c_str(), 0700, 0);
            const int next = ::openat(fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                break;
            ::close(fd);
            fd = next;
            names.push_back(sub);
            continue;
        }
        if (names.empty())
            break;
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        if (fd >= 0)
            ::unlinkat(fd, names.back().c_str(), AT_REMOVEDIR);
        names.pop_back();
    }
    if (fd >= 0)
        ::close(fd);
    ::rmdir(root.constData());
}

// An item that even root may not change, where the file system allows it.
inline bool makeImmutable(const QString &path)
{
    QProcess chattr;
    chattr.setStandardErrorFile(QProcess::nullDevice());
    chattr.start(u"chattr"_qs, {u"+i"_qs, path});
    if (!chattr.waitForFinished() || chattr.exitStatus() != QProcess::NormalExit || chattr.exitCode() != 0)
        return false;
    QProcess lsattr;
    lsattr.start(u"lsattr"_qs, {u"-d"_qs, path});
    lsattr.waitForFinished();
    return lsattr.readAllStandardOutput().split(' ').value(0).contains('i');
}
inline void makeMutable(const QString &path)
{
    QProcess chattr;
    chattr.setStandardErrorFile(QProcess::nullDevice());
    chattr.start(u"chattr"_qs, {u"-i"_qs, path});
    chattr.waitForFinished();
}

// Ends a FUSE file system the test ran in the foreground on `mountPoint`:
// always unmounted, whatever failed before (lazily if still busy), then its
// process waited for, and killed if it does not end.
inline void endMount(const QByteArray &mountPoint, bool &mounted, std::unique_ptr<QProcess> &process)
{
    if (mounted) {
        if (::umount2(mountPoint.constData(), 0) != 0)
            ::umount2(mountPoint.constData(), MNT_DETACH);
        mounted = false;
    }
    if (process && process->state() != QProcess::NotRunning && !process->waitForFinished(30000)) {
        process->kill();
        process->waitForFinished();
    }
    process.reset();
}

} // namespace TouchTest
