#pragma once

#include <cstddef>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_map>

// What a run that shifts dates has moved already, so that each item moves
// once however often the run meets it: a file under several names (hard
// links, in one folder or in several), a row met again inside a folder row,
// the same item given twice. Items are known by device and inode.
//
// Only what can be met twice is remembered, so a run over millions of
// files keeps little: a file with more than one name until all of its names
// were met, and the item of each row. Whether a row lies inside a folder row
// walked before is found by going up from it through "..", once per folder
// of rows; a folder row whose walk meets an earlier row's folder passes over
// it whole.
class ShiftedOnce
{
public:
    // At the start of each run.
    void Forget();
    // For an item about to be shifted: whether it moved already in this
    // run (an earlier row, another name of a file). When it did not, it is
    // remembered if it can be met again.
    bool Seen(const struct stat &st);
    // A row's item is done; `walked`: a folder walked with all it holds.
    void RowDone(const struct stat &st, bool walked);
    // Whether a folder met in a walk is a row walked whole already.
    bool WalkedRow(const struct stat &st) const;
    // Whether the folder open as `folderFd` (O_PATH will do) or a folder
    // above it is a row walked whole already.
    bool InsideWalkedRow(int folderFd);

private:
    struct Id {
        dev_t dev = 0;
        ino_t ino = 0;
        bool operator==(const Id &other) const { return dev == other.dev && ino == other.ino; }
    };
    struct IdHash {
        std::size_t operator()(const Id &id) const { return std::hash<ino_t>()(id.ino) * 31 + std::hash<dev_t>()(id.dev); }
    };
    static Id idOf(const struct stat &st) { return {st.st_dev, st.st_ino}; }

    // Files with several names shifted, with how many names are still to come.
    std::unordered_map<Id, nlink_t, IdHash> m_links;
    // The rows' items done; true for a folder walked whole.
    std::unordered_map<Id, bool, IdHash> m_rows;
    std::size_t m_walkedRows = 0;
    // The last folder InsideWalkedRow went up from, and what it found.
    bool m_known = false;
    Id m_knownFolder;
    bool m_knownInside = false;
};
