#include "dates/reader/ReaderProcess.h"

#include "dates/ReaderProtocol.h"
#include "platform/ParallelRequests.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Dates {

namespace {

namespace Protocol = ReaderProtocol;

// What a library may allocate for one file. The file itself is mapped and
// does not count (RLIMIT_DATA counts private writable memory only).
constexpr rlim_t DataLimit = rlim_t(1) << 30;

// Files up to this size are read into memory rather than mapped.
constexpr std::size_t SmallFile = 64 * 1024;

enum Exit { SocketClosed = 0, SocketFailed = 1, Malformed = 2 };

void confine()
{
    // Killed with the program that started it, however that one ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // No setuid program or file capability gains anything from here on.
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    // A crash on a hostile file leaves no core dump (it would hold the
    // file's bytes), neither as a file nor through a core handler. (Under
    // the sanitizers the leak checker must be able to stop the process's
    // threads, which a process that cannot be dumped forbids.)
    if (!Protocol::UnderSanitizer)
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    rlimit data;
    if (!Protocol::UnderSanitizer && ::getrlimit(RLIMIT_DATA, &data) == 0) {
        data.rlim_cur = data.rlim_max = std::min(data.rlim_max, DataLimit);
        ::setrlimit(RLIMIT_DATA, &data);
    }
    // Nothing here is read by path; the current folder is not held busy.
    [[maybe_unused]] const int moved = ::chdir("/");
    // Whatever the starter left open besides the standard descriptors and
    // the socket is not ours to hold.
    ::close_range(Protocol::SocketFd + 1, ~0U, 0);
    ::fcntl(Protocol::SocketFd, F_SETFD, FD_CLOEXEC);
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Answer readBytes(ContentReader read, const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    // The format libraries may throw; their exceptions end here, as an
    // answer, not as the end of the process.
    try {
        return read(data, size, zone);
    } catch (const std::exception &e) {
        return Answer::Failure(QStringLiteral("the file could not be read: ") + QString::fromUtf8(e.what()), EIO);
    } catch (...) {
        return Answer::Failure(QStringLiteral("the file could not be read"), EIO);
    }
}

// What is learnt of a file before its contents are parsed: its status and,
// for a small file, its bytes. Fetching is what waits on the volume; on a
// slow one the files of a message are fetched many at a time.
struct Fetched {
    int error = 0;  // of fstat or of reading, else 0
    struct stat st {};
    bool small = false;
    std::size_t got = 0;
    std::vector<unsigned char> bytes;
};

// Whether `st` is the regular file `request` names: something else put in
// the listed item's place (a FIFO, a device, another file) is not read.
bool isAsked(const struct stat &st, const Protocol::Request &request)
{
    return S_ISREG(st.st_mode) && std::uint64_t(st.st_dev) == request.device
        && std::uint64_t(st.st_ino) == request.inode;
}

void fetch(int fd, const Protocol::Request &request, Fetched &f)
{
    f.error = 0;
    f.small = false;
    f.got = 0;
    if (::fstat(fd, &f.st) != 0) {
        f.error = errno;
        return;
    }
    if (!isAsked(f.st, request) || f.st.st_size <= 0 || std::size_t(f.st.st_size) > SmallFile)
        return;
    // A small file is read whole: cheaper than mapping it and faulting its
    // pages in.
    const std::size_t size = std::size_t(f.st.st_size);
    f.small = true;
    f.bytes.resize(SmallFile);
    while (f.got < size) {
        const ssize_t n = ::pread(fd, f.bytes.data() + f.got, size - f.got, off_t(f.got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            f.error = errno;
            return;
        }
        if (n == 0)
            break; // shortened meanwhile: what there is
        f.got += std::size_t(n);
    }
}

// Reads the file `fd`, fetched as `f`, when it is the regular file `request`
// names.
Answer readFile(ContentReader read, int fd, const Fetched &f, const Protocol::Request &request, const QTimeZone &zone)
{
    if (f.error != 0)
        return Answer::Failure(errorText(f.error), f.error);
    if (!isAsked(f.st, request))
        return Protocol::ChangedItem();
    if (f.small)
        return readBytes(read, f.bytes.data(), f.got, zone);
    // An empty file cannot be mapped; its readers get no bytes.
    if (f.st.st_size == 0) {
        static const unsigned char nothing[1] = {};
        return readBytes(read, nothing, 0, zone);
    }
    const std::size_t size = std::size_t(f.st.st_size);
    void *map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
        const int error = errno;
        return Answer::Failure(errorText(error), error);
    }
    Answer answer = readBytes(read, static_cast<const unsigned char *>(map), size, zone);
    ::munmap(map, size);
    return answer;
}

// Whether the files of `device` are on a slow volume, asked of its first
// file once.
bool slowDevice(std::uint64_t device, int fd)
{
    static std::unordered_map<std::uint64_t, bool> known;
    const auto [it, added] = known.try_emplace(device, false);
    if (added)
        it->second = ParallelRequests::SlowVolume(fd);
    return it->second;
}

} // namespace

int RunReaderProcess(ContentReader read)
{
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (::getsockopt(Protocol::SocketFd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_SEQPACKET) {
        std::fputs("stampwright-dates: reads the dates files record for Stampwright, which starts it;"
                   " it is not run by itself\n",
                   stderr);
        return Malformed;
    }
    confine();

    QByteArray zoneName;
    std::optional<QTimeZone> zone = Protocol::ZoneNamed(zoneName);
    for (;;) {
        Protocol::Request requests[Protocol::MostInMessage];
        // Room for one byte more than the most a message may carry, so that a
        // longer one is seen as such rather than cut to fit.
        alignas(Protocol::Request) unsigned char buffer[sizeof requests + 1];
        iovec part{buffer, sizeof buffer};
        // Room for more descriptors than a message carries, so that extra
        // ones are seen (and closed) rather than dropped unseen.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * (Protocol::MostInMessage + 4))];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t n;
        do
            n = ::recvmsg(Protocol::SocketFd, &message, MSG_CMSG_CLOEXEC);
        while (n < 0 && errno == EINTR);
        if (n == 0)
            return SocketClosed;
        if (n < 0)
            return SocketFailed;

        std::vector<UniqueFd> files;
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                files.emplace_back(fd);
            }
        }
        const std::size_t count = std::size_t(n) / sizeof(Protocol::Request);
        if (std::size_t(n) % sizeof(Protocol::Request) != 0 || count == 0 || count > Protocol::MostInMessage
            || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || files.size() != count)
            return Malformed;
        std::memcpy(requests, buffer, std::size_t(n));
        // The whole message is checked before any file in it is read.
        std::optional<QByteArray> names[Protocol::MostInMessage];
        for (std::size_t i = 0; i < count; ++i) {
            names[i] = Protocol::RequestZone(requests[i]);
            if (!names[i])
                return Malformed;
        }

        // On a slow volume the message's files are fetched many at a time
        // (each thread touching its own file and slot), then read in turn.
        static Fetched fetched[Protocol::MostInMessage];
        const bool ahead = count > 1 && slowDevice(requests[0].device, files[0].get());
        if (ahead)
            ParallelRequests::Run(count, [&](std::size_t i) { fetch(files[i].get(), requests[i], fetched[i]); }, [] { return false; });
        for (std::size_t i = 0; i < count; ++i) {
            if (*names[i] != zoneName) {
                zoneName = *names[i];
                zone = Protocol::ZoneNamed(zoneName);
            }
            Fetched &f = fetched[ahead ? i : 0];
            if (!ahead)
                fetch(files[i].get(), requests[i], f);
            const Answer answer = zone ? readFile(read, files[i].get(), f, requests[i], *zone)
                                       : Answer::Failure(QStringLiteral("unknown time zone: ") + QString::fromLatin1(zoneName), EINVAL);
            files[i].reset();
            const Protocol::Reply reply = Protocol::MakeReply(requests[i].id, answer);
            ssize_t sent;
            do
                sent = ::send(Protocol::SocketFd, &reply, sizeof reply, MSG_NOSIGNAL);
            while (sent < 0 && errno == EINTR);
            if (sent != ssize_t(sizeof reply))
                return SocketFailed;
        }
    }
}

} // namespace Dates
