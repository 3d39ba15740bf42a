#include "touch/RunJournal.h"
#include "touch/LookAhead.h"

#include "platform/EventLoopYield.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <atomic>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr char Magic[8] = {'S', 'W', 'J', 'R', 'N', 'L', '1', '\n'};
constexpr size_t HeaderSize = 9; // crc32, length, type
constexpr quint32 MaxRecord = 64 * 1024 * 1024;
constexpr time_t SyncSeconds = 2;

enum Type : unsigned char {
    StartRec = 1,
    RowRec,
    EnterRec,
    WidenRec,
    FolderTimesRec,
    LeaveRec,
    ItemRec,
    EndRec,
    FailureRec,
    RestoredRec,
    // As FolderTimesRec and ItemRec, with the creation date the volume's
    // attribute had and gets; older journals have none of these.
    FolderCreationRec,
    ItemCreationRec,
};

int injectedError = 0;
qint64 injectedAfter = 0;

// CRC-32 (the polynomial of zlib and PNG), eight bytes a step: table k
// gives the checksum of a byte followed by k zero bytes.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

const CrcTables &crcTables()
{
    static const CrcTables tables = [] {
        CrcTables t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i) {
            for (size_t k = 1; k < 8; ++k)
                t[k][i] = t[0][t[k - 1][i] & 0xFF] ^ (t[k - 1][i] >> 8);
        }
        return t;
    }();
    return tables;
}

quint32 crc32(const char *data, size_t size)
{
    const CrcTables &t = crcTables();
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    quint32 c = 0xFFFFFFFFu;
    for (; size >= 8; size -= 8, p += 8) {
        // Little-endian words, whatever the machine's order.
        const quint32 lo = c ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        const quint32 hi = quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; size > 0; --size, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Fills in the header (checksum, length, type) in front of the fields of a
// record gathered after HeaderSize bytes of `record`.
void frame(std::string &record, unsigned char type)
{
    const quint32 length = quint32(record.size() - HeaderSize);
    std::memcpy(record.data() + 4, &length, 4);
    record[8] = char(type);
    const quint32 crc = crc32(record.data() + 4, record.size() - 4);
    std::memcpy(record.data(), &crc, 4);
}

template<typename T>
void put(std::string &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void putBytes(std::string &out, const char *data, size_t size)
{
    put<quint32>(out, quint32(size));
    out.append(data, size);
}

void putTimes(std::string &out, const struct timespec t[2])
{
    for (int i = 0; i < 2; ++i) {
        put<qint64>(out, t[i].tv_sec);
        put<qint64>(out, t[i].tv_nsec);
    }
}

void putCreation(std::string &out, const CreationDate::Change &creation)
{
    put<quint8>(out, quint8(creation.attribute));
    put<quint64>(out, creation.oldTicks);
    put<quint64>(out, creation.newTicks);
}

// Reads the fields of one record; a field past its end marks it bad.
struct Fields {
    const char *p;
    const char *end;
    bool bad = false;

    template<typename T>
    T get()
    {
        T value {};
        if (size_t(end - p) < sizeof value) {
            bad = true;
            return value;
        }
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
        return value;
    }
    std::string bytes()
    {
        const quint32 n = get<quint32>();
        if (bad || size_t(end - p) < n) {
            bad = true;
            return {};
        }
        std::string s(p, n);
        p += n;
        return s;
    }
    void times(struct timespec t[2])
    {
        for (int i = 0; i < 2; ++i) {
            t[i].tv_sec = get<qint64>();
            t[i].tv_nsec = get<qint64>();
        }
    }
    void creation(CreationDate::Change &c)
    {
        c.attribute = CreationDate::Attribute(get<quint8>());
        c.oldTicks = get<quint64>();
        c.newTicks = get<quint64>();
    }
};

// Reads a journal's complete records one by one, through a buffer that
// grows only to the largest record: memory does not grow with the run.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray &path)
        : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC))
        , m_buffer(256 * 1024)
    {
        m_ok = m_fd >= 0 && fill(sizeof Magic) && std::memcmp(m_buffer.data(), Magic, sizeof Magic) == 0;
        m_pos = sizeof Magic;
        m_good = sizeof Magic;
    }
    ~RecordReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    bool ok() const { return m_ok; }
    // The end of the last complete record.
    off_t good() const { return m_good; }
    // Reads on from `offset`, the start of a record found before.
    void seek(off_t offset)
    {
        m_ok = m_ok && ::lseek(m_fd, offset, SEEK_SET) == offset;
        m_pos = m_end = 0;
        m_good = offset;
    }

    // The next record; its fields stay valid until the next call.
    bool next(unsigned char &type, Fields &fields)
    {
        if (!m_ok || !fill(HeaderSize))
            return false;
        const char *header = m_buffer.data() + m_pos;
        quint32 crc, length;
        std::memcpy(&crc, header, 4);
        std::memcpy(&length, header + 4, 4);
        if (length > MaxRecord || !fill(HeaderSize + length))
            return false;
        const char *record = m_buffer.data() + m_pos;
        // The checksum covers the length, the type and the fields.
        if (crc32(record + 4, 5 + length) != crc)
            return false;
        type = static_cast<unsigned char>(record[8]);
        fields = Fields {record + HeaderSize, record + HeaderSize + length};
        m_pos += HeaderSize + length;
        m_good += off_t(HeaderSize + length);
        return true;
    }

private:
    // At least `n` bytes from m_pos in the buffer; false at the end of the file.
    bool fill(size_t n)
    {
        if (m_end - m_pos >= n)
            return true;
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
        if (m_buffer.size() < n)
            m_buffer.resize(n);
        while (m_end < n) {
            const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            m_end += size_t(got);
        }
        return true;
    }

    int m_fd = -1;
    bool m_ok = false;
    off_t m_good = 0;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
};

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Makes or opens one folder below `parent`, refusing a link, a folder of
// someone else or one others may enter.
int privateFolder(int parent, const char *name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool isJournalName(const char *name)
{
    const size_t n = std::strlen(name);
    return std::strncmp(name, "run-", 4) == 0 && n > 12 && std::strcmp(name + n - 8, ".journal") == 0;
}

QList<QByteArray> journalNames(int dirfd)
{
    QList<QByteArray> names;
    DIR *dir = ::fdopendir(::dup(dirfd));
    if (!dir)
        return names;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (isJournalName(entry->d_name))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the journal at `fd` is held by the run still writing it.
bool heldByRun(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool journalBusy(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = heldByRun(fd);
    ::close(fd);
    return busy;
}

QByteArray procPath(int fd)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "/proc/self/fd/%d", fd);
    return QByteArray(buf);
}

// An item a restore is about to give its times back.
struct RestoreItem {
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec old[2] {};
    struct timespec given[2] {};
    // Filled in by the look ahead.
    int dirfd = -1;
    quint64 folder = 0;
    struct stat st {};
    int error = 0;
    const char *Name() const { return name.c_str(); }
};

// Runs `work` on a thread of its own, or here when no thread can be had.
template<typename Work>
void runDetached(Work work)
{
    try {
        std::thread(work).detach();
    } catch (const std::system_error &) {
        work();
    }
}

// Hands what was written to `fd` to the disk on a thread of its own, which
// then closes it.
void syncDetached(int fd)
{
    runDetached([fd] {
        ::fdatasync(fd);
        ::close(fd);
    });
}

// Walks a journal's records again on the disk, one level per entered
// folder, each held as a path handle proven to be the recorded folder.
class Replay
{
public:
    // `times`: the items get their times back; `disk`: the folders are
    // reached at all (not when a journal is only read).
    Replay(bool times, bool disk)
        : m_times(times)
        , m_disk(disk)
    {
    }
    ~Replay() { closeAll(); }

    RunJournal::RestoreResult result;
    std::function<bool()> keepGoing;
    bool stopped() const { return result.stopped; }
    qint64 depthLeft() const { return qint64(m_levels.size()); }

    void row(std::string path)
    {
        finishModes();
        closeAll();
        m_row = std::move(path);
    }

    void enter(const std::string &name, dev_t dev, ino_t ino, mode_t mode, const struct timespec old[2])
    {
        flush();
        Level level;
        level.name = name;
        level.dev = dev;
        level.ino = ino;
        level.mode = mode;
        level.old[0] = old[0];
        level.old[1] = old[1];
        const int parent = m_disk ? parentFd() : Unreachable;
        if (parent != Unreachable) {
            const char *n = m_levels.empty() ? m_row.c_str() : name.c_str();
            level.fd = ::openat(parent, n, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (level.fd >= 0 && !same(level.fd, dev, ino)) {
                ::close(level.fd);
                level.fd = -1;
            }
        }
        level.reached = level.fd >= 0;
        m_levels.push_back(std::move(level));
        keepWindow();
    }

    void widened()
    {
        flush();
        if (m_levels.empty())
            return;
        Level &top = m_levels.back();
        top.widened = true;
        // The run searched this folder of the user's with u+x added for it;
        // restoring its items needs the same, until the folder is left.
        struct stat st {};
        if (m_times && top.fd >= 0 && ::fstat(top.fd, &st) == 0 && st.st_uid == ::geteuid() && ::geteuid() != 0
            && !(st.st_mode & S_IXUSR) && ::chmod(procPath(top.fd).constData(), (st.st_mode & 07777) | S_IXUSR) == 0) {
            top.searchable = true;
            top.ownMode = st.st_mode & 07777;
        }
    }

    void folderTimes(const struct timespec given[2], const CreationDate::Change *creation)
    {
        flush();
        if (!m_times || m_levels.empty() || !goOn())
            return;
        Level &top = m_levels.back();
        if (!top.reached) {
            ++result.gone;
            return;
        }
        restore(AT_FDCWD, procPath(top.fd).constData(), top.fd, top.dev, top.ino, top.old, given, creation);
    }

    void leave()
    {
        flush();
        if (m_levels.empty())
            return;
        Level &top = m_levels.back();
        if (top.fd >= 0) {
            if (top.searchable && ::chmod(procPath(top.fd).constData(), top.ownMode) != 0)
                ++result.failed;
            ::close(top.fd);
        }
        m_levels.pop_back();
        if (!m_levels.empty() && m_levels.back().fd < 0 && m_levels.back().reached)
            reopen(m_levels.size() - 1);
    }

    void item(const std::string &name, dev_t dev, ino_t ino, const struct timespec old[2], const struct timespec given[2],
              const CreationDate::Change *creation)
    {
        if (!m_times || result.stopped)
            return;
        const int parent = parentFd();
        if (parent == Unreachable) {
            if (goOn())
                ++result.gone;
            return;
        }
        if (creation || m_levels.empty()) {
            flush();
            if (!goOn())
                return;
            restore(parent, m_levels.empty() ? m_row.c_str() : name.c_str(), -1, dev, ino, old, given, creation);
            return;
        }
        // The items of a folder are looked at a little ahead, on a thread
        // of their own, while these get their times back.
        if (m_ahead.Full())
            takeOldest();
        RestoreItem &e = m_ahead.Next(parent, m_folderSerial);
        e.name = name;
        e.dev = dev;
        e.ino = ino;
        e.old[0] = old[0];
        e.old[1] = old[1];
        e.given[0] = given[0];
        e.given[1] = given[1];
        m_ahead.Add();
    }

    // The items added so far get their times back, before anything else is
    // done on the disk.
    void flush()
    {
        while (!m_ahead.Empty() && !result.stopped)
            takeOldest();
        if (result.stopped)
            m_ahead.Drop();
        // What comes next may be in another folder.
        ++m_folderSerial;
    }

    // The folders still open at the end of the records were widened by a run
    // that never closed them: deepest first, each gets its mode back.
    void finishModes()
    {
        flush();
        if (!m_disk)
            return;
        for (size_t i = m_levels.size(); i-- > 0;) {
            Level &level = m_levels[i];
            if (!level.widened)
                continue;
            if (level.fd < 0 && level.reached)
                reopen(i);
            if (level.fd >= 0 && ::chmod(procPath(level.fd).constData(), level.mode & 07777) == 0) {
                ++result.modes;
                level.searchable = false;
            } else {
                ++result.failed;
            }
        }
    }

private:
    static constexpr int Unreachable = -2;

    void takeOldest()
    {
        if (!goOn())
            return m_ahead.Drop();
        const RestoreItem &e = m_ahead.Peek();
        if (e.error)
            notFound(e.error);
        else
            restoreLooked(e.dirfd, e.name.c_str(), -1, e.st, e.dev, e.ino, e.old, e.given, nullptr);
        m_ahead.Take();
    }

    bool goOn()
    {
        if (!result.stopped && keepGoing && !keepGoing())
            result.stopped = true;
        return !result.stopped;
    }
    static constexpr size_t Window = 64;

    struct Level {
        std::string name;
        dev_t dev = 0;
        ino_t ino = 0;
        mode_t mode = 0;
        struct timespec old[2] {};
        int fd = -1;
        bool reached = false;
        bool widened = false;
        bool searchable = false; // u+x added for the restore, `ownMode` to be put back
        mode_t ownMode = 0;
    };

    static bool same(int fd, dev_t dev, ino_t ino)
    {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
    }

    int parentFd() const
    {
        if (m_levels.empty())
            return AT_FDCWD;
        return m_levels.back().fd >= 0 ? m_levels.back().fd : Unreachable;
    }

    // `held` is the folder's own descriptor when `name` is its path in /proc,
    // else -1 for `name` in `dirfd`, never followed.
    void restore(int dirfd, const char *name, int held, dev_t dev, ino_t ino, const struct timespec old[2],
                 const struct timespec given[2], const CreationDate::Change *creation)
    {
        const bool follow = held >= 0;
        struct stat st {};
        if (::fstatat(dirfd, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
            return notFound(errno);
        restoreLooked(dirfd, name, held, st, dev, ino, old, given, creation);
    }

    void notFound(int error)
    {
        if (error == ENOENT || error == ENOTDIR)
            ++result.gone;
        else
            ++result.failed;
    }

    // The same, for an item already looked at (`st`).
    void restoreLooked(int dirfd, const char *name, int held, const struct stat &st, dev_t dev, ino_t ino,
                       const struct timespec old[2], const struct timespec given[2],
                       const CreationDate::Change *creation)
    {
        const bool follow = held >= 0;
        const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
        if (st.st_dev != dev || st.st_ino != ino) {
            ++result.gone;
            return;
        }
        struct timespec back[2];
        const struct timespec now[2] = {st.st_atim, st.st_mtim};
        // The creation date the volume's attribute holds now.
        quint64 nowTicks = 0;
        if (creation) {
            const int error = held >= 0 ? CreationDate::GetOnFd(creation->attribute, held, nowTicks)
                                        : CreationDate::GetAt(creation->attribute, dirfd, name, nowTicks);
            if (error) {
                ++result.failed;
                return;
            }
        }
        // Written down, but the run ended before it changed the item: it
        // still has its times, and nothing was done to it.
        bool untouched = !creation || nowTicks == creation->oldTicks;
        for (int i = 0; i < 2; ++i)
            untouched = untouched && (given[i].tv_nsec == UTIME_OMIT || sameTime(now[i], old[i]));
        if (untouched && !(sameTime(old[0], given[0]) && sameTime(old[1], given[1])))
            return;
        if (creation && nowTicks != creation->newTicks) {
            ++result.changed;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (given[i].tv_nsec == UTIME_OMIT) {
                back[i] = {0, UTIME_OMIT};
                continue;
            }
            if (!sameTime(now[i], given[i])) {
                ++result.changed;
                return;
            }
            back[i] = old[i];
        }
        if (creation) {
            const int error = held >= 0 ? CreationDate::SetOnFd(creation->attribute, held, creation->oldTicks)
                                        : CreationDate::SetAt(creation->attribute, dirfd, name, creation->oldTicks);
            if (error) {
                ++result.failed;
                return;
            }
            if (back[0].tv_nsec == UTIME_OMIT && back[1].tv_nsec == UTIME_OMIT) {
                ++result.restored;
                return;
            }
        }
        if (::utimensat(dirfd, name, back, flags) == 0)
            ++result.restored;
        else
            ++result.failed;
    }

    void keepWindow()
    {
        size_t open = 0;
        for (const Level &level : m_levels)
            open += level.fd >= 0;
        // The deepest levels stay open; the row's folder too.
        for (size_t i = 1; open > Window && i + 1 < m_levels.size(); ++i) {
            if (m_levels[i].fd >= 0 && !m_levels[i].searchable) {
                ::close(m_levels[i].fd);
                m_levels[i].fd = -1;
                --open;
            }
        }
    }

    void reopen(size_t index)
    {
        // Down by name from the nearest open ancestor, each proven the same.
        size_t base = index;
        while (base > 0 && m_levels[base].fd < 0)
            --base;
        if (m_levels[base].fd < 0)
            return;
        int fd = m_levels[base].fd;
        for (size_t i = base + 1; i <= index; ++i) {
            const int next = ::openat(fd, m_levels[i].name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd != m_levels[base].fd)
                ::close(fd);
            if (next < 0 || !same(next, m_levels[i].dev, m_levels[i].ino)) {
                if (next >= 0)
                    ::close(next);
                m_levels[index].reached = false;
                return;
            }
            fd = next;
        }
        m_levels[index].fd = fd;
    }

    void closeAll()
    {
        m_ahead.Drop();
        for (Level &level : m_levels) {
            if (level.fd >= 0) {
                if (level.searchable)
                    ::chmod(procPath(level.fd).constData(), level.ownMode);
                ::close(level.fd);
            }
        }
        m_levels.clear();
    }

    bool m_times;
    bool m_disk;
    std::string m_row;
    std::vector<Level> m_levels;
    LookAhead<RestoreItem, 256> m_ahead;
    quint64 m_folderSerial = 0; // which folder items are added in, for the looks ahead
};

// Feeds a journal's records to a replay; false when the journal has no end.
bool replay(RecordReader &reader, Replay &r, RunJournal::Summary *summary, off_t until = -1)
{
    unsigned char type = 0;
    Fields f {nullptr, nullptr};
    bool ended = false;
    qint64 depth = 0;
    std::string row;
    while (!r.stopped() && (until < 0 || reader.good() < until) && reader.next(type, f)) {
        switch (type) {
        case StartRec: {
            if (!summary)
                break;
            summary->when = f.get<qint64>();
            summary->options = f.get<quint32>();
            const quint32 n = f.get<quint32>();
            for (quint32 i = 0; i < n && !f.bad; ++i) {
                const std::string row = f.bytes();
                summary->rows.append(QByteArray(row.data(), qsizetype(row.size())));
            }
            break;
        }
        case RowRec:
            depth = 0;
            row = f.bytes();
            r.row(row);
            break;
        case EnterRec: {
            const std::string name = f.bytes();
            const dev_t dev = f.get<quint64>();
            const ino_t ino = f.get<quint64>();
            const mode_t mode = f.get<quint32>();
            struct timespec old[2];
            f.times(old);
            ++depth;
            r.enter(name, dev, ino, mode, old);
            break;
        }
        case WidenRec:
            r.widened();
            break;
        case FolderTimesRec:
        case FolderCreationRec: {
            struct timespec given[2];
            f.times(given);
            CreationDate::Change creation;
            if (type == FolderCreationRec)
                f.creation(creation);
            if (f.bad)
                break;
            if (summary)
                ++summary->items;
            r.folderTimes(given, type == FolderCreationRec ? &creation : nullptr);
            break;
        }
        case LeaveRec:
            --depth;
            r.leave();
            break;
        case ItemRec:
        case ItemCreationRec: {
            const std::string name = f.bytes();
            const dev_t dev = f.get<quint64>();
            const ino_t ino = f.get<quint64>();
            struct timespec old[2], given[2];
            f.times(old);
            f.times(given);
            CreationDate::Change creation;
            if (type == ItemCreationRec)
                f.creation(creation);
            if (f.bad)
                break;
            if (summary)
                ++summary->items;
            r.item(name, dev, ino, old, given, type == ItemCreationRec ? &creation : nullptr);
            break;
        }
        case FailureRec: {
            if (!summary)
                break;
            const std::string inside = f.bytes();
            const qint32 error = f.get<qint32>();
            const quint8 step = f.get<quint8>();
            if (!f.bad && summary->failures.size() < TouchOutcome::KeptFailures) {
                summary->failures.append({QFile::decodeName(QByteArray(row.data(), qsizetype(row.size()))),
                                          QFile::decodeName(QByteArray(inside.data(), qsizetype(inside.size()))),
                                          error, TouchStep(step)});
            }
            ++summary->failureCount;
            break;
        }
        case EndRec:
            ended = true;
            if (summary) {
                summary->state = f.get<quint8>() ? RunJournal::State::Stopped : RunJournal::State::Done;
                // Failures beyond those written one by one are only counted here.
                const qint64 failures = f.get<qint64>();
                if (!f.bad && failures > summary->failureCount)
                    summary->failureCount = failures;
            }
            break;
        case RestoredRec:
            if (summary) {
                summary->state = RunJournal::State::Restored;
                summary->restoredWhen = f.get<qint64>();
                summary->restore.restored = f.get<qint64>();
                summary->restore.changed = f.get<qint64>();
                summary->restore.gone = f.get<qint64>();
                summary->restore.failed = f.get<qint64>();
                summary->restore.modes = f.get<qint64>();
            }
            break;
        default:
            break;
        }
    }
    if (summary && !ended)
        summary->state = RunJournal::State::Interrupted;
    return ended;
}

} // namespace

// A sync in flight and the error of the last one, shared with its thread,
// which holds a descriptor of its own and may outlive the journal.
struct RunJournal::SyncState {
    std::atomic<bool> busy {false};
    std::atomic<int> error {0};
};

void RunJournal::syncInBackground()
{
    if (!m_sync)
        m_sync = std::make_shared<SyncState>();
    if (m_sync->busy.exchange(true))
        return;
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        m_sync->busy = false;
        return;
    }
    runDetached([fd, state = m_sync] {
        if (::fdatasync(fd) != 0)
            state->error = errno;
        ::close(fd);
        state->busy = false;
    });
}

RunJournal::~RunJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray RunJournal::Folder()
{
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/')) {
        base = qgetenv("HOME");
        if (base.isEmpty())
            return {};
        base += "/.local/state";
    }
    return base + "/Brackenfold/Stampwright";
}

QList<QByteArray> RunJournal::Journals()
{
    QList<QByteArray> paths;
    const QByteArray folder = Folder();
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return paths;
    for (const QByteArray &name : journalNames(fd))
        paths.append(folder + '/' + name);
    ::close(fd);
    return paths;
}

int RunJournal::Create()
{
    const QByteArray folder = Folder();
    if (folder.isEmpty())
        return ENOENT;
    const QByteArray base = folder.left(folder.size() - qsizetype(sizeof "/Brackenfold/Stampwright") + 1);
    // The state folder itself, as any program of the user makes it.
    for (qsizetype i = 1; i <= base.size(); ++i) {
        if (i == base.size() || base[i] == '/') {
            if (::mkdir(base.left(i).constData(), 0700) != 0 && errno != EEXIST)
                return errno;
        }
    }
    const int baseFd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0)
        return errno;
    const int vendorFd = privateFolder(baseFd, "Brackenfold");
    int error = errno;
    ::close(baseFd);
    if (vendorFd < 0)
        return error;
    const int dirfd = privateFolder(vendorFd, "Stampwright");
    error = errno;
    ::close(vendorFd);
    if (dirfd < 0)
        return error;

    prune(dirfd);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char name[64];
    std::snprintf(name, sizeof name, "run-%020lld-%d.journal",
                  static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, int(::getpid()));
    m_fd = ::openat(dirfd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    error = errno;
    ::close(dirfd);
    if (m_fd < 0)
        return error;
    m_path = folder + '/' + name;
    ::fchmod(m_fd, 0600);
    // Held until the run ends: no restore or recovery reaches the folders
    // of a run still going on, in this process or another.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (::write(m_fd, Magic, sizeof Magic) != ssize_t(sizeof Magic)) {
        m_error = errno ? errno : EIO;
        return m_error;
    }
    m_size = sizeof Magic;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &m_lastSync);
    return 0;
}

void RunJournal::prune(int dirfd)
{
    // Oldest first, until room is left for this run's journal.
    const QList<QByteArray> names = journalNames(dirfd);
    std::vector<qint64> sizes;
    qint64 total = 0;
    for (const QByteArray &name : names) {
        struct stat st {};
        const qint64 size = ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_size : 0;
        sizes.push_back(size);
        total += size;
    }
    qsizetype count = names.size();
    for (qsizetype i = 0; i < names.size() && (count >= KeptRuns || total > KeptBytes); ++i) {
        if (::unlinkat(dirfd, names[i].constData(), 0) == 0) {
            --count;
            total -= sizes[size_t(i)];
        }
    }
}

void RunJournal::InjectWriteFailure(int error, qint64 records)
{
    injectedError = error;
    injectedAfter = records;
}

int RunJournal::write(unsigned char type)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return m_error = EBADF;
    frame(m_record, type);

    if (injectedError && injectedAfter-- <= 0) {
        // The records gathered before this one still reach the file.
        Release();
        if (!m_error)
            ::flock(m_fd, LOCK_UN);
        return m_error = m_error ? m_error : injectedError;
    }
    if (m_holding) {
        m_held += m_record;
        return 0;
    }
    if (!m_held.empty()) {
        // Records put aside (a row's) go out with this one, in one write.
        m_held += m_record;
        return Release();
    }
    return writeOut(m_record);
}

int RunJournal::Release()
{
    m_holding = false;
    if (!m_held.empty() && !m_error && writeOut(m_held) == 0)
        m_summary.items += m_heldItems;
    m_held.clear();
    m_heldItems = 0;
    return m_error;
}

int RunJournal::writeItem(unsigned char type)
{
    // Held, it is counted when the held records reach the file.
    const bool held = m_holding;
    const int error = write(type);
    if (error == 0)
        ++(held ? m_heldItems : m_summary.items);
    return error;
}

int RunJournal::writeOut(const std::string &data)
{
    size_t done = 0;
    while (!m_error && done < data.size()) {
        const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            m_error = errno;
        else if (n == 0)
            m_error = ENOSPC;
    }
    if (m_error) {
        // A part of a record would read as a torn tail anyway; it goes, so
        // the file ends on its last complete record.
        if (::ftruncate(m_fd, m_size) == 0)
            ::lseek(m_fd, m_size, SEEK_SET);
        // Nothing more is written: the run stops, and what it recorded can
        // be restored at once.
        ::flock(m_fd, LOCK_UN);
        return m_error;
    }
    m_size += off_t(data.size());

    if (m_sync && m_sync->error)
        return m_error = m_sync->error;
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (now.tv_sec - m_lastSync.tv_sec >= SyncSeconds) {
        m_lastSync = now;
        if (m_syncInBackground)
            syncInBackground();
        else if (::fdatasync(m_fd) != 0)
            return m_error = errno;
    }
    return 0;
}

int RunJournal::Start(const QList<QByteArray> &rows, quint32 options)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_record.assign(HeaderSize, '\0');
    put<qint64>(m_record, qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
    put<quint32>(m_record, options);
    put<quint32>(m_record, quint32(rows.size()));
    for (const QByteArray &row : rows)
        putBytes(m_record, row.constData(), size_t(row.size()));
    m_summary = {};
    m_summary.state = State::Running;
    m_summary.when = qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
    m_summary.options = options;
    m_summary.rows = rows;
    return write(StartRec);
}

int RunJournal::Row(const QByteArray &path)
{
    m_depth = 0;
    m_rowPath = path;
    m_record.assign(HeaderSize, '\0');
    putBytes(m_record, path.constData(), size_t(path.size()));
    // Nothing changes on a row alone: its record goes out with the next one.
    const bool holding = std::exchange(m_holding, true);
    const int error = write(RowRec);
    m_holding = holding;
    return error;
}

int RunJournal::EnterFolder(const char *name, const struct stat &st)
{
    m_record.assign(HeaderSize, '\0');
    if (m_depth == 0)
        putBytes(m_record, "", 0);
    else
        putBytes(m_record, name, std::strlen(name));
    put<quint64>(m_record, st.st_dev);
    put<quint64>(m_record, st.st_ino);
    put<quint32>(m_record, st.st_mode & 07777);
    const struct timespec old[2] = {st.st_atim, st.st_mtim};
    putTimes(m_record, old);
    ++m_depth;
    return write(EnterRec);
}

int RunJournal::Widening()
{
    m_record.assign(HeaderSize, '\0');
    return write(WidenRec);
}

int RunJournal::FolderTimes(const struct timespec times[2], const CreationDate::Change *creation)
{
    m_record.assign(HeaderSize, '\0');
    putTimes(m_record, times);
    if (creation)
        putCreation(m_record, *creation);
    return writeItem(creation ? FolderCreationRec : FolderTimesRec);
}

int RunJournal::LeaveFolder()
{
    if (m_depth > 0)
        --m_depth;
    m_record.assign(HeaderSize, '\0');
    return write(LeaveRec);
}

int RunJournal::Item(int dirfd, const char *name, const struct stat *st, const struct timespec times[2],
                     const CreationDate::Change *creation)
{
    if (m_error)
        return m_error;
    struct stat own {};
    if (!st) {
        if (::fstatat(dirfd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return 0; // gone: nothing will change, nothing to record
        st = &own;
    }
    m_record.assign(HeaderSize, '\0');
    if (m_depth == 0)
        putBytes(m_record, "", 0);
    else
        putBytes(m_record, name, std::strlen(name));
    put<quint64>(m_record, st->st_dev);
    put<quint64>(m_record, st->st_ino);
    const struct timespec old[2] = {st->st_atim, st->st_mtim};
    putTimes(m_record, old);
    putTimes(m_record, times);
    if (creation)
        putCreation(m_record, *creation);
    return writeItem(creation ? ItemCreationRec : ItemRec);
}

int RunJournal::End(bool stopped)
{
    Release();
    m_record.assign(HeaderSize, '\0');
    put<quint8>(m_record, stopped ? 1 : 0);
    put<qint64>(m_record, m_failures);
    if (const int error = write(EndRec))
        return error;
    m_summary.state = stopped ? State::Stopped : State::Done;
    m_summary.failureCount = m_failures;
    m_summary.openFolders = qint64(m_depth);
    if (m_syncInBackground) {
        // A thread of its own, after everything written, whatever sync is
        // still in flight.
        const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0)
            syncDetached(fd);
    } else if (::fdatasync(m_fd) != 0) {
        return m_error = errno;
    }
    ::flock(m_fd, LOCK_UN);
    return 0;
}

int RunJournal::Failure(const QByteArray &inside, int error, TouchStep step)
{
    if (m_failures++ >= TouchOutcome::KeptFailures)
        return m_error;
    m_record.assign(HeaderSize, '\0');
    putBytes(m_record, inside.constData(), size_t(inside.size()));
    put<qint32>(m_record, error);
    put<quint8>(m_record, quint8(step));
    const int written = write(FailureRec);
    if (written == 0) {
        m_summary.failures.append({QFile::decodeName(m_rowPath), QFile::decodeName(inside), error, step});
        m_summary.failureCount = m_failures;
    }
    return written;
}

RunJournal::Summary RunJournal::Read(const QByteArray &path)
{
    Summary summary;
    RecordReader reader(path);
    if (!reader.ok())
        return summary;
    const bool running = journalBusy(path);
    // Nothing on the disk is reached. The folders still entered at the end
    // are those a recovery would close.
    Replay r(false, false);
    replay(reader, r, &summary);
    summary.openFolders = r.depthLeft();
    if (running && summary.state == State::Interrupted)
        summary.state = State::Running;
    return summary;
}

RunJournal::RestoreResult RunJournal::Restore(const QByteArray &path, const std::function<bool()> &keepGoing,
                                              bool syncInBackground)
{
    Replay r(true, true);
    // Held for the whole restore: a run still writing this journal, or a
    // second restore of it, is not raced.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        r.result.busy = true;
        return r.result;
    }
    RecordReader reader(path);
    if (fd < 0 || !reader.ok()) {
        if (fd >= 0)
            ::close(fd);
        r.result.failed = 1;
        return r.result;
    }
    // The rows go back last first: an item the run touched in two rows (a
    // file listed on its own and inside a listed folder) gets the times it
    // had before the first, not those the first gave it.
    std::vector<off_t> rows;
    unsigned char type = 0;
    Fields fields {nullptr, nullptr};
    qint64 read = 0;
    for (off_t at = reader.good(); reader.next(type, fields); at = reader.good()) {
        if (type == RowRec)
            rows.push_back(at);
        // A journal of millions of items takes a while: the window stays live.
        if (++read % 1024 == 0)
            YieldToEventLoop();
    }
    const off_t end = reader.good();
    r.keepGoing = keepGoing;
    for (size_t i = rows.size(); i-- > 0 && !r.result.stopped;) {
        reader.seek(rows[i]);
        replay(reader, r, nullptr, i + 1 < rows.size() ? rows[i + 1] : end);
    }
    r.finishModes();
    if (!r.result.stopped) {
        // A torn tail goes first, so the new record is read after the last
        // complete one.
        std::string record(HeaderSize, '\0');
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        put<qint64>(record, qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
        for (const qint64 n : {r.result.restored, r.result.changed, r.result.gone, r.result.failed, r.result.modes})
            put<qint64>(record, n);
        frame(record, RestoredRec);
        if (::ftruncate(fd, end) == 0 && ::lseek(fd, 0, SEEK_END) >= 0
            && ::write(fd, record.data(), record.size()) == ssize_t(record.size())) {
            if (syncInBackground) {
                // The journal is free for the next reader at once.
                ::flock(fd, LOCK_UN);
                syncDetached(fd);
                return r.result;
            }
            ::fdatasync(fd);
        }
    }
    ::close(fd);
    return r.result;
}

qint64 RunJournal::RecoverModes()
{
    qint64 modes = 0;
    for (const QByteArray &path : Journals()) {
        // Held while the modes go back: a run still writing the journal
        // holds it itself and is passed over.
        const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        RecordReader reader(path);
        Replay r(false, true);
        if (!reader.ok() || replay(reader, r, nullptr)) {
            ::close(fd);
            continue;
        }
        const qint64 left = r.depthLeft();
        r.finishModes();
        modes += r.result.modes;
        // The torn tail goes and the open folders are closed in the journal,
        // so a later start does not put back a mode the user set since.
        if (::ftruncate(fd, reader.good()) != 0 || ::lseek(fd, reader.good(), SEEK_SET) < 0) {
            ::close(fd);
            continue;
        }
        std::string leave(HeaderSize, '\0');
        frame(leave, LeaveRec);
        std::string record;
        for (qint64 i = 0; i < left; ++i)
            record += leave;
        if (::write(fd, record.data(), record.size()) == ssize_t(record.size()))
            ::fdatasync(fd);
        ::close(fd);
    }
    return modes;
}
