#pragma once

#include "platform/CreationDate.h"
#include "touch/JournalFormat.h"
#include "touch/LookAhead.h"
#include "touch/RunSummary.h"

#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What a restore does with one recorded item, decided from what the journal
// holds of it and what it carries now; nothing on the disk is reached.
struct RestoreDecision {
    enum Verdict {
        Untouched, // written down, but the run ended before it changed the item
        Changed,   // carries other times than the run gave it: left alone
        Restore,   // gets `back` (UTIME_OMIT where nothing changes), and its old creation date when `creation`
    };
    Verdict verdict = Untouched;
    struct timespec back[2] {};
    bool creation = false;
};

// `old` and `given`: the item's times before the run and those the run gave
// it (UTIME_OMIT for a time left alone); `now` its times at the restore.
// `creation`, when the run set the volume's creation attribute: what it had
// and got; `nowTicks` what it holds at the restore.
RestoreDecision DecideRestore(const struct timespec old[2], const struct timespec given[2],
                              const struct timespec now[2], const CreationDate::Change *creation, quint64 nowTicks);

// Walks a journal's records again on the disk, one level per entered
// folder, each held as a path handle proven to be the recorded folder.
class Replay
{
public:
    // `times`: the items get their times back; `disk`: the folders are
    // reached at all (not when a journal is only read).
    Replay(bool times, bool disk);
    ~Replay();
    Replay(const Replay &) = delete;
    Replay &operator=(const Replay &) = delete;

    RestoreResult result;
    std::function<bool()> keepGoing;
    bool Stopped() const { return result.stopped; }
    qint64 DepthLeft() const { return qint64(m_levels.size()); }

    void Row(std::string path);
    void Enter(const std::string &name, dev_t dev, ino_t ino, mode_t mode, const struct timespec old[2]);
    void Widened();
    void FolderTimes(const struct timespec given[2], const CreationDate::Change *creation);
    void Leave();
    void Item(const std::string &name, dev_t dev, ino_t ino, const struct timespec old[2],
              const struct timespec given[2], const CreationDate::Change *creation);
    // The items added so far get their times back, before anything else is
    // done on the disk.
    void Flush();
    // The folders still open at the end of the records were widened by a run
    // that never closed them: deepest first, each gets its mode back.
    void FinishModes();

private:
    static constexpr int Unreachable = -2;
    // Folders kept open besides the row's own.
    static constexpr size_t Window = 64;

    // An item a restore is about to give its times back.
    struct Pending {
        std::string name;
        dev_t dev = 0;
        ino_t ino = 0;
        struct timespec old[2] {};
        struct timespec given[2] {};
        // Filled in by the look ahead.
        int dirfd = -1;
        quint64 folder = 0;
        struct stat st {};
        int error = 0;
        const char *Name() const { return name.c_str(); }
    };

    struct Level {
        std::string name;
        dev_t dev = 0;
        ino_t ino = 0;
        mode_t mode = 0;
        struct timespec old[2] {};
        int fd = -1;
        bool reached = false;
        bool widened = false;
        bool searchable = false; // u+x added for the restore, `ownMode` to be put back
        mode_t ownMode = 0;
    };

    void takeOldest();
    bool goOn();
    int parentFd() const;
    // `held` is the folder's own descriptor when `name` is its path in /proc,
    // else -1 for `name` in `dirfd`, never followed.
    void restore(int dirfd, const char *name, int held, dev_t dev, ino_t ino, const struct timespec old[2],
                 const struct timespec given[2], const CreationDate::Change *creation);
    void notFound(int error);
    // The same, for an item already looked at (`st`).
    void restoreLooked(int dirfd, const char *name, int held, const struct stat &st, dev_t dev, ino_t ino,
                       const struct timespec old[2], const struct timespec given[2],
                       const CreationDate::Change *creation);
    void keepWindow();
    void reopen(size_t index);
    void closeAll();

    bool m_times;
    bool m_disk;
    std::string m_row;
    std::vector<Level> m_levels;
    LookAhead<Pending, 256> m_ahead;
    quint64 m_folderSerial = 0; // which folder items are added in, for the looks ahead
};

// Feeds a journal's records, from where `reader` stands up to `until` (the
// end when negative), to a replay; with `summary`, fills it in too. False
// when the journal has no end.
bool FeedReplay(JournalFormat::RecordReader &reader, Replay &r, RunSummary *summary, off_t until = -1);
