#include "settings/Settings.h"

#include "calendar/DateText.h"
#include "platform/DateTime.h"
#include "settings/SupPrefs.h"

#include <array>
#include <limits>

namespace {

enum class Form { WholeNumber, Boolean, DateText, TimeText, ColumnWidths, Text };

struct Entry {
    Settings::Key key;
    const char *name;
    Form form;
    // The first-run default: the text of a whole number or of the column
    // widths, the flag of a Boolean; Date and Time take the start-up instant.
    const char *defaultText;
    bool defaultFlag;
};

// In the order the first run writes them; the first FirstRunKeys of them.
constexpr size_t FirstRunKeys = 15;
constexpr std::array<Entry, 19> Table {{
    {Settings::Key::X, "X", Form::WholeNumber, "-1", false},
    {Settings::Key::Y, "Y", Form::WholeNumber, "-1", false},
    {Settings::Key::W, "W", Form::WholeNumber, "460", false},
    {Settings::Key::H, "H", Form::WholeNumber, "320", false},
    {Settings::Key::ColWidths, "ColWidths", Form::ColumnWidths, "55%,25%,*", false},
    {Settings::Key::ConfirmTouch, "ConfirmTouch", Form::Boolean, nullptr, true},
    {Settings::Key::Remove, "Remove", Form::Boolean, nullptr, false},
    {Settings::Key::Save, "Save", Form::Boolean, nullptr, false},
    {Settings::Key::What, "What", Form::WholeNumber, "0", false},
    {Settings::Key::How, "How", Form::WholeNumber, "0", false},
    {Settings::Key::RandomHow, "RandomHow", Form::WholeNumber, "0", false},
    {Settings::Key::Date, "Date", Form::DateText, nullptr, false},
    {Settings::Key::Time, "Time", Form::TimeText, nullptr, false},
    {Settings::Key::Creation, "Creation", Form::Boolean, nullptr, true},
    {Settings::Key::Modified, "Modified", Form::Boolean, nullptr, true},
    {Settings::Key::ShiftBy, "ShiftBy", Form::Text, "", false},
    {Settings::Key::Reference, "Reference", Form::Text, "", false},
    {Settings::Key::Zone, "Zone", Form::Text, "", false},
    {Settings::Key::FolderDates, "FolderDates", Form::WholeNumber, "0", false},
}};

constexpr bool tableFollowsEnum()
{
    for (size_t i = 0; i < Table.size(); ++i) {
        if (static_cast<size_t>(Table[i].key) != i)
            return false;
    }
    return true;
}
static_assert(tableFollowsEnum(), "Settings::Key and the table must list the keys in one order");

const Entry &entryOf(Settings::Key key) { return Table[static_cast<size_t>(key)]; }

QString defaultText(const Entry &e, const DateTime &now)
{
    switch (e.form) {
    case Form::DateText:
        return Globals::DateToDBDateStr(now);
    case Form::TimeText:
        return Globals::TimeToDBTimeStr(now);
    case Form::Boolean:
        return e.defaultFlag ? Settings::TrueText() : Settings::FalseText();
    default:
        return QString::fromLatin1(e.defaultText);
    }
}

} // namespace

QString Settings::Name(Key key) { return QString::fromLatin1(entryOf(key).name); }

QString Settings::TrueText() { return QStringLiteral("True"); }
QString Settings::FalseText() { return QStringLiteral("False"); }

qint64 Settings::ParseInt(const QString &text)
{
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (negative)
        ++i;
    // Accumulated as a negative number, whose range is the wider one, and
    // held at the limit instead of overflowing on a long run of digits.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (value < (lowest + digit) / 10) {
            value = lowest;
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == lowest ? std::numeric_limits<qint64>::max() : -value;
}

QString Settings::ReadText(Key key) { return SupPrefs::GetPref(Name(key)); }
qint64 Settings::ReadInt(Key key) { return ParseInt(ReadText(key)); }
bool Settings::ReadBool(Key key) { return ReadText(key) == TrueText(); }

void Settings::WriteText(Key key, const QString &value) { SupPrefs::PutPref(Name(key), value); }
void Settings::WriteInt(Key key, qint64 value) { WriteText(key, QString::number(value)); }
void Settings::WriteBool(Key key, bool value) { WriteText(key, value ? TrueText() : FalseText()); }

void Settings::WriteTexts(const QList<std::pair<Key, QString>> &values)
{
    QList<std::pair<QString, QString>> entries;
    entries.reserve(values.size());
    for (const auto &[key, value] : values)
        entries.append({Name(key), value});
    SupPrefs::PutPrefs(entries);
}

bool Settings::WriteDefaultsIfMissing(const DateTime &now)
{
    // Only the file's existence counts: an empty file, or one missing some
    // keys, is left alone and the missing keys read as empty text.
    if (!SupPrefs::PrefFileName().isEmpty())
        return false;
    // All keys in one write: a first start cut short must not leave a file
    // that exists, and so is never completed, but lacks some keys.
    QList<std::pair<QString, QString>> defaults;
    for (size_t i = 0; i < FirstRunKeys; ++i)
        defaults.append({QString::fromLatin1(Table[i].name), defaultText(Table[i], now)});
    SupPrefs::PutPrefs(defaults);
    return true;
}
