// latency_fs: a FUSE file system that passes every request through to a
// folder after a fixed delay, served on many threads, as a network share's
// server would answer. For the tests and benchmarks of walks over slow
// volumes.
//
//   latency_fs BACKING_FOLDER MOUNT_POINT [--delay-us=N] [--cache-ms=N] [FUSE options]
//
// The delay (1000 microseconds by default) comes before each request is
// carried out. Nothing is cached by the kernel (every look is a request)
// unless --cache-ms says for how long the kernel may keep names and
// attributes, as a network client does (NFS, SMB: a second or more): then
// the first look at a name is a request and a look soon after is not.
// Inode numbers are the backing folder's, and times go through to the
// nanosecond. Unmount with `fusermount3 -u MOUNT_POINT`.
//
// The file /.latency-stats at the top of the mount (not in the backing
// folder, answered at once and not counted) reads as
//   requests N
//   most-at-once M
//   looks N
//   most-looks-at-once M
// the requests served and the most held at once (waiting out their delay),
// and the same of the looks alone (a name looked up, or its attributes
// asked for), since it was last read: each read starts the counts again.

#define FUSE_USE_VERSION 35
#include <fuse3/fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

int backing = -1;
long delayMicroseconds = 1000;
double cacheSeconds = 0;

// The counts /.latency-stats shows.
struct Counts {
    std::atomic<long> served {0};
    std::atomic<long> held {0};
    std::atomic<long> mostHeld {0};

    void begin()
    {
        served.fetch_add(1, std::memory_order_relaxed);
        const long now = held.fetch_add(1) + 1;
        long most = mostHeld.load();
        while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
        }
    }
    void end() { held.fetch_sub(1); }
    std::string take(const char *what)
    {
        const long n = served.exchange(0);
        const long most = mostHeld.exchange(held.load());
        return std::string(what) + "s " + std::to_string(n) + "\nmost-" + what + "s-at-once " + std::to_string(most) + "\n";
    }
};
Counts requests;
Counts looks;
// The library asks for a changed item's attributes (its getattr) right
// after the change, on the same thread, to answer the change with them:
// that one is part of the change, not a look.
thread_local bool answeringChange = false;

constexpr const char StatsPath[] = "/.latency-stats";
bool isStats(const char *path) { return path && std::strcmp(path, StatsPath) == 0; }

// The backing path of a request's path ("/a/b" -> "a/b", "/" -> ".").
std::string local(const char *path)
{
    while (*path == '/')
        ++path;
    return *path ? std::string(path) : std::string(".");
}

void wait(bool look = false)
{
    requests.begin();
    if (look)
        looks.begin();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
    if (look)
        looks.end();
    requests.end();
}

// The statistics as text, the counts started again.
std::string takeStats()
{
    std::string text = requests.take("request") + looks.take("look");
    // "most-requests-at-once" reads "most-at-once".
    const std::string from = "most-requests-at-once";
    text.replace(text.find(from), from.size(), "most-at-once");
    return text;
}

int result(int rc) { return rc < 0 ? -errno : 0; }

void *onInit(fuse_conn_info *, fuse_config *cfg)
{
    cfg->use_ino = 1;
    cfg->readdir_ino = 1;
    cfg->attr_timeout = cacheSeconds;
    cfg->entry_timeout = cacheSeconds;
    cfg->negative_timeout = 0;
    cfg->kernel_cache = 0;
    return nullptr;
}

int onGetattr(const char *path, struct stat *st, fuse_file_info *fi)
{
    if (isStats(path)) {
        *st = {};
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = 4096; // read with direct I/O: the read says how much there is
        return 0;
    }
    wait(!answeringChange);
    answeringChange = false;
    if (fi && fi->fh != 0)
        return result(::fstat(int(fi->fh), st));
    return result(::fstatat(backing, local(path).c_str(), st, AT_SYMLINK_NOFOLLOW));
}

int onReadlink(const char *path, char *buffer, size_t size)
{
    wait();
    const ssize_t n = ::readlinkat(backing, local(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int onOpendir(const char *path, fuse_file_info *fi)
{
    wait();
    // Listed without moving the access time when the caller asked so.
    const int fd = ::openat(backing, local(path).c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | (fi->flags & O_NOATIME));
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    return 0;
}

int onReaddir(const char *, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *fi, fuse_readdir_flags)
{
    wait();
    const int fd = ::dup(int(fi->fh));
    if (fd < 0)
        return -errno;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -errno;
    }
    ::rewinddir(dir);
    while (const dirent *e = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = mode_t(e->d_type) << 12;
        if (fill(buffer, e->d_name, &st, 0, fuse_fill_dir_flags(0)))
            break;
    }
    ::closedir(dir);
    return 0;
}

int onReleasedir(const char *, fuse_file_info *fi)
{
    ::close(int(fi->fh));
    return 0;
}

int onOpen(const char *path, fuse_file_info *fi)
{
    if (isStats(path)) {
        if ((fi->flags & O_ACCMODE) != O_RDONLY)
            return -EACCES;
        fi->fh = 0;
        fi->direct_io = 1;
        return 0;
    }
    wait();
    const int fd = ::openat(backing, local(path).c_str(), (fi->flags & ~O_CREAT) | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    return 0;
}

int onCreate(const char *path, mode_t mode, fuse_file_info *fi)
{
    wait();
    const int fd = ::openat(backing, local(path).c_str(), fi->flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    return 0;
}

int onRead(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    if (isStats(path) && fi->fh == 0) {
        if (offset != 0)
            return 0;
        const std::string text = takeStats();
        const size_t n = std::min(size, text.size());
        std::memcpy(buffer, text.data(), n);
        return int(n);
    }
    wait();
    const ssize_t n = ::pread(int(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : int(n);
}

int onWrite(const char *, const char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    wait();
    const ssize_t n = ::pwrite(int(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : int(n);
}

int onRelease(const char *path, fuse_file_info *fi)
{
    if (isStats(path) && fi->fh == 0)
        return 0;
    ::close(int(fi->fh));
    return 0;
}

int onUtimens(const char *path, const struct timespec times[2], fuse_file_info *fi)
{
    wait();
    answeringChange = true;
    if (fi && fi->fh != 0)
        return result(::futimens(int(fi->fh), times));
    return result(::utimensat(backing, local(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int onChmod(const char *path, mode_t mode, fuse_file_info *fi)
{
    wait();
    answeringChange = true;
    if (fi && fi->fh != 0)
        return result(::fchmod(int(fi->fh), mode));
    return result(::fchmodat(backing, local(path).c_str(), mode, 0));
}

int onChown(const char *path, uid_t uid, gid_t gid, fuse_file_info *)
{
    wait();
    answeringChange = true;
    return result(::fchownat(backing, local(path).c_str(), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int onTruncate(const char *path, off_t size, fuse_file_info *fi)
{
    wait();
    answeringChange = true;
    if (fi && fi->fh != 0)
        return result(::ftruncate(int(fi->fh), size));
    const int fd = ::openat(backing, local(path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int rc = result(::ftruncate(fd, size));
    ::close(fd);
    return rc;
}

int onMkdir(const char *path, mode_t mode)
{
    wait();
    return result(::mkdirat(backing, local(path).c_str(), mode));
}

int onUnlink(const char *path)
{
    wait();
    return result(::unlinkat(backing, local(path).c_str(), 0));
}

int onRmdir(const char *path)
{
    wait();
    return result(::unlinkat(backing, local(path).c_str(), AT_REMOVEDIR));
}

int onSymlink(const char *target, const char *path)
{
    wait();
    return result(::symlinkat(target, backing, local(path).c_str()));
}

int onRename(const char *from, const char *to, unsigned int flags)
{
    wait();
    return result(::renameat2(backing, local(from).c_str(), backing, local(to).c_str(), flags));
}

int onStatfs(const char *, struct statvfs *st)
{
    wait();
    return result(::fstatvfs(backing, st));
}

int onAccess(const char *path, int mask)
{
    wait();
    return result(::faccessat(backing, local(path).c_str(), mask, AT_SYMLINK_NOFOLLOW));
}

struct Options {
    long delay = 1000;
    long cache = 0;
};

const fuse_opt optionSpecs[] = {
    {"--delay-us=%ld", offsetof(Options, delay), 0},
    {"--cache-ms=%ld", offsetof(Options, cache), 0},
    FUSE_OPT_END,
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: latency_fs BACKING_FOLDER MOUNT_POINT [--delay-us=N] [--cache-ms=N] [FUSE options]\n");
        return 2;
    }
    backing = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (backing < 0) {
        std::fprintf(stderr, "latency_fs: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    // FUSE takes the rest: the mount point and its options.
    argv[1] = argv[0];
    fuse_args args = FUSE_ARGS_INIT(argc - 1, argv + 1);
    Options options;
    if (fuse_opt_parse(&args, &options, optionSpecs, nullptr) != 0)
        return 2;
    delayMicroseconds = options.delay < 0 ? 0 : options.delay;
    cacheSeconds = options.cache <= 0 ? 0.0 : double(options.cache) / 1000.0;

    fuse_operations ops {};
    ops.init = onInit;
    ops.getattr = onGetattr;
    ops.readlink = onReadlink;
    ops.opendir = onOpendir;
    ops.readdir = onReaddir;
    ops.releasedir = onReleasedir;
    ops.open = onOpen;
    ops.create = onCreate;
    ops.read = onRead;
    ops.write = onWrite;
    ops.release = onRelease;
    ops.utimens = onUtimens;
    ops.chmod = onChmod;
    ops.chown = onChown;
    ops.truncate = onTruncate;
    ops.mkdir = onMkdir;
    ops.unlink = onUnlink;
    ops.rmdir = onRmdir;
    ops.symlink = onSymlink;
    ops.rename = onRename;
    ops.statfs = onStatfs;
    ops.access = onAccess;
    const int rc = fuse_main(args.argc, args.argv, &ops, nullptr);
    fuse_opt_free_args(&args);
    return rc;
}
