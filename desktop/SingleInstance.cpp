#include "desktop/SingleInstance.h"

#include "desktop/DesktopLog.h"
#include "platform/UniqueFd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char Magic[4] = {'S', 'W', 'I', '1'};
constexpr qsizetype HeaderSize = 8;
const QByteArray Ack = QByteArrayLiteral("OK");
const QString SocketName = QStringLiteral("stampwright.socket");

QString &socketPathOverride()
{
    static QString s;
    return s;
}

QString lockPathFor(const QString &socketPath) { return socketPath + QStringLiteral(".lock"); }

void appendLength(QByteArray &out, quint32 n)
{
    char be[4];
    qToBigEndian(n, be);
    out.append(be, 4);
}

quint32 lengthAt(QByteArrayView in, qsizetype pos) { return qFromBigEndian<quint32>(in.data() + pos); }

// The paths of a payload, or nothing when it is not a well-formed list of absolute names.
std::optional<QStringList> decodePayload(QByteArrayView payload)
{
    QStringList paths;
    qsizetype pos = 0;
    while (pos < payload.size()) {
        if (payload.size() - pos < 4)
            return std::nullopt;
        const quint32 len = lengthAt(payload, pos);
        pos += 4;
        if (len == 0 || len > quint64(payload.size() - pos))
            return std::nullopt;
        const QByteArrayView name = payload.sliced(pos, len);
        pos += len;
        if (!name.startsWith('/') || name.contains('\0'))
            return std::nullopt;
        // A launch sends names as the file-name encoding gives them; bytes
        // that do not decode back to themselves (not valid UTF-8) would come
        // out as another name, which may be some other item.
        const QString path = QFile::decodeName(name.toByteArray());
        if (QFile::encodeName(path) != name)
            return std::nullopt;
        paths.append(path);
    }
    return paths;
}

bool isPrivateFolder(const QByteArray &path, bool tighten)
{
    // Opened without following links, then looked at and tightened through the
    // open folder: a link planted in a shared folder must not lead our socket
    // somewhere else, and the folder checked is the one changed, even if the
    // name is swapped for another in between.
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    return tighten && ::fchmod(fd.get(), 0700) == 0;
}

// Whether some process holds the lock of the running instance.
bool lockHeldByOther(const QString &socketPath)
{
    const QByteArray lockPath = QFile::encodeName(lockPathFor(socketPath));
    const UniqueFd fd(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    // flock belongs to the open file, so this also sees a lock taken in this process.
    return ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// The address of the socket file at `path`; false when the name does not fit.
bool socketAddress(const QByteArray &path, sockaddr_un &addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path || path.contains('\0'))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until `fd` is ready for `events` (or hung up) before the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd p {fd, events, 0};
        const qint64 left = deadline.remainingTime();
        const int r = ::poll(&p, 1, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// A socket listening at `path` whose file only its owner may use. It is made
// in a new private folder beside `path`, narrowed there and then moved into
// place (over a socket a crashed instance left), so no one can reach it
// while its permissions are still those of the umask.
UniqueFd listenAt(const QByteArray &path, int backlog)
{
    QByteArray scratch = path.left(path.lastIndexOf('/') + 1) + ".XXXXXX";
    if (::mkdtemp(scratch.data()) == nullptr)
        return {};
    const QByteArray temporary = scratch + "/s";
    // Launches reach it by its final name, which must fit an address too.
    sockaddr_un addr;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const bool ok = fd && socketAddress(path, addr) && socketAddress(temporary, addr)
        && ::bind(fd.get(), reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0
        && ::chmod(temporary.constData(), 0600) == 0 && ::listen(fd.get(), backlog) == 0
        && ::rename(temporary.constData(), path.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        fd.reset();
    }
    ::rmdir(scratch.constData());
    return fd;
}

enum class SendResult { Sent, NoneRunning, Failed };

SendResult trySend(const QString &socketPath, const QByteArray &message, const QDeadlineTimer &deadline)
{
    sockaddr_un addr;
    if (!socketAddress(QFile::encodeName(socketPath), addr))
        return SendResult::Failed;
    UniqueFd fd;
    for (;;) {
        fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd)
            return SendResult::Failed;
        if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
            break;
        const int error = errno;
        fd.reset();
        // EAGAIN: the instance is there, with its queue of launches full.
        // Otherwise nobody listens: either no instance runs, or one has
        // taken the lock and is about to listen.
        if (error != EAGAIN && error != EINTR && !lockHeldByOther(socketPath))
            return SendResult::NoneRunning;
        if (deadline.hasExpired())
            return SendResult::Failed;
        QThread::msleep(20);
    }
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd.get(), message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n == 0 || (errno != EINTR && !(errno == EAGAIN && waitFor(fd.get(), POLLOUT, deadline))))
            return SendResult::Failed;
    }
    char answer[2];
    for (size_t got = 0; got < sizeof answer;) {
        const ssize_t n = ::recv(fd.get(), answer + got, sizeof answer - got, 0);
        if (n > 0)
            got += size_t(n);
        // Closed without an answer: the instance dropped the message.
        else if (n == 0 || (errno != EINTR && !(errno == EAGAIN && waitFor(fd.get(), POLLIN, deadline))))
            return SendResult::Failed;
    }
    return QByteArrayView(answer, sizeof answer) == Ack ? SendResult::Sent : SendResult::Failed;
}

} // namespace

// A later launch's connection while its message comes in. The notifier goes
// before the descriptor it watches.
class SingleInstance::Peer : public QObject
{
public:
    Peer(UniqueFd socket, QObject *parent)
        : QObject(parent)
        , fd(std::move(socket))
        , notifier(fd.get(), QSocketNotifier::Read, this)
    {
    }

    UniqueFd fd;
    QSocketNotifier notifier;
    QByteArray buffer;
};

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    if (m_serverFd) {
        delete std::exchange(m_serverNotifier, nullptr);
        m_serverFd.reset();
        // Still holding the lock, the socket file is ours to take away.
        ::unlink(QFile::encodeName(m_serverPath).constData());
    }
    releaseLock();
}

bool SingleInstance::Listen() { return listenOnce() == Claim::Listening; }

SingleInstance::Claim SingleInstance::listenOnce()
{
    if (m_serverFd)
        return Claim::Listening;
    const QString path = SocketPath();
    if (path.isEmpty())
        return Claim::Broken;
    // The lock decides which launch runs; the kernel drops it when the process
    // ends, however it ends, so a crash never leaves a stale claim. Not passed
    // on to programs we start, which may outlive us.
    const QByteArray lockPath = QFile::encodeName(lockPathFor(path));
    m_lockFd.reset(::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!m_lockFd)
        return Claim::Broken;
    if (::flock(m_lockFd.get(), LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        releaseLock();
        return busy ? Claim::Busy : Claim::Broken;
    }
    // We hold the lock, so a socket found here was left by an instance that
    // ended without cleaning up: the new one takes its place.
    UniqueFd fd = listenAt(QFile::encodeName(path), MaxPeers);
    if (!fd) {
        releaseLock();
        return Claim::Broken;
    }
    m_serverFd = std::move(fd);
    m_serverPath = path;
    m_serverNotifier = new QSocketNotifier(m_serverFd.get(), QSocketNotifier::Read, this);
    connect(m_serverNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    return Claim::Listening;
}

bool SingleInstance::IsListening() const { return bool(m_serverFd); }

SingleInstance::Start SingleInstance::ListenOrHandOver(const QStringList &absPaths, int timeoutMs)
{
    const QByteArray message = EncodeMessage(absPaths);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (listenOnce()) {
        case Claim::Listening:
            qCDebug(lcDesktop) << "listening for later launches on" << SocketPath();
            return Start::Listening;
        case Claim::Broken:
            qCDebug(lcDesktop) << "no single-instance socket; running alone";
            return Start::Alone;
        case Claim::Busy:
            break;
        }
        const QString path = SocketPath();
        if (path.isEmpty() || message.isEmpty())
            return Start::Alone;
        switch (trySend(path, message, deadline)) {
        case SendResult::Sent:
            qCDebug(lcDesktop) << "handed" << absPaths.size() << "files to the running instance";
            return Start::HandedOver;
        case SendResult::Failed:
            qCDebug(lcDesktop) << "the running instance did not take the hand-over; running alone";
            return Start::Alone;
        case SendResult::NoneRunning:
            // The one that ran has just ended, or we met its check of the
            // lock: try to take its place.
            break;
        }
        if (deadline.hasExpired()) {
            qCDebug(lcDesktop) << "no instance to hand over to in time; running alone";
            return Start::Alone;
        }
        QThread::msleep(20);
    }
}

bool SingleInstance::SendToRunning(const QStringList &absPaths, int timeoutMs)
{
    const QString path = SocketPath();
    const QByteArray message = EncodeMessage(absPaths);
    if (path.isEmpty() || message.isEmpty())
        return false;
    return trySend(path, message, QDeadlineTimer(timeoutMs)) == SendResult::Sent;
}

QStringList SingleInstance::AbsolutePaths(const QStringList &args)
{
    QStringList paths;
    for (const QString &arg : args) {
        if (!arg.isEmpty())
            paths.append(QFileInfo(arg).absoluteFilePath());
    }
    return paths;
}

QByteArray SingleInstance::EncodeMessage(const QStringList &absPaths)
{
    QByteArray payload;
    for (const QString &path : absPaths) {
        const QByteArray name = QFile::encodeName(path);
        if (!name.startsWith('/') || name.contains('\0'))
            return QByteArray();
        appendLength(payload, quint32(name.size()));
        payload.append(name);
        if (payload.size() > MaxMessageBytes)
            return QByteArray();
    }
    QByteArray message(Magic, sizeof Magic);
    appendLength(message, quint32(payload.size()));
    message.append(payload);
    return message;
}

QString SingleInstance::SocketPath()
{
    if (!socketPathOverride().isEmpty())
        return socketPathOverride();
    const QString folder = SocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"));
    if (folder.isEmpty())
        return QString();
    return folder + u'/' + SocketName;
}

void SingleInstance::SetSocketPath(const QString &path) { socketPathOverride() = path; }

QString SingleInstance::SocketFolder(const QString &runtimeDir, const QString &tmpBase)
{
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir)
        && isPrivateFolder(QFile::encodeName(runtimeDir), false))
        return QDir::cleanPath(runtimeDir);
    if (tmpBase.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(tmpBase) + QStringLiteral("/stampwright-") + QString::number(::geteuid());
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(encoded, true) ? folder : QString();
}

bool SingleInstance::PeerIsSameUser(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

void SingleInstance::acceptPeers()
{
    for (;;) {
        UniqueFd fd(::accept4(m_serverFd.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors, say: a moment's rest, not a busy loop
                // on a connection that stays pending.
                m_serverNotifier->setEnabled(false);
                QTimer::singleShot(100, this, [this] {
                    if (m_serverNotifier)
                        m_serverNotifier->setEnabled(true);
                });
            }
            return;
        }
        // Refused before anything of it is read (the descriptor closes here).
        if (!PeerIsSameUser(fd.get())) {
            qCDebug(lcDesktop) << "refused a hand-over from another user";
            continue;
        }
        if (m_peers >= MaxPeers) {
            qCDebug(lcDesktop) << "too many launches at once; one dropped";
            continue;
        }
        ++m_peers;
        auto *peer = new Peer(std::move(fd), this);
        connect(peer, &QObject::destroyed, this, [this] { --m_peers; });
        connect(&peer->notifier, &QSocketNotifier::activated, this, [this, peer] { readPeer(peer); });
        // A peer that stalls is dropped, so it cannot hold the window up.
        QTimer::singleShot(PeerTimeoutMs, peer, [this, peer] { dropPeer(peer); });
        readPeer(peer);
    }
}

void SingleInstance::dropPeer(Peer *peer)
{
    // Closed at once, so the launch at the other end learns it now.
    peer->notifier.setEnabled(false);
    peer->fd.reset();
    peer->deleteLater();
}

void SingleInstance::readPeer(Peer *peer)
{
    if (!peer->fd)
        return;
    // Read no more than the message still needs, so that whatever follows it
    // stays in the socket and shows up below.
    Decoded message = DecodeMessage(peer->buffer);
    while (message.status == Decoded::Status::Partial) {
        char chunk[16 * 1024];
        const ssize_t n = ::recv(peer->fd.get(), chunk, size_t(std::min<qsizetype>(message.missing, sizeof chunk)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest comes with a later notification
        if (n <= 0) {
            qCDebug(lcDesktop) << "a launch went away before its message was whole";
            return dropPeer(peer);
        }
        peer->buffer.append(chunk, n);
        message = DecodeMessage(peer->buffer);
    }
    // One message per connection: anything after it is not ours to read.
    char extra;
    if (message.status == Decoded::Status::Invalid
        || ::recv(peer->fd.get(), &extra, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
        qCDebug(lcDesktop) << "dropped a malformed hand-over";
        return dropPeer(peer);
    }
    // Two bytes into a connection nothing was written to yet: the socket's
    // buffer takes them whole.
    (void)::send(peer->fd.get(), Ack.constData(), size_t(Ack.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    dropPeer(peer);
    qCDebug(lcDesktop) << "a later launch handed over" << message.paths.size() << "files";
    // Delivered from the event loop, so a receiver that opens a window does not
    // run inside this socket's handler.
    QMetaObject::invokeMethod(
        this, [this, list = std::move(message.paths)] { Q_EMIT MessageReceived(list); }, Qt::QueuedConnection);
}

SingleInstance::Decoded SingleInstance::DecodeMessage(QByteArrayView bytes)
{
    Decoded result;
    result.status = Decoded::Status::Invalid;
    const QByteArrayView magic(Magic, sizeof Magic);
    const qsizetype head = qMin(bytes.size(), magic.size());
    if (bytes.first(head) != magic.first(head))
        return result;
    if (bytes.size() < HeaderSize) {
        result.status = Decoded::Status::Partial;
        result.missing = HeaderSize - bytes.size();
        return result;
    }
    const quint32 length = lengthAt(bytes, 4);
    if (length > MaxMessageBytes)
        return result;
    const qsizetype total = HeaderSize + qsizetype(length);
    if (bytes.size() < total) {
        result.status = Decoded::Status::Partial;
        result.missing = total - bytes.size();
        return result;
    }
    if (bytes.size() > total)
        return result;
    std::optional<QStringList> paths = decodePayload(bytes.sliced(HeaderSize));
    if (!paths)
        return result;
    result.status = Decoded::Status::Complete;
    result.paths = std::move(*paths);
    return result;
}

void SingleInstance::releaseLock()
{
    m_lockFd.reset();
}
