#pragma once

#include "platform/CreationDate.h"
#include "platform/UniqueFd.h"
#include "touch/JournalFormat.h"
#include "touch/LookAhead.h"
#include "touch/RunSummary.h"

#include <ctime>
#include <functional>
#include <map>
#include <utility>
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

// One item's record as the journal holds it.
struct RecordedItem {
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec old[2] {};
    struct timespec given[2] {};
    bool hasCreation = false;
    CreationDate::Change creation;
    bool linked = false; // a file with more than one name when recorded
};
// Reads the fields of an item record (ItemRec and its kinds); false for any
// other type or a bad record.
bool ReadItem(unsigned char type, JournalFormat::Fields &f, RecordedItem &item);

// A file with several names (hard links) that a run touched under more than
// one of them: it gets back the times it had before the run's first record of
// it and counts as changed only when it no longer has what the last gave it,
// as a rollback journal restores the first pre-image of a page.
struct LinkedIdentity {
    struct timespec old[2] {};   // before the first record
    struct timespec given[2] {}; // from the last record
    CreationDate::Change creation;
    enum Done { Open, Restored, Changed, Untouched } done = Open;
};
using LinkedIdentities = std::map<std::pair<dev_t, ino_t>, LinkedIdentity>;
// Adds an item record to the identities it tells of; only linked items count.
void NoteLinked(const RecordedItem &item, LinkedIdentities &linked);

// A folder a restore gave u+x for itself (RestoreWidenRec): the names
// that lead to it from the row's path, which it is, and the mode to put back.
struct OpenedByRestore {
    std::vector<std::string> names;
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
};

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
    // The files with several names the journal holds, found before the
    // replay (NoteLinked); empty when the replay is only read.
    LinkedIdentities linked;
    // Writes a record of the restore's own to the journal and hands it to
    // the disk: a folder is opened for the restore only once this did so.
    std::function<bool(const std::string &record)> journalRecord;
    bool Stopped() const { return result.stopped; }
    qint64 DepthLeft() const { return qint64(m_levels.size()); }

    void Row(std::string path);
    // The volume the run met under device number `dev` (VolumeRec): its
    // items are found on the volume of that identity, under whatever number
    // and wherever it is mounted now (a row below `mountPoint` is looked for
    // below its present mount point), and where its inode numbers do not
    // outlive a mount, by their place alone.
    void Volume(dev_t dev, std::string identity, bool inodesLast, std::string mountPoint);
    void Enter(const std::string &name, dev_t dev, ino_t ino, mode_t mode, const struct timespec old[2]);
    void Widened();
    void FolderTimes(const struct timespec given[2], const CreationDate::Change *creation);
    void Leave();
    void Item(const RecordedItem &item);
    // An interrupted run's opened folders got their modes back: the levels
    // still entered are forgotten, their modes left as they are now.
    void Recovered();
    // A restore's record of a folder it opened for itself (`open`), or put
    // back: a recovery keeps those still open (PutBackOpenedByRestore).
    void OpenedForRestore(bool open, OpenedByRestore opened);
    // The folders a restore that died had opened for itself get their modes
    // back, deepest first (recovery only). Returns how many.
    qint64 PutBackOpenedByRestore();
    bool OwesRestoreModes() const { return !m_openedByRestore.empty(); }
    // Whether the restore wrote down folders it opened for itself, and how
    // many of them it has not written down as put back.
    bool WroteOwnRecords() const { return m_ownRecords > 0; }
    qint64 OpenedByRestoreLeft() const { return m_openedLeft; }
    // The items added so far get their times back, before anything else is
    // done on the disk.
    void Flush();
    // The folders still open at the end of the records were widened by a run
    // that never closed them: deepest first, each gets its mode back.
    void FinishModes();
    // Lets go of every folder; a folder opened for the restore gets its mode back.
    void Close() { closeAll(); }

private:
    static constexpr int Unreachable = -2;
    // Folders kept open besides the row's own.
    static constexpr size_t Window = 64;

    // An item a restore is about to give its times back.
    struct Pending {
        RecordedItem item;
        // Filled in by the look ahead.
        int dirfd = -1;
        quint64 folder = 0;
        struct stat st {};
        int error = 0;
        // The yields to the event loop made before it was added: the look
        // ahead is trusted only while no other yield came since.
        unsigned long yields = 0;
        const char *Name() const { return item.name.c_str(); }
    };

    struct Level {
        std::string name;
        // As this mount shows the folder, once proven (see proveFolder()).
        dev_t dev = 0;
        ino_t ino = 0;
        mode_t mode = 0;
        struct timespec old[2] {};
        UniqueFd fd; // a path handle, none while outside the window
        bool reached = false;
        // Not reached for want of the row's folder or of the volume, not of
        // this folder alone: what it holds is out of reach, not gone for good.
        bool away = false;
        bool widened = false;
        bool searchable = false; // u+x added for the restore, `ownMode` to be put back
        mode_t ownMode = 0;
        bool slow = false;       // on a network or FUSE volume: many requests in flight
    };

    // The inode an item is proven by where the volume's inode numbers do
    // not outlive a mount: any, the item is known by its place.
    static constexpr ino_t AnyInode = ~ino_t(0);
    struct RecordedVolume {
        std::string identity;
        bool inodesLast = true;
        std::string mountPoint;
        bool found = false;
        dev_t now = 0;
        std::string nowMountPoint;
    };
    // The device and inode an item recorded as (dev, ino) has to show now.
    std::pair<dev_t, ino_t> nowAs(dev_t dev, ino_t ino);
    // The row's path, for a row item or folder recorded on device `dev`.
    const char *rowPath(dev_t dev);
    // Whether the level's handle is the folder recorded; if so, its device
    // and inode become those it shows now.
    bool proveFolder(Level &level);

    void takeOldest();
    // On a slow volume: every item looked at ahead gets its times back with
    // many requests in flight, each decided on a look taken right before.
    void takeAll();
    bool goOn();
    int parentFd() const;
    // `held` is the folder's own descriptor when `name` is its path in /proc,
    // else -1 for `name` in `dirfd`, never followed.
    // What happened to an item.
    enum class Outcome { Restored, Changed, Untouched, Gone, Away, Failed, Stopped };
    Outcome restore(int dirfd, const char *name, int held, dev_t dev, ino_t ino, const struct timespec old[2],
                    const struct timespec given[2], const CreationDate::Change *creation);
    Outcome notFound(int error);
    // What restoreLooked() does to the item, without counting it (any thread).
    static Outcome settle(int dirfd, const char *name, int held, const struct stat &st, dev_t dev, ino_t ino,
                          const struct timespec old[2], const struct timespec given[2],
                          const CreationDate::Change *creation);
    static Outcome missing(int error);
    // What restore() does, without counting it (any thread).
    static Outcome lookAndSettle(int dirfd, const char *name, int held, dev_t dev, ino_t ino,
                                 const struct timespec old[2], const struct timespec given[2],
                                 const CreationDate::Change *creation);
    void count(Outcome outcome);
    // Whether a row's own item found missing at `path` is out of reach: its
    // volume (recorded as `dev`) is not mounted, or the folder that held it
    // is not there.
    bool rowAway(const char *path, dev_t dev);
    void restoreLinked(int parent, const RecordedItem &item);
    // The same, for an item already looked at (`st`).
    Outcome restoreLooked(int dirfd, const char *name, int held, const struct stat &st, dev_t dev, ino_t ino,
                       const struct timespec old[2], const struct timespec given[2],
                       const CreationDate::Change *creation);
    // The restore's records of opening the folder at the top for itself,
    // and of putting its mode back.
    bool noteOpened(mode_t mode);
    void noteClosed(const Level &level);
    void keepWindow();
    void reopen(size_t index);
    void closeAll();

    bool m_times;
    bool m_disk;
    std::string m_row;
    std::string m_movedRow; // the row below its volume's present mount point
    std::vector<Level> m_levels;
    LookAhead<Pending, 256> m_ahead;
    quint64 m_folderSerial = 0; // which folder items are added in, for the looks ahead
    std::vector<OpenedByRestore> m_openedByRestore;
    qint64 m_ownRecords = 0;
    qint64 m_openedLeft = 0;
    std::map<dev_t, RecordedVolume> m_volumes; // by the device number recorded
};

// Reads a volume record (VolumeRec) into the replay; false for a bad record.
bool ReadVolume(JournalFormat::Fields &f, Replay &r);
// The times the volumes kept of a journal's items (KeptRec), read in the
// order they were written, which is the order of the records they amend: a
// second reader of the journal goes along a little ahead of the replay.
class KeptTimes
{
public:
    explicit KeptTimes(const QByteArray &path) : m_reader(path) {}
    // Reads from `from` (a record's start) up to `until` (the end when negative).
    void Seek(off_t from, off_t until);
    // What the volume kept of the record at `offset`, when it was amended;
    // records are asked for in their order.
    bool For(off_t offset, struct timespec kept[2]);

private:
    JournalFormat::RecordReader m_reader;
    off_t m_until = -1;
    bool m_have = false;
    bool m_done = false;
    off_t m_target = 0;
    struct timespec m_kept[2] {};
};
// The times a record gave, as its volume kept them: `kept` in place of each
// time the record gave.
void Amend(struct timespec given[2], const struct timespec kept[2]);

// Feeds a journal's records, from where `reader` stands up to `until` (the
// end when negative), to a replay; with `summary`, fills it in too. True
// when the run is settled: it has an end, or was restored, or the folders it
// left opened got their modes back; false when a recovery is still owed.
// `kept`, when the journal has kept times, amends the items' records.
bool FeedReplay(JournalFormat::RecordReader &reader, Replay &r, RunSummary *summary, off_t until = -1,
                KeptTimes *kept = nullptr);
