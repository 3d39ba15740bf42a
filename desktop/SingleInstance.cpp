#include "desktop/SingleInstance.h"

#include "desktop/DesktopLog.h"
#include "platform/UniqueFd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

enum class SendResult { Sent, NoneRunning, Failed };

SendResult trySend(const QString &socketPath, const QByteArray &message, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        socket.abort();
        // Nobody listens: either no instance runs, or one has taken the lock
        // and is about to listen.
        if (!lockHeldByOther(socketPath))
            return SendResult::NoneRunning;
        if (deadline.hasExpired())
            return SendResult::Failed;
        QThread::msleep(20);
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return SendResult::Failed;
    }
    while (socket.bytesAvailable() < Ack.size()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return SendResult::Failed;
    }
    return socket.read(Ack.size()) == Ack ? SendResult::Sent : SendResult::Failed;
}

// Refuses a connection from another user before a socket object is made for it.
class GuardedServer : public QLocalServer
{
public:
    using QLocalServer::QLocalServer;

protected:
    void incomingConnection(quintptr socketDescriptor) override
    {
        if (!SingleInstance::PeerIsSameUser(qintptr(socketDescriptor))) {
            qCDebug(lcDesktop) << "refused a hand-over from another user";
            ::close(int(socketDescriptor));
            return;
        }
        QLocalServer::incomingConnection(socketDescriptor);
    }
};

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    releaseLock();
}

bool SingleInstance::Listen() { return listenOnce() == Claim::Listening; }

SingleInstance::Claim SingleInstance::listenOnce()
{
    if (m_server)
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
    // ended without cleaning up.
    QLocalServer::removeServer(path);
    auto *server = new GuardedServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MaxPeers);
    if (!server->listen(path)) {
        delete server;
        releaseLock();
        return Claim::Broken;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPeers);
    return Claim::Listening;
}

bool SingleInstance::IsListening() const { return m_server && m_server->isListening(); }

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
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        if (m_peers >= MaxPeers) {
            qCDebug(lcDesktop) << "too many launches at once; one dropped";
            peer->abort();
            peer->deleteLater();
            continue;
        }
        ++m_peers;
        connect(peer, &QObject::destroyed, this, [this] { --m_peers; });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // A peer that stalls is dropped, so it cannot hold the window up.
        QTimer::singleShot(PeerTimeoutMs, peer, [peer] {
            peer->abort();
            peer->deleteLater();
        });
        auto buffer = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, buffer] { readPeer(peer, *buffer); });
        if (peer->bytesAvailable() > 0)
            readPeer(peer, *buffer);
    }
}

void SingleInstance::readPeer(QLocalSocket *peer, QByteArray &buffer)
{
    const auto drop = [peer] {
        qCDebug(lcDesktop) << "dropped a malformed hand-over";
        peer->abort();
        peer->deleteLater();
    };
    // Read no more than the message still needs, so that whatever follows it
    // stays in the socket and shows up below.
    Decoded message = DecodeMessage(buffer);
    while (message.status == Decoded::Status::Partial) {
        const QByteArray more = peer->read(message.missing);
        if (more.isEmpty())
            return; // the rest comes with a later readyRead
        buffer.append(more);
        message = DecodeMessage(buffer);
    }
    // One message per connection: anything after it is not ours to read.
    if (message.status == Decoded::Status::Invalid || peer->bytesAvailable() > 0)
        return drop();
    buffer.clear();
    disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
    peer->write(Ack);
    peer->flush();
    peer->disconnectFromServer();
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
