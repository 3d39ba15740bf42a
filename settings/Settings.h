#pragma once

#include <QString>

class DateTime;

// The settings keys, their stored forms and first-run defaults. This is the
// only place that spells a key or a default; everything else reads and writes
// through the functions below, which use the store (SupPrefs).
//
// The first run writes the fifteen keys from X to Modified. The keys after
// them belong to the ways of choosing dates from the items themselves; they
// are written when Preferences first saves them, and read as empty text
// until then (each one's empty text means its default).
namespace Settings {

enum class Key {
    X, Y, W, H, ColWidths, ConfirmTouch, Remove, Save,
    What, How, RandomHow, Date, Time, Creation, Modified,
    ShiftBy,     // How is Shift: the offset, as "-1d 02:30:00"
    Reference,   // How is SameAs: the path of the item whose dates every item gets
    Zone,        // the zone of dates recorded without one: empty (the machine's), "UTC", "+02:00" or an IANA name
    FolderDates, // How is FromContents or FromName: the FolderDates code
};

// The key's name in the preferences file ("X", "ColWidths", ...).
QString Name(Key key);

// The stored text (empty when missing).
QString ReadText(Key key);
// Whole number form: the number at the start of the text ("-1", "460");
// 0 when the text does not start with one (empty or missing included).
qint64 ReadInt(Key key);
// Boolean form: true exactly when the text is TrueText().
bool ReadBool(Key key);

void WriteText(Key key, const QString &value);
void WriteInt(Key key, qint64 value);
void WriteBool(Key key, bool value);
// Several keys as WriteText would write them one after the other, in one
// replacement of the file (one sync to the disk, and all of them or none).
void WriteTexts(const QList<std::pair<Key, QString>> &values);

// The two fixed words of the Boolean form.
QString TrueText();
QString FalseText();

// The whole-number form applied to any text.
qint64 ParseInt(const QString &text);

// The start-up handler: when no preferences file exists, writes the fifteen
// keys in the table's order at their first-run defaults, Date and Time from
// `now`. Returns true when it wrote them.
bool WriteDefaultsIfMissing(const DateTime &now);

} // namespace Settings
