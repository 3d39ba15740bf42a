#pragma once

// Helpers of the reader pool's and the reader process's tests: a folder of
// files held open, this process's children as /proc shows them, the reader
// program seam as a scoped guard, and a run in a child process as another user.

#include "dates/DateAnswer.h"
#include "dates/ReaderPool.h"
#include "platform/UniqueFd.h"
#include "tests/common/ScopedSeams.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ReaderTest {

inline void installReaderProgram(QString path) { Dates::SetReaderProgram(path); }
// The pool starts the program given while the guard lives.
using ScopedReaderProgram = ScopedSeam<QString, &installReaderProgram>;

// A temporary folder, held open for the *at() calls.
class Folder
{
public:
    Folder()
        : m_fd(::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    bool isValid() const { return m_dir.isValid() && m_fd; }
    int fd() const { return m_fd.get(); }
    QString path(const QString &name = QString()) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }
    QByteArray bytes(const QString &name) const { return QFile::encodeName(path(name)); }

    bool write(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }
    // The caller's view of the item: lstat, never following a link.
    struct stat look(const QString &name) const
    {
        struct stat st {};
        ::fstatat(fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW);
        return st;
    }
    Dates::ReaderPool::Ticket ask(Dates::ReaderPool &pool, const QString &name) const
    {
        return pool.Ask(fd(), QFile::encodeName(name).constData(), look(name));
    }
    Dates::Answer read(Dates::ReaderPool &pool, const QString &name) const { return pool.Take(ask(pool, name)); }

private:
    QTemporaryDir m_dir;
    UniqueFd m_fd;
};

struct Child {
    pid_t pid;
    char state;  // as /proc/PID/stat has it: 'Z' for a zombie
};

// This process's children, zombies included.
inline std::vector<Child> Children()
{
    std::vector<Child> children;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return children;
    while (dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QLatin1String(entry->d_name)));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "PID (COMMAND) STATE PPID PGRP ...": the command may hold anything.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == ::getpid())
            children.push_back({pid_t(QByteArray(entry->d_name).toInt()), fields[0].front()});
    }
    ::closedir(proc);
    return children;
}

inline bool Running(pid_t pid) { return QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

// What a test compares of an answer, as one readable line.
inline QString Describe(const Dates::Answer &a)
{
    static const char *kinds[] = {"date", "no date", "failed"};
    return QStringLiteral("%1 %2.%3 source \"%4\" reason \"%5\" error %6")
        .arg(QLatin1String(kinds[int(a.kind)]))
        .arg(qint64(a.when.tv_sec))
        .arg(qint64(a.when.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(a.source, a.reason)
        .arg(a.error);
}

// Runs `work` in a child process as a user other than the files' owner:
// "nobody" when the tests run as root, else this user (whose files then are
// the ones it made). The child's exit status is `work`'s result; 77 when the
// user could not be changed or the build tree is closed to it.
inline int RunAsOtherUser(const std::function<int()> &work)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        if (::access(QFile::encodeName(Dates::ReaderProgram()).constData(), X_OK) != 0)
            ::_exit(77);
        ::_exit(work());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace ReaderTest
