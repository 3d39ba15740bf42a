#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QStringList>

#include "platform/UniqueFd.h"

class QSocketNotifier;

// One running instance per user. The first launch listens on a private local
// socket; a later launch hands its files (or a bare reopen, when it has none)
// to the running one and exits. Only the same user can reach the socket.
//
// Plain AF_UNIX stream sockets under the event loop's notifiers: a start
// that only has to listen loads no network library.
//
// Wire format, one message per connection: "SWI1", the payload length, then per
// path its length and its native file-name bytes (lengths are 32-bit, big-endian).
// The running instance answers "OK". Names travel byte for byte, line breaks included.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start { Listening, HandedOver, Alone };

    static constexpr int DefaultTimeoutMs = 5000;
    // A peer that has not delivered its message by then is dropped.
    static constexpr int PeerTimeoutMs = 3000;
    static constexpr qint64 MaxMessageBytes = 16 * 1024 * 1024;
    static constexpr int MaxPeers = 16;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance: takes the per-user lock, removes a socket
    // left by a crash and listens. False when another instance holds the lock or
    // there is no private place for the socket.
    bool Listen();
    bool IsListening() const;

    // Listens, or else hands the paths (empty: a bare reopen) to the instance
    // that runs; Alone when neither happened within the time.
    Start ListenOrHandOver(const QStringList &absPaths, int timeoutMs = DefaultTimeoutMs);

    // Hands absolute paths (empty: a bare reopen) to the running instance and
    // waits for its acknowledgement; false when none took them in time.
    static bool SendToRunning(const QStringList &absPaths, int timeoutMs = DefaultTimeoutMs);

    // File arguments made absolute against the current folder; empty ones are dropped.
    static QStringList AbsolutePaths(const QStringList &args);

    // The message a launch sends for these paths; empty when a path is not
    // absolute or the message would be too long.
    static QByteArray EncodeMessage(const QStringList &absPaths);

    // What the bytes a peer has sent so far make of its message.
    struct Decoded {
        enum class Status { Partial, Complete, Invalid };
        Status status = Status::Partial;
        QStringList paths;     // Complete: the paths, in the order sent
        qsizetype missing = 0; // Partial: how many more bytes it needs at least
    };
    // Decodes a peer's bytes: Partial while they are the start of a message,
    // Invalid when they cannot be (or hold more than) a message that
    // EncodeMessage makes, else Complete.
    static Decoded DecodeMessage(QByteArrayView bytes);

    // The socket's path: $XDG_RUNTIME_DIR/stampwright.socket, or the same name in
    // a private folder under /tmp; empty when neither is safe to use.
    static QString SocketPath();
    // Test seam: an empty text restores the default.
    static void SetSocketPath(const QString &path);

    // The private folder for the socket: runtimeDir when it is a folder of ours
    // that no one else may enter, else "stampwright-<uid>" in tmpBase (created
    // 0700, tightened to 0700 when ours, refused when a link or someone else's).
    static QString SocketFolder(const QString &runtimeDir, const QString &tmpBase);

    // Whether the process at the other end of a connected local socket runs as our user.
    static bool PeerIsSameUser(qintptr socketDescriptor);

Q_SIGNALS:
    // Paths a later launch handed over; an empty list is a bare reopen.
    void MessageReceived(const QStringList &paths);

private:
    class Peer;
    enum class Claim { Listening, Busy, Broken };
    Claim listenOnce();
    void acceptPeers();
    void readPeer(Peer *peer);
    void dropPeer(Peer *peer);
    void releaseLock();

    UniqueFd m_serverFd;
    QSocketNotifier *m_serverNotifier = nullptr;
    QString m_serverPath; // the socket file this instance made
    UniqueFd m_lockFd;
    int m_peers = 0;
};
