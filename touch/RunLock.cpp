/*
 * Keeps touch runs from overlapping through an exclusive flock on run.lock in the journals'
 * folder. Take tries the lock without waiting and, when another holds it, reads the holder's line
 * from the file. Wait blocks until the lock is free. Either one then writes this process's pid and
 * program into the file with sign(). open() reuses a descriptor it already has, and Release
 * empties the file before dropping it.
 */
#include "touch/RunLock.h"

#include "touch/JournalFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char LockName[] = "run.lock";

RunLock::Holder readHolder(int fd)
{
    // "PID PROGRAM\n", as sign() writes it.
    RunLock::Holder holder;
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0)
        return holder;
    // Only the first line counts: "4242 touch\n" gives pid 4242 and program "touch".
    const QByteArray line = QByteArray(text, n).split('\n').value(0);
    const qsizetype blank = line.indexOf(' ');
    bool ok = false;
    const qint64 pid = line.left(blank).toLongLong(&ok);
    // blank > 0 also rejects a line with no blank (-1), where left() would take the whole line as
    // a number.
    if (ok && pid > 0 && blank > 0) {
        holder.pid = pid;
        holder.program = line.mid(blank + 1);
    }
    return holder;
}

} // namespace

QByteArray RunLock::Path() { return JournalFolder::Folder() + '/' + LockName; }

int RunLock::open()
{
    if (m_fd)
        return 0;
    UniqueFd dirfd;
    if (const int error = JournalFolder::OpenFolder(dirfd))
        return error;
    // Read and write, so the holder can sign it; never through a link.
    m_fd.reset(::openat(dirfd.get(), LockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    return m_fd ? 0 : errno;
}

void RunLock::sign(const QByteArray &program)
{
    const QByteArray line = QByteArray::number(qint64(::getpid())) + ' ' + program + '\n';
    // Truncating first keeps a shorter line from leaving the tail of a longer, earlier one.
    if (::ftruncate(m_fd.get(), 0) == 0)
        (void)::pwrite(m_fd.get(), line.constData(), size_t(line.size()), 0);
}

int RunLock::Take(const QByteArray &program, Holder *holder)
{
    if (const int error = open())
        return error;
    if (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (holder)
            *holder = readHolder(m_fd.get());
        // The descriptor goes on failure, so the next Take or Wait opens the file again.
        m_fd.reset();
        return error;
    }
    sign(program);
    return 0;
}

int RunLock::Wait(const QByteArray &program)
{
    if (const int error = open())
        return error;
    if (::flock(m_fd.get(), LOCK_EX) != 0) {
        const int error = errno;
        m_fd.reset();
        return error;
    }
    sign(program);
    return 0;
}

void RunLock::Release()
{
    if (!m_fd)
        return;
    // The name of a holder gone is no holder's; the file stays for the next.
    (void)::ftruncate(m_fd.get(), 0);
    m_fd.reset();
}
