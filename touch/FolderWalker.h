#pragma once

#include "touch/TouchOutcome.h"
#include "platform/UniqueFd.h"
#include "touch/FolderPrefetch.h"
#include "touch/LookAhead.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

class TouchEngine;
class RunJournal;

// The folder walk of TouchEngine::WalkFolder, relative to open folders.
//
// Depth costs heap, not stack or file descriptors: each level keeps its
// children's names and identity, and only a window of the deepest levels
// keeps its folder open. A closed level is opened again through ".." of its
// child, or down from an open ancestor by name, and must prove to be the same
// folder (device and inode), so a folder renamed or swapped for a link while
// the walk runs cannot lead the walk out of the tree.
//
// A child's type comes from the listing; only folders (and entries of an
// unknown type) are looked at before they are touched.
class FolderWalker
{
public:
    explicit FolderWalker(TouchEngine &engine);
    ~FolderWalker();
    FolderWalker(const FolderWalker &) = delete;
    FolderWalker &operator=(const FolderWalker &) = delete;

    // Touches the folder at `path` and everything below it; false when
    // touching or reaching any item failed.
    bool Run(const QByteArray &path);

private:
    struct Level {
        dev_t dev = 0;
        ino_t ino = 0;
        mode_t mode = 0;        // the permission bits it had
        bool widened = false;   // u+rx added for the walk, to be put back
        bool lost = false;      // could not be opened again as the same folder
        UniqueFd fd;            // none while outside the window
        std::string names;      // per child: its type as listed (DT_...), its name, NUL
        std::vector<unsigned> starts;
        size_t next = 0;        // children still to walk; the one being walked is at `next`
        size_t asked = 0;       // on a slow volume: children below it not yet considered for opening ahead
        unsigned long serial = 0; // which entered folder this is, for the looks made ahead
        bool slow = false;      // on a network or FUSE volume: many requests in flight
        NameWarmer::Ticket warming; // its names looked up ahead while it is walked
        struct stat st {};      // as it was looked at before it was entered
        // The newest (oldest) date given to what it holds, when the folder
        // is to get it (TouchEngine::prefFolders); `dated` once there is one.
        bool dated = false;
        struct timespec dates {};
        const char *child() const { return childAt(next); }
        unsigned char childType() const { return childTypeAt(next); }
        const char *childAt(size_t i) const { return names.data() + starts[i] + 1; }
        unsigned char childTypeAt(size_t i) const { return static_cast<unsigned char>(names[starts[i]]); }
        // Listed as a folder, or of a type the listing did not give: only
        // looking at it tells.
        bool mayBeFolderAt(size_t i) const
        {
            const unsigned char type = childTypeAt(i);
            return type == DT_DIR || type == DT_UNKNOWN;
        }
    };
    // A file of a journaled walk, looked at ahead, written down, to be touched.
    struct AheadFile {
        const char *name = nullptr;
        size_t index = 0;
        bool skip = false; // passed over: no date to set
        int setError = 0;  // on a slow volume: what setting its times gave
        bool amended = false; // its volume kept other times than those asked for
        QString notKept;   // why its volume did not keep them
        off_t record = 0;  // where its journal record begins
        struct timespec times[2] {};
        // Filled in by the look ahead.
        int dirfd = -1;
        quint64 folder = 0;
        struct stat st {};
        int error = 0;
        const char *Name() const { return name; }
    };

    // `ahead`: the folder opened and listed ahead, known to be the one
    // looked at as `st`.
    void enter(int parentFd, const char *name, const struct stat &st, FolderPrefetch::Opened *ahead = nullptr);
    // On a slow volume: the next folders among the children of the folder
    // on top asked for ahead.
    void askAhead(Level &top);
    // The walk failed at `name`, an item held by the deepest `depth` levels
    // (0: the listed item itself; m_levels.size() by default).
    void fail(const char *name, int error, TouchStep step, const QString &reason = {});
    void failAt(size_t depth, const char *name, int error, TouchStep step, const QString &reason = {});
    // The path of `name` below the deepest `depth` levels, relative to the
    // listed folder (empty for the listed item itself).
    QByteArray inside(size_t depth, const char *name) const;
    // `st` is null for an item whose listed type says it is no folder;
    // `link` then says it is listed as a symbolic link.
    void touchItem(int dirfd, const char *name, const struct stat *st, bool link = false);
    void leave();
    // The dates of an item from the engine, for dates that depend on the
    // item; false when it keeps its dates (reported, if need be, already).
    // A folder is looked at through its own handle (`name` empty) and
    // reported as `shown`.
    bool dated(int dirfd, const char *name, const struct stat &st, struct timespec times[2], const char *shown = nullptr);
    // Sets the newest (oldest) date its contents got on the folder on top,
    // which is `name` in its parent.
    void setGatheredDates(Level &level, const char *name);
    void reopen(size_t index);
    UniqueFd rewalk(size_t index, int &error);
    UniqueFd openWidened(int parentFd, const char *name, const struct stat &st, int &error, TouchStep &step);
    // Reads the level's entries; 0 or the errno value of a failed read.
    int list(Level &level);
    void addEntries(Level &level, const char *records, size_t size);
    // Journaled: the next files of the folder on top, up to a batch, are
    // written down in one write, then touched one by one.
    void touchBatch(Level &top, RunJournal &journal);
    void keepWindow();

    TouchEngine &m_engine;
    std::deque<Level> m_levels;
    std::vector<char> m_buffer;
    // The files of the folder on top, next in turn, looked at ahead:
    // children [m_aheadFed, top.next) of the folder numbered m_aheadSerial.
    LookAhead<AheadFile> m_ahead;
    // The folders that follow on a slow volume, opened and listed ahead.
    FolderPrefetch m_prefetch;
    unsigned long m_aheadSerial = 0;
    size_t m_aheadFed = 0;
    unsigned long m_serials = 0;
    // Adds the files that follow to the look-ahead, as far as it holds them.
    void feed(const Level &top);
    // Where the dates of the batch's files came from, for the item hook.
    std::vector<QString> m_sources;
    bool m_failed = false;
    // The item at hand was noted as failed: a further failure of it is not noted again.
    bool m_failedAlready = false;
    bool m_stopped = false;
    uid_t m_euid;
};
