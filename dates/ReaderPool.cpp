#include "dates/ReaderPool.h"

#include "dates/ExifDates.h"
#include "dates/ReaderProtocol.h"
#include "platform/ParallelRequests.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unordered_map>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Dates {

namespace {

using Clock = std::chrono::steady_clock;
namespace Protocol = ReaderProtocol;

QString &programOverride()
{
    static QString s;
    return s;
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString stoppedReason(int status)
{
    QString how;
    if (WIFSIGNALED(status)) {
        const char *name = sigabbrev_np(WTERMSIG(status));
        how = name ? QStringLiteral("SIG") + QLatin1String(name) : QStringLiteral("signal %1").arg(WTERMSIG(status));
    } else if (WIFEXITED(status)) {
        how = QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    } else {
        how = QStringLiteral("wait status %1").arg(status);
    }
    return QStringLiteral("the file's reader stopped: ") + how;
}

// "UTC+05:30", "UTC-03:00:30": what QTimeZone calls a fixed offset from UTC.
bool isOffsetId(const QByteArray &id)
{
    static const QRegularExpression offset(QStringLiteral("^UTC[+-]\\d\\d:\\d\\d(:\\d\\d)?$"));
    return offset.match(QLatin1String(id)).hasMatch();
}

struct Started {
    pid_t pid = -1;
    UniqueFd socket;
    int error = 0;
};

// Starts `program` with one end of a new socket pair on the reader's socket
// descriptor, /dev/null on the standard descriptors and nothing else open;
// default signal handling, an empty signal mask, and a process group of its
// own, so a Ctrl+C meant for the caller (which may finish the item in hand)
// does not kill the reader under it. The environment holds only the zone the
// caller runs in (TZ), so "the machine's zone" means the same on both sides.
Started startReader(const QString &program)
{
    Started started;
    if (program.isEmpty()) {
        started.error = ENOENT;
        return started;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        started.error = errno;
        return started;
    }
    UniqueFd ours(pair[0]);
    UniqueFd theirs(pair[1]);
    // dup2() onto itself would leave the descriptor close-on-exec.
    if (theirs.get() == Protocol::SocketFd) {
        theirs.reset(::fcntl(theirs.get(), F_DUPFD_CLOEXEC, Protocol::SocketFd + 1));
        if (!theirs) {
            started.error = errno;
            return started;
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_adddup2(&actions, theirs.get(), Protocol::SocketFd);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A format library's complaints about a damaged file are not the
    // caller's output; the answer says what went wrong. Built with the
    // sanitizers, their reports stay visible.
    if (!Protocol::UnderSanitizer)
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, Protocol::SocketFd + 1);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> settings;
    const char *keep[] = {"TZ", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};
    for (std::size_t i = 0; i < (Protocol::UnderSanitizer ? std::size(keep) : 1); ++i) {
        if (const char *value = std::getenv(keep[i]))
            settings.push_back(std::string(keep[i]) + '=' + value);
    }
    std::vector<char *> environment;
    for (std::string &s : settings)
        environment.push_back(s.data());
    environment.push_back(nullptr);
    char name[] = "stampwright-dates";
    char *arguments[] = {name, nullptr};

    const QByteArray path = QFile::encodeName(program);
    const int rc = ::posix_spawn(&started.pid, path.constData(), &actions, &attributes, arguments, environment.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        started.pid = -1;
        started.error = rc;
        return started;
    }
    started.socket = std::move(ours);
    return started;
}

// Sends `count` requests in one message, their files beside them in the same
// order; 0 or the errno.
int sendGroup(int socket, const Protocol::Request *requests, const int *files, std::size_t count)
{
    iovec part{const_cast<Protocol::Request *>(requests), sizeof(Protocol::Request) * count};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * Protocol::MostInMessage)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * count);
    std::memcpy(CMSG_DATA(header), files, sizeof(int) * count);
    ssize_t sent;
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    if (sent < 0)
        return errno;
    return sent == ssize_t(part.iov_len) ? 0 : EIO;
}

int retryOpen(int dirfd, const char *name, int flags)
{
    int fd;
    do
        fd = ::openat(dirfd, name, flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens the item `name`, or says why not. Whether it is still the regular
// file the caller listed, the reader checks on the open file before it reads
// a byte (the request names the file's device and inode).
UniqueFd openItem(int dirfd, const char *name, Answer *failure)
{
    // O_NOFOLLOW: a link put in the item's place is never followed.
    // O_NONBLOCK: should the item have become a FIFO or a device since it
    // was listed, the open returns at once instead of waiting for a writer.
    // O_NOATIME: on Linux the access time plays the creation date, and
    // reading must not move it. Only the file's owner (or CAP_FOWNER) may
    // ask for that; anyone else gets EPERM and reads as usual.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = retryOpen(dirfd, name, flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = retryOpen(dirfd, name, flags);
    if (fd < 0) {
        const int error = errno;
        // The caller saw a regular file: a link in its place now.
        *failure = error == ELOOP ? Protocol::ChangedItem() : Answer::Failure(errorText(error), error);
        return UniqueFd();
    }
    return UniqueFd(fd);
}

} // namespace

QString ReaderProgram()
{
    if (!programOverride().isEmpty())
        return programOverride();
    // The running program as the kernel knows it: never argv[0], never the
    // current folder.
    const QString running = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (running.isEmpty())
        return QString();
    const QDir folder = QFileInfo(running).dir();
    const QString buildTree = QFileInfo(QStringLiteral(STAMPWRIGHT_BUILD_TREE)).canonicalFilePath();
    if (!buildTree.isEmpty() && QFileInfo(folder.filePath(QStringLiteral(".."))).canonicalFilePath() == buildTree)
        return QDir(QStringLiteral(STAMPWRIGHT_BUILD_PROGRAMS)).filePath(QStringLiteral("stampwright-dates"));
    return QDir::cleanPath(folder.filePath(QStringLiteral(STAMPWRIGHT_INSTALLED_READER)));
}

void SetReaderProgram(const QString &path) { programOverride() = path; }

struct ReaderPool::Impl {
    struct Request {
        std::uint64_t id;
        UniqueFd file;
        Protocol::Request request;
    };
    struct Process {
        pid_t pid = -1;
        UniqueFd socket;
        // Handed over and not answered yet, in the order handed over; the
        // reader reads them in that order. The files stay open here until
        // answered, so those behind a reader that dies go to another one.
        std::deque<Request> inFlight;
        // When the first of them runs out of time.
        Clock::time_point deadline;
    };

    // Requests handed to one reader at once: it goes from one file to the
    // next without waiting for the caller, and the caller collects several
    // answers for one wake-up.
    static constexpr std::size_t Depth = 32;

    std::vector<Process> processes;
    std::deque<Request> queue;
    std::vector<std::pair<std::uint64_t, Answer>> done;
    std::chrono::milliseconds limit{10'000};
    QByteArray zone;
    std::uint64_t nextId = 1;
    // Which devices are slow volumes, as far as seen.
    std::unordered_map<dev_t, bool> slowDevices;
    // The zone as a reader takes `zone`, for the quick path; and its buffer.
    std::optional<QTimeZone> quickZone = QTimeZone::systemTimeZone();
    std::vector<unsigned char> prefix;

    std::size_t capacity() const { return processes.size() * Depth; }
    std::size_t outstanding() const
    {
        std::size_t n = queue.size() + done.size();
        for (const Process &p : processes)
            n += p.inFlight.size();
        return n;
    }
    bool pending(std::uint64_t id) const
    {
        const auto is = [id](const Request &r) { return r.id == id; };
        return std::any_of(queue.begin(), queue.end(), is)
            || std::any_of(processes.begin(), processes.end(),
                           [&](const Process &p) { return std::any_of(p.inFlight.begin(), p.inFlight.end(), is); });
    }
    void finish(std::uint64_t id, Answer answer) { done.emplace_back(id, std::move(answer)); }
    // Whether `device` is a slow volume, asked of `fd` (on it) the first time.
    bool slowVolume(dev_t device, int fd)
    {
        const auto [known, added] = slowDevices.try_emplace(device, false);
        if (added)
            known->second = ParallelRequests::SlowVolume(fd);
        return known->second;
    }
    Ticket answered(Answer answer)
    {
        const std::uint64_t id = nextId++;
        finish(id, std::move(answer));
        return Ticket{id};
    }
    // The answer for a plain JPEG (ExifDates.h: QuickJpegDate) from its first
    // bytes, read here: handing such a file to a reader costs more than
    // reading it, and the walks need no format library. Only the regular
    // file the caller listed, and only where reading it is no round trip;
    // anything else is for a reader.
    std::optional<Answer> quick(int fd, const struct stat &listed)
    {
        constexpr std::size_t Prefix = 64 * 1024;
        if (!quickZone || listed.st_size < 4)
            return std::nullopt;
        if (slowVolume(listed.st_dev, fd))
            return std::nullopt;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != listed.st_dev || st.st_ino != listed.st_ino)
            return std::nullopt;
        prefix.resize(Prefix);
        const std::size_t want = std::min(Prefix, std::size_t(std::max<off_t>(st.st_size, 0)));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd, prefix.data() + got, want - got, off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        // A read that failed or fell short is the reader's to report.
        if (got != want)
            return std::nullopt;
        return QuickJpegDate(prefix.data(), got, *quickZone);
    }
    // A new request for the item of status `st`: `file` opened, else the
    // open's `failure` (a regular file) or no date (anything else).
    Ticket add(const struct stat &st, UniqueFd file, Answer failure)
    {
        const std::uint64_t id = nextId++;
        if (!S_ISREG(st.st_mode))
            finish(id, Answer::None(QStringLiteral("not a regular file")));
        else if (!file)
            finish(id, std::move(failure));
        else
            // SetZone() checked the zone's name fits.
            queue.push_back({id, std::move(file),
                             *Protocol::MakeRequest(id, zone, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino))});
        return Ticket{id};
    }

    // Kills the process and reaps it; its wait status.
    static int stop(Process &p)
    {
        int status = 0;
        if (p.pid > 0) {
            // A reader whose socket closed is already on its way out: its
            // exit status is settled and SIGKILL does not change it.
            ::kill(p.pid, SIGKILL);
            while (::waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        p.pid = -1;
        p.socket.reset();
        return status;
    }

    // Ends `p`: the file it was reading fails with `reason`; the ones handed
    // to it after that one were never looked at and go to another reader,
    // ahead of the rest.
    void fail(Process &p, QString reason, int error)
    {
        stop(p);
        if (p.inFlight.empty())
            return;
        finish(p.inFlight.front().id, Answer::Failure(std::move(reason), error));
        p.inFlight.pop_front();
        while (!p.inFlight.empty()) {
            queue.push_front(std::move(p.inFlight.back()));
            p.inFlight.pop_back();
        }
    }

    // Hands the first `count` queued requests to `p` in one message,
    // starting `p` when it is not running. A reader that went away with
    // nothing in hand never saw them: another one is started.
    void hand(Process &p, std::size_t count)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (p.pid < 0) {
                const QString program = ReaderProgram();
                Started started = startReader(program);
                if (started.error != 0) {
                    // Every queued one would meet the same.
                    const Answer failure = Answer::Failure(QStringLiteral("the file's reader could not be started: %1: %2")
                                                               .arg(program, errorText(started.error)),
                                                           started.error);
                    for (std::size_t i = 0; i < count; ++i) {
                        finish(queue.front().id, failure);
                        queue.pop_front();
                    }
                    return;
                }
                p.pid = started.pid;
                p.socket = std::move(started.socket);
            }
            Protocol::Request requests[Protocol::MostInMessage];
            int files[Protocol::MostInMessage];
            for (std::size_t i = 0; i < count; ++i) {
                requests[i] = queue[i].request;
                files[i] = queue[i].file.get();
            }
            if (sendGroup(p.socket.get(), requests, files, count) == 0) {
                if (p.inFlight.empty())
                    p.deadline = Clock::now() + limit;
                for (std::size_t i = 0; i < count; ++i) {
                    p.inFlight.push_back(std::move(queue.front()));
                    queue.pop_front();
                }
                return;
            }
            if (!p.inFlight.empty()) {
                // Gone while reading: what it answered counts, the file in
                // hand fails, and these wait for the next reader.
                receive(p, POLLIN | POLLHUP);
                return;
            }
            const int status = stop(p);
            if (attempt == 1) {
                // Never taken by a reader that was just started: the first
                // fails, so that each round settles one.
                finish(queue.front().id, Answer::Failure(stoppedReason(status), EIO));
                queue.pop_front();
            }
        }
    }

    // The reader for the next requests: one with nothing in hand, else one
    // not started yet, else the running one with the least in hand.
    Process *next()
    {
        Process *best = nullptr;
        const auto rank = [](const Process &p) {
            return p.pid > 0 && p.inFlight.empty() ? std::size_t(0) : p.pid < 0 ? std::size_t(1) : 1 + p.inFlight.size();
        };
        for (Process &p : processes) {
            if (p.inFlight.size() < Depth && (!best || rank(p) < rank(*best)))
                best = &p;
        }
        return best;
    }

    // Hands queued requests to readers. A reader with files in hand gets
    // only a whole message's worth, unless `all` (the caller is about to
    // wait): so a burst of requests wakes a reader once.
    void dispatch(bool all = true)
    {
        while (!queue.empty()) {
            Process *p = next();
            if (!p)
                return;
            const std::size_t count = std::min({queue.size(), Protocol::MostInMessage, Depth - p->inFlight.size()});
            if (!all && !p->inFlight.empty() && count < Protocol::MostInMessage)
                return;
            hand(*p, count);
        }
    }

    // Collects what `p` has answered; a reader that went away or answered
    // out of turn is ended.
    void receive(Process &p, short events)
    {
        if (events & POLLIN) {
            // Several answers for one call: room for one byte more than an
            // answer, so that a longer message is seen as such.
            constexpr unsigned Most = 32;
            struct Slot {
                alignas(Protocol::Reply) unsigned char bytes[sizeof(Protocol::Reply) + 1];
            };
            static thread_local Slot slots[Most];
            for (;;) {
                mmsghdr headers[Most] = {};
                iovec parts[Most];
                for (unsigned i = 0; i < Most; ++i) {
                    parts[i] = {slots[i].bytes, sizeof slots[i].bytes};
                    headers[i].msg_hdr.msg_iov = &parts[i];
                    headers[i].msg_hdr.msg_iovlen = 1;
                }
                int got;
                do
                    got = ::recvmmsg(p.socket.get(), headers, Most, MSG_DONTWAIT, nullptr);
                while (got < 0 && errno == EINTR);
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    if (!(events & (POLLHUP | POLLERR | POLLNVAL)))
                        return;
                    break;
                }
                if (got <= 0)
                    break;
                const Clock::time_point now = Clock::now();
                for (int i = 0; i < got; ++i) {
                    // A message of length 0: the reader closed its end.
                    if (headers[i].msg_len == 0) {
                        fail(p, stoppedReason(stop(p)), EIO);
                        return;
                    }
                    std::optional<Answer> answer;
                    if (headers[i].msg_len == sizeof(Protocol::Reply) && !p.inFlight.empty()) {
                        Protocol::Reply reply;
                        std::memcpy(&reply, slots[i].bytes, sizeof reply);
                        answer = Protocol::ReadReply(reply, p.inFlight.front().id);
                    }
                    if (!answer) {
                        fail(p, QStringLiteral("the file's reader gave a malformed answer"), EIO);
                        return;
                    }
                    finish(p.inFlight.front().id, std::move(*answer));
                    p.inFlight.pop_front();
                    p.deadline = now + limit;
                }
                if (got < int(Most))
                    break;
            }
            if (!(events & (POLLHUP | POLLERR | POLLNVAL)))
                return;
        } else if (!(events & (POLLHUP | POLLERR | POLLNVAL))) {
            return;
        }
        fail(p, stoppedReason(stop(p)), EIO);
    }

    // Waits for one reader to answer, die or run out of time.
    void pump()
    {
        std::vector<pollfd> fds;
        std::vector<Process *> owners;
        Clock::time_point nearest = Clock::time_point::max();
        for (Process &p : processes) {
            if (!p.inFlight.empty()) {
                fds.push_back({p.socket.get(), POLLIN, 0});
                owners.push_back(&p);
                nearest = std::min(nearest, p.deadline);
            }
        }
        if (fds.empty()) {
            dispatch();
            return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
        const int timeout = int(std::clamp<decltype(left)>(left, 0, INT_MAX));
        // EINTR: nothing is lost; the caller waits again with what is left.
        if (::poll(fds.data(), fds.size(), timeout) > 0) {
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].revents != 0)
                    receive(*owners[i], fds[i].revents);
            }
        }
        const Clock::time_point now = Clock::now();
        for (Process &p : processes) {
            if (!p.inFlight.empty() && p.deadline <= now) {
                fail(p, QStringLiteral("reading the file took longer than %1 s").arg(QString::number(double(limit.count()) / 1000.0)),
                     ETIMEDOUT);
            }
        }
        dispatch();
    }

    void close()
    {
        for (Process &p : processes) {
            if (p.pid > 0)
                ::kill(p.pid, SIGKILL);
        }
        const Answer cancelled = Answer::Failure(QStringLiteral("reading the file was cancelled"), ECANCELED);
        for (Process &p : processes) {
            for (const Request &r : p.inFlight)
                finish(r.id, cancelled);
            p.inFlight.clear();
            stop(p);
        }
        for (const Request &r : queue)
            finish(r.id, cancelled);
        queue.clear();
    }
};

ReaderPool::ReaderPool(int processes)
    : d(std::make_unique<Impl>())
{
    processes = processes <= 0 ? std::clamp(int(std::thread::hardware_concurrency()), 2, 8) : std::min(processes, 64);
    d->processes.resize(std::size_t(processes));
}

ReaderPool::~ReaderPool() { Close(); }

bool ReaderPool::SetZone(const QTimeZone &zone)
{
    QByteArray name;
    if (zone.isValid()) {
        name = zone.id();
        // A fixed offset goes by one spelling whatever Qt calls it ("UTC+01"
        // for whole hours): "UTC+hh:mm", with ":ss" where it has seconds.
        if (name != "UTC" && !QTimeZone::isTimeZoneIdAvailable(name) && name.startsWith("UTC")) {
            const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
            if (zone.hasDaylightTime() || offset != zone.standardTimeOffset(QDateTime::currentDateTimeUtc()))
                return false;
            const int a = std::abs(offset);
            name = QStringLiteral("UTC%1%2:%3").arg(QLatin1Char(offset < 0 ? '-' : '+'))
                           .arg(a / 3600, 2, 10, QLatin1Char('0'))
                           .arg(a / 60 % 60, 2, 10, QLatin1Char('0'))
                           .toLatin1();
            if (a % 60 != 0)
                name += ':' + QByteArray::number(a % 60).rightJustified(2, '0');
        }
        // A zone the reader can make from its name: Qt's list leaves out
        // names the zone database has, such as Etc/UTC (a machine's zone).
        if (name != "UTC" && !isOffsetId(name) && !QTimeZone::isTimeZoneIdAvailable(name) && !QTimeZone(name).isValid())
            return false;
        if (std::size_t(name.size()) > Protocol::ZoneCapacity)
            return false;
    }
    d->zone = name;
    d->quickZone = Protocol::ZoneNamed(name);
    return true;
}

void ReaderPool::SetTimeLimit(std::chrono::milliseconds limit) { d->limit = std::max(limit, std::chrono::milliseconds(1)); }

std::chrono::milliseconds ReaderPool::TimeLimit() const { return d->limit; }

int ReaderPool::Processes() const { return int(d->processes.size()); }

int ReaderPool::Capacity() const { return int(d->capacity()); }

ReaderPool::Ticket ReaderPool::Ask(int dirfd, const char *name, const struct stat &st)
{
    if (d->outstanding() >= d->capacity())
        return Ticket{};
    // A FIFO, a device or a link is never opened: opening a FIFO waits for a
    // writer, a device may act on an open, a link leads elsewhere.
    Answer failure;
    UniqueFd file = S_ISREG(st.st_mode) ? openItem(dirfd, name, &failure) : UniqueFd();
    if (file) {
        if (std::optional<Answer> quick = d->quick(file.get(), st))
            return d->answered(std::move(*quick));
    }
    const Ticket ticket = d->add(st, std::move(file), std::move(failure));
    d->dispatch(false);
    return ticket;
}

std::vector<ReaderPool::Ticket> ReaderPool::AskMany(const std::vector<Item> &items)
{
    std::vector<Ticket> tickets;
    tickets.reserve(items.size());
    if (items.size() < 2 || !d->slowVolume(items.front().st.st_dev, items.front().dirfd)) {
        for (const Item &item : items)
            tickets.push_back(Ask(item.dirfd, item.name, item.st));
        return tickets;
    }
    // Opened many at a time, each open touching only its own slot; then
    // queued in order, as Ask() does one by one. Those past the room left
    // are refused as Ask() refuses them.
    const std::size_t room = d->capacity() > d->outstanding() ? d->capacity() - d->outstanding() : 0;
    const std::size_t count = std::min(room, items.size());
    std::vector<UniqueFd> files(count);
    std::vector<Answer> failures(count);
    ParallelRequests::Run(
        count,
        [&](std::size_t i) {
            if (S_ISREG(items[i].st.st_mode))
                files[i] = openItem(items[i].dirfd, items[i].name, &failures[i]);
        },
        [] { return false; });
    for (std::size_t i = 0; i < items.size(); ++i)
        tickets.push_back(i < count ? d->add(items[i].st, std::move(files[i]), std::move(failures[i])) : Ticket{});
    d->dispatch(false);
    return tickets;
}

Answer ReaderPool::Take(Ticket ticket)
{
    if (ticket.id == 0)
        return Answer::Failure(QStringLiteral("too many reads in flight"), EAGAIN);
    for (;;) {
        auto it = std::find_if(d->done.begin(), d->done.end(), [&](const auto &entry) { return entry.first == ticket.id; });
        if (it != d->done.end()) {
            Answer answer = std::move(it->second);
            d->done.erase(it);
            return answer;
        }
        if (!d->pending(ticket.id))
            return Answer::Failure(QStringLiteral("no read in flight for this ticket"), EINVAL);
        d->pump();
    }
}

Answer ReaderPool::Read(int dirfd, const char *name, const struct stat &st) { return Take(Ask(dirfd, name, st)); }

void ReaderPool::Close() { d->close(); }

} // namespace Dates
