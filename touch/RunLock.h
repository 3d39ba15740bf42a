#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QtGlobal>

// One run or restore at a time for a user, whichever program starts it: a
// touch run or a restore holds the lock in the journals' folder for its
// whole length, so no second one writes down as "before" the dates the
// first has just set. The lock is the kernel's (flock): it goes with the
// process that holds it, also when that process dies. Who holds it is
// written in the file, for the message of whoever is refused.
class RunLock
{
public:
    // Who holds the lock; pid 0 when the file did not say.
    struct Holder {
        qint64 pid = 0;
        QByteArray program;
    };

    RunLock() = default;
    ~RunLock() { Release(); }
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    // Takes the lock for `program` (its name, for the message) without
    // waiting. 0; EWOULDBLOCK when another holds it (`holder` says who);
    // another errno when the lock's file cannot be made.
    [[nodiscard]] int Take(const QByteArray &program, Holder *holder = nullptr);
    // The same, waiting for the holder to let go. EINTR when a signal
    // came meanwhile (the caller decides whether to wait on).
    [[nodiscard]] int Wait(const QByteArray &program);
    // Lets go; the destructor does it too.
    void Release();
    bool Held() const { return bool(m_fd); }

    // The lock's file: "run.lock" in JournalFolder::Folder().
    static QByteArray Path();

private:
    [[nodiscard]] int open();
    void sign(const QByteArray &program);

    UniqueFd m_fd;
};
