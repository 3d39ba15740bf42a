#pragma once

#include "dates/DateAnswer.h"

#include <QString>
#include <QTimeZone>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace Dates {

// The reader program, stampwright-dates: the build tree's bin/ when the
// running program is in the build tree, else ../libexec/stampwright/ beside
// the running program's folder. Nothing in the environment changes it.
QString ReaderProgram();
// Test seam: the reader program to start instead; empty restores the default.
void SetReaderProgram(const QString &path);

// Reads the dates files record about themselves (Dates::ReadContents) in a
// few reader processes, so a file that crashes or hangs a format library
// fails its own item and nothing else. Each process is handed a few files
// at once and reads them in turn; further requests wait in a queue of bounded
// length. A process that dies or runs out of time is reaped, and the files
// handed to it after the one it was reading go to a new one.
//
// The pool is used from one thread at a time, and is closed on the thread
// that used it: a reader process is tied to the thread that started it, and
// is killed when that thread ends.
class ReaderPool
{
public:
    // A request in flight; Take() gives its answer once.
    struct Ticket {
        std::uint64_t id = 0;
    };

    // `processes` reader processes at most (up to 64), started as they are
    // needed; 0 for the number of CPUs, 2 to 8.
    explicit ReaderPool(int processes = 0);
    // Closes the pool.
    ~ReaderPool();
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    // The zone of dates a file records without one, for the requests asked
    // from now on: an IANA zone, UTC or a fixed offset from it. An invalid
    // QTimeZone (the default) is the machine's zone. False, and the zone
    // unchanged, for a zone the reader cannot name (a custom zone).
    bool SetZone(const QTimeZone &zone);
    // How long one file may take (10 s by default). A reader over the limit
    // is killed and its item fails with ETIMEDOUT.
    void SetTimeLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds TimeLimit() const;
    // The most reader processes the pool runs at once.
    int Processes() const;
    // The most tickets that may be outstanding (asked and not taken) at once.
    int Capacity() const;

    // Asks for the date the item `name` in the folder `dirfd` records, `st`
    // being the caller's lstat of it. Only a regular file is opened, without
    // following a link and without moving its access time; an item changed
    // since `st` fails with ESTALE. The answer waits for Take(). With
    // Capacity() tickets outstanding, the ticket is refused: Take() gives a
    // failure (EAGAIN).
    Ticket Ask(int dirfd, const char *name, const struct stat &st);
    // One item for AskMany().
    struct Item {
        int dirfd;
        const char *name;
        struct stat st;
    };
    // Ask() for each item in turn, the tickets in the same order. On a slow
    // volume (a network share, FUSE) the files are opened many at a time:
    // each open is a round trip there.
    std::vector<Ticket> AskMany(const std::vector<Item> &items);
    // The answer to `ticket`, waiting for it as long as it takes (at most
    // the time limit once a reader has it). Tickets may be taken in any order.
    Answer Take(Ticket ticket);
    // Ask() and Take() at once.
    Answer Read(int dirfd, const char *name, const struct stat &st);

    // Kills and reaps every reader process; requests in flight fail
    // (ECANCELED). The pool may be used again: readers start as needed.
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Dates
