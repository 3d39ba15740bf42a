#pragma once

// Small helpers for tests that need real items in a temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace ItemFixture {

// Creates a file of size bytes (and its folders).
inline bool MakeFile(const QString &path, qint64 size = 0)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(QByteArray(size, 'x')) == size;
}

inline bool MakeDir(const QString &path) { return QDir().mkpath(path); }

inline bool MakeSymLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

inline bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Binds a Unix socket at path (the socket stays in the file system after close).
inline bool MakeSocket(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un addr {};
    if (size_t(p.size()) >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Sets access and modification times (seconds since 1970) without following links.
inline bool SetTimes(const QString &path, qint64 atime, qint64 mtime)
{
    const timespec ts[2] = {{time_t(atime), 0}, {time_t(mtime), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, AT_SYMLINK_NOFOLLOW) == 0;
}

// The access time in nanoseconds as lstat gives it (-1 when there is no item).
inline qint64 AccessTime(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_atim.tv_sec) * 1000000000 + st.st_atim.tv_nsec;
}

} // namespace ItemFixture
