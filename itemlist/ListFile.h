#pragma once

#include <QString>

#include <functional>

class ItemListModel;

// The list file: the rows' paths, one a line, kept in the Documents folder
// between runs when the Save option is on.
namespace Globals {

// The list file's path: the Documents folder followed by "/Stampwright.items".
QString SaveFileName();

// Rows at or above which saving asks first.
inline constexpr int LongListRows = 200;

// Writes the rows' paths to the list file, replacing it in one step. With
// saveOn false, an empty list, or a No from askLong (asked for LongListRows rows
// or more) the file is deleted instead. A failed write keeps the old file.
// Paths holding a line break cannot stand on one line and are left out.
void SaveList(const ItemListModel &model, bool saveOn, const std::function<bool()> &askLong);

// What LoadList made of the list file.
struct LoadResult {
    // The file is there but could not be opened or read to its end.
    bool unreadable = false;
    // Why, as the system tells it (empty when readable).
    QString reason;
};

// Removes all rows, then, with saveOn true, adds the item of every line of the
// list file that names an existing item (duplicates once), in the file's order.
// A missing file is an empty list. A file that cannot be read whole is
// reported unreadable; only the whole lines read before the error are used.
LoadResult LoadList(ItemListModel &model, bool saveOn);

// The question SaveList asks through askLong.
QString LongListQuestion();

// Decodes bytes as Mac OS Roman (the list file's encoding in older versions).
QString FromMacRoman(QByteArrayView bytes);

} // namespace Globals
