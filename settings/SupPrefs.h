#pragma once

#include <QList>
#include <QString>

#include <utility>

// The preferences file store: lines of "key=value" in
// <preferences folder>/Brackenfold/<executable name>.prefs. Nothing is cached:
// every read scans the file and every write replaces it whole. Failures are
// silent: reads give empty text, writes leave the file as it was.
namespace SupPrefs {

// The absolute path of the preferences file when it exists, else empty text.
// Creates the Brackenfold folder on the way.
QString PrefFileName();
// The key's value: the text between the first "=" and the next "=" (or the
// end of the line) of the first line whose key matches; empty when the file,
// the key or the value is missing.
QString GetPref(const QString &key);
// Sets the key (updated in place, or appended when new), creating the file
// when it does not exist. The file is replaced atomically; nothing changes
// when the file holds a line without "=", when the key holds "=" or a line
// break, or when the value holds a line break.
void PutPref(const QString &key, const QString &value);

// Sets several keys, in order, as PutPref would one after the other, but in
// one replacement of the file: a crash leaves all of them or none. Nothing
// changes when any key or value would be refused by PutPref.
void PutPrefs(const QList<std::pair<QString, QString>> &entries);

// The file name the store uses for an executable's file name: every ".EXE",
// then ".exe", then ".Debug" removed, then ".prefs" appended.
QString FileNameForExecutable(const QString &executableName);

// Test seam: the full path of the preferences file instead of the one in the
// preferences folder; an empty text restores the default.
void SetFileNameForTesting(const QString &path);

} // namespace SupPrefs
