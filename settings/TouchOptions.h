#pragma once

#include <QtGlobal>

// The codes of the three touch choices, as the What, How and RandomHow
// settings store them (the numbers are the file's, and never change). A
// stored number outside a choice's codes reads as that choice's fallback.
namespace Settings {

// Which items a touch changes.
enum class What : qint32 {
    FilesAndFolders = 0, // also any unknown code
    JustFiles = 1,
    JustFolders = 2,
};

// Where the new dates come from.
enum class How : qint32 {
    Current = 0,  // the clock, at the moment each item is touched
    Specific = 1, // the Date and Time settings
    Random = 2,   // random dates, as RandomHow says; also any unknown code
    FromContents = 3, // the date each file records about itself (Exif, movie header, PDF, ...)
    FromName = 4,     // the date in each item's name (IMG_20190701_120000.jpg)
    Shift = 5,        // each item's own dates moved by the ShiftBy offset
    SameAs = 6,       // the dates of the Reference item
};

// Which dates a folder gets when the dates come from the items themselves
// (FromContents, FromName).
enum class FolderDates : qint32 {
    Keep = 0,   // left as it is; also any unknown code
    Newest = 1, // the newest date among what it holds, set after its contents
    Oldest = 2, // the oldest
};

// Which random dates, when How is Random.
enum class RandomHow : qint32 {
    AnyWay = 0,   // between the first and the last year of the range
    Forward = 1,  // from tomorrow to the last year
    Backward = 2, // from the first year to yesterday
    Other = -1,   // an unknown code: none of the three, the time of day alone is drawn
};

inline What WhatFromStored(qint64 code)
{
    return code == qint64(What::JustFiles) ? What::JustFiles
         : code == qint64(What::JustFolders) ? What::JustFolders
                                              : What::FilesAndFolders;
}

inline How HowFromStored(qint64 code)
{
    for (How h : {How::Current, How::Specific, How::FromContents, How::FromName, How::Shift, How::SameAs}) {
        if (code == qint64(h))
            return h;
    }
    return How::Random;
}

inline FolderDates FolderDatesFromStored(qint64 code)
{
    return code == qint64(FolderDates::Newest) ? FolderDates::Newest
         : code == qint64(FolderDates::Oldest) ? FolderDates::Oldest
                                                : FolderDates::Keep;
}

inline RandomHow RandomHowFromStored(qint64 code)
{
    for (RandomHow r : {RandomHow::AnyWay, RandomHow::Forward, RandomHow::Backward}) {
        if (code == qint64(r))
            return r;
    }
    return RandomHow::Other;
}

} // namespace Settings
