#include "touch/JournalFolder.h"

#include <algorithm>
#include <string>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char Vendor[] = "Brackenfold";
constexpr char Program[] = "Stampwright";

// Makes or opens one folder below `parent`, refusing a link, a folder of
// someone else or one others may enter.
UniqueFd privateFolder(int parent, const char *name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return {};
    UniqueFd fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return {};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid()) {
        errno = EPERM;
        return {};
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return {};
    return fd;
}

bool isJournalName(const char *name)
{
    const size_t n = std::strlen(name);
    return std::strncmp(name, "run-", 4) == 0 && n > 12 && std::strcmp(name + n - 8, ".journal") == 0;
}

// A journal being made: held, then renamed to its own name.
constexpr char NewPrefix[] = ".new-";

bool isNewJournalName(const char *name)
{
    return std::strncmp(name, NewPrefix, sizeof NewPrefix - 1) == 0 && isJournalName(name + sizeof NewPrefix - 1);
}

bool heldAt(int dirfd, const char *name)
{
    const UniqueFd fd(::openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd && JournalFolder::Held(fd.get());
}

QList<QByteArray> journalNames(int dirfd)
{
    QList<QByteArray> names;
    DIR *dir = ::fdopendir(::fcntl(dirfd, F_DUPFD_CLOEXEC, 0));
    if (!dir)
        return names;
    // A duplicate shares the folder's reading position with `dirfd`.
    ::rewinddir(dir);
    while (const struct dirent *entry = ::readdir(dir)) {
        if (isJournalName(entry->d_name))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Oldest first, until room is left for a new run's journal. The limits
// count finished runs only: a journal held by a run still going on (in this
// program or another) is never dropped, whatever its age, so that run can
// always be undone.
void prune(int dirfd)
{
    std::vector<QByteArray> names;
    std::vector<qint64> sizes;
    qint64 total = 0;
    for (const QByteArray &name : journalNames(dirfd)) {
        if (heldAt(dirfd, name.constData()))
            continue;
        struct stat st {};
        const qint64 size = ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_size : 0;
        names.push_back(name);
        sizes.push_back(size);
        total += size;
    }
    size_t count = names.size();
    for (size_t i = 0; i < names.size() && (count >= size_t(JournalFolder::KeptRuns) || total > JournalFolder::KeptBytes);
         ++i) {
        if (::unlinkat(dirfd, names[i].constData(), 0) == 0) {
            --count;
            total -= sizes[i];
        }
    }
    // A journal whose making was cut short (the program died between making
    // and renaming it) holds nothing yet.
    DIR *dir = ::fdopendir(::fcntl(dirfd, F_DUPFD_CLOEXEC, 0));
    if (!dir)
        return;
    ::rewinddir(dir);
    std::vector<std::string> stale;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (isNewJournalName(entry->d_name) && !heldAt(dirfd, entry->d_name))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string &name : stale)
        (void)::unlinkat(dirfd, name.c_str(), 0);
}

// The number of a journal's name (run-NUMBER-PID.journal); -1 for none.
long long numberOf(const QByteArray &name)
{
    const qsizetype dash = name.indexOf('-', 4);
    bool ok = false;
    const long long n = dash > 4 ? name.mid(4, dash - 4).toLongLong(&ok) : -1;
    return ok ? n : -1;
}

long long newestNumber(int dirfd)
{
    long long newest = -1;
    for (const QByteArray &name : journalNames(dirfd))
        newest = std::max(newest, numberOf(name));
    return std::min(newest, LLONG_MAX - 1);
}

// The folder held (flock) while a new journal gets its number and its
// name, so two programs starting a run at once number them one after the other.
class Numbering
{
public:
    // Opened anew: a duplicate of `dirfd` would share its lock with it.
    explicit Numbering(int dirfd)
        : m_fd(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (m_fd && ::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }

private:
    UniqueFd m_fd;
};

} // namespace

namespace JournalFolder {

QByteArray Folder()
{
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/')) {
        base = qgetenv("HOME");
        if (base.isEmpty())
            return {};
        base += "/.local/state";
    }
    return base + '/' + Vendor + '/' + Program;
}

QList<QByteArray> Journals()
{
    QList<QByteArray> paths;
    const QByteArray folder = Folder();
    const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return paths;
    for (const QByteArray &name : journalNames(fd.get()))
        paths.append(folder + '/' + name);
    return paths;
}

int OpenFolder(UniqueFd &dirfd)
{
    const QByteArray folder = Folder();
    if (folder.isEmpty())
        return ENOENT;
    const QByteArray base = folder.left(folder.size() - qsizetype(sizeof Vendor + sizeof Program));
    // The state folder itself, as any program of the user makes it.
    for (qsizetype i = 1; i <= base.size(); ++i) {
        if (i == base.size() || base[i] == '/') {
            if (::mkdir(base.left(i).constData(), 0700) != 0 && errno != EEXIST)
                return errno;
        }
    }
    const UniqueFd baseFd(::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!baseFd)
        return errno;
    const UniqueFd vendorFd = privateFolder(baseFd.get(), Vendor);
    if (!vendorFd)
        return errno;
    dirfd = privateFolder(vendorFd.get(), Program);
    return dirfd ? 0 : errno;
}

int Create(UniqueFd &fd, QByteArray &path, const QByteArray &header)
{
    UniqueFd dirfd;
    if (const int error = OpenFolder(dirfd))
        return error;
    const QByteArray folder = Folder();

    prune(dirfd.get());
    // Runs are told apart and ordered by their number, which only grows:
    // the clock's nanoseconds, or one past the newest journal's number when
    // that is as late (the clock was stepped back, by hand or by NTP), so
    // Undo and pruning still take the runs in the order they ran. Numbered
    // and made in place under a lock of the folder, held only that long.
    const Numbering numbering(dirfd.get());
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long number = std::max(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                      newestNumber(dirfd.get()) + 1);
    char name[80];
    std::snprintf(name, sizeof name, "%srun-%020lld-%d.journal", NewPrefix, number, int(::getpid()));
    const char *const finalName = name + sizeof NewPrefix - 1;
    UniqueFd made(::openat(dirfd.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made)
        return errno;
    // Held from before anybody can see it until the run ends: no restore or
    // recovery reaches the folders of a run still going on, in this process
    // or another. A journal that cannot be held is no journal.
    int error = 0;
    if (::flock(made.get(), LOCK_EX | LOCK_NB) != 0)
        error = errno;
    // A umask cannot have opened it up, but an inherited ACL default could.
    else if (::fchmod(made.get(), 0600) != 0)
        error = errno;
    else if (::write(made.get(), header.constData(), size_t(header.size())) != ssize_t(header.size()))
        error = errno ? errno : EIO;
    else if (::renameat2(dirfd.get(), name, dirfd.get(), finalName, RENAME_NOREPLACE) != 0
             && (errno != EINVAL || ::renameat(dirfd.get(), name, dirfd.get(), finalName) != 0))
        // EINVAL: a file system that cannot promise not to replace; the
        // name, numbered under the lock and with the process, is ours alone anyway.
        error = errno;
    if (error) {
        (void)::unlinkat(dirfd.get(), name, 0);
        return error;
    }
    fd = std::move(made);
    path = folder + '/' + finalName;
    return 0;
}

bool Held(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool Busy(const QByteArray &path)
{
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd && Held(fd.get());
}

UniqueFd Hold(const QByteArray &path, bool &busy)
{
    busy = false;
    UniqueFd fd(::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        busy = true;
        fd.reset();
    }
    return fd;
}

} // namespace JournalFolder
