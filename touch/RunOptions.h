#pragma once

#include "settings/TouchOptions.h"
#include "touch/TouchEngine.h"

#include <QtGlobal>

// A run's choices as its journal keeps them, in one 32-bit word, so the run
// history can say which dates a run changed and how:
//
//   bit 0     the creation date (the access time on Linux) changes
//   bit 1     the modification date changes
//   bits 2-3  which items: the What code (0 files and folders, 1 files, 2 folders)
//   bit 4     the current date and time
//   bit 5     one specific date and time
//   bit 6     random dates in the whole range
//   bit 7     random dates forward from tomorrow
//   bit 8     random dates backward to yesterday
//   bit 9     fixed dates: another item's, or an instant given with its zone
//             (the command line's --reference and --date with a zone)
//   bit 10    a folder row is touched itself, without what is inside it
//             (the command line's --no-recurse)
//   bit 11    the date each file records about itself (its contents)
//   bit 12    the date in each item's name
//   bit 13    each item's own dates moved by an offset
//   bits 14-15 with bits 11 and 12, what folders get: the FolderDates code
//             (0 their dates kept, 1 the newest inside, 2 the oldest)
//
// Bits 4 to 9 and 11 to 13 hold at most one set bit; none set is a random date of an
// unknown range (the time of day alone drawn). The other bits are zero.
// Journals on disk keep these values: a bit never moves.
namespace RunOptions {

enum Bit : quint32 {
    Creation = 1u << 0,
    Modified = 1u << 1,
    WhatShift = 2,
    WhatMask = 3u << WhatShift,
    Current = 1u << 4,
    Specific = 1u << 5,
    RandomAnyWay = 1u << 6,
    RandomForward = 1u << 7,
    RandomBackward = 1u << 8,
    Fixed = 1u << 9,
    FolderAlone = 1u << 10,
    FromContents = 1u << 11,
    FromName = 1u << 12,
    Shift = 1u << 13,
    FoldersShift = 14,
    FoldersMask = 3u << FoldersShift,
};

// The word for the choices the engine holds for its run.
inline quint32 Pack(const TouchEngine &e)
{
    return (e.prefCreation ? Creation : 0u) | (e.prefModified ? Modified : 0u)
         | (quint32(e.prefWhat) << WhatShift & WhatMask) | (e.prefCurrent ? Current : 0u)
         | (e.prefSpecific ? Specific : 0u) | (e.prefAnyWay ? RandomAnyWay : 0u)
         | (e.prefForward ? RandomForward : 0u) | (e.prefBackward ? RandomBackward : 0u)
         | (e.prefFixed ? Fixed : 0u) | (e.prefRecurse ? 0u : FolderAlone)
         | (e.prefShift ? Shift : 0u)
         | (e.prefItemDates ? (e.prefItemDatesFromName ? FromName : FromContents)
                    | (quint32(e.prefFolders) << FoldersShift & FoldersMask)
                            : 0u);
}

inline Settings::FolderDates FoldersOf(quint32 options)
{
    return Settings::FolderDatesFromStored((options & FoldersMask) >> FoldersShift);
}

inline Settings::What WhatOf(quint32 options)
{
    return Settings::WhatFromStored((options & WhatMask) >> WhatShift);
}

} // namespace RunOptions
