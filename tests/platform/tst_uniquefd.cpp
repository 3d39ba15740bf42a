/*
 * Checks that UniqueFd owns one POSIX descriptor: it closes it when destroyed, reset or assigned
 * over, hands it on when moved, and gives it up unclosed on release. Each test opens fresh
 * descriptors on /dev/null and probes them with fcntl, so a descriptor counts as closed once the
 * kernel no longer knows it.
 */
#include "platform/UniqueFd.h"

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

class TstUniqueFd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesWhenItGoes();
    void moveHandsOverOwnership();
    void resetAndRelease();
};

namespace {

bool isOpen(int fd)
{
    // F_GETFD fails with EBADF only for a number the process has no descriptor under; any other
    // failure is still read as open.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// A fresh descriptor that nothing else owns.
int openOne()
{
    // O_CLOEXEC keeps the descriptor out of any program the test process might exec.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open /dev/null");
    return fd;
}

} // namespace

void TstUniqueFd::closesWhenItGoes()
{
    const int raw = openOne();
    {
        const UniqueFd fd(raw);
        QVERIFY(bool(fd));
        QCOMPARE(fd.get(), raw);
        QVERIFY(isOpen(raw));
    }
    QVERIFY(!isOpen(raw));

    // -1 means no descriptor: a default-built owner and one given -1 both test false, and get()
    // reports -1.
    const UniqueFd none;
    QVERIFY(!none);
    QCOMPARE(none.get(), -1);
    const UniqueFd failedOpen(-1);
    QVERIFY(!failedOpen);
}

void TstUniqueFd::moveHandsOverOwnership()
{
    const int a = openOne();
    const int b = openOne();
    UniqueFd first(a);
    UniqueFd second(std::move(first));
    QVERIFY(!first);
    QCOMPARE(second.get(), a);
    QVERIFY(isOpen(a));

    // Assigning over an owner closes what it held.
    UniqueFd third(b);
    third = std::move(second);
    QVERIFY(!isOpen(b));
    QVERIFY(!second);
    QCOMPARE(third.get(), a);
    QVERIFY(isOpen(a));

    // Moved onto itself, it keeps the descriptor open.
    UniqueFd &alias = third;
    third = std::move(alias);
    QCOMPARE(third.get(), a);
    QVERIFY(isOpen(a));
    // reset() with no argument closes what is held, so nothing is left open at the end.
    third.reset();
    QVERIFY(!isOpen(a));
}

void TstUniqueFd::resetAndRelease()
{
    const int a = openOne();
    const int b = openOne();
    UniqueFd fd(a);
    fd.reset(b);
    QVERIFY(!isOpen(a));
    QCOMPARE(fd.get(), b);
    fd.reset(b); // the same descriptor again is kept, not closed
    QVERIFY(isOpen(b));

    QCOMPARE(fd.release(), b);
    QVERIFY(!fd);
    QVERIFY(isOpen(b)); // given up, not closed
    ::close(b);
}

QTEST_GUILESS_MAIN(TstUniqueFd)
#include "tst_uniquefd.moc"
