#pragma once

#include "platform/FolderItem.h"

#include <QString>

// Text rules of the item list: cutting a path into location and name, joining
// them back, the size text and quoting a name in a message.
namespace SupMisc {

// The path of the folder that holds the item at path: the text up to its last
// separator (a final separator of a folder's path does not count), without that
// separator when dropFinal is true. "" for the root, for an empty path and for
// a path made only of white space. Leading white space is ignored; trailing
// white space is kept, since it may be part of the item's name.
QString GetFolderName(const QString &path, bool dropFinal, QChar sep = PathSeparator);

// Joins a row's location and name back into the item's path: folder, one
// separator unless folder already ends with one, then name. Nothing is trimmed,
// so names and folders with leading or trailing blanks are found again.
QString PathFromFolderAndName(const QString &folder, const QString &name, QChar sep = PathSeparator);

// value as a whole number with the user's thousands separator ("1,234" in
// English, "0" for zero), followed by " Bytes" when unit is true.
QString ToBytes(qint64 value, bool unit);

// text between double quotes, unchanged inside.
QString QStr(const QString &text);

} // namespace SupMisc
