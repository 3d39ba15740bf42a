/*
 * Turns file times, file names and per-item results into the text and JSON lines the command line
 * prints. Times are broken down in local time, falling back to bare epoch seconds when that fails.
 * printableAt decodes one UTF-8 character at a time and is shared by HasControls and ShellQuoted,
 * so both agree on which bytes count as unprintable. ItemText and ItemJson both build on
 * itemDates. itemDates merges the requested times with the item's earlier status and swaps in real
 * creation dates where both ends of the change have them.
 */
#include "cli/CliOutput.h"

#include <QJsonDocument>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

bool brokenDown(time_t seconds, struct tm &tm) { return ::localtime_r(&seconds, &tm) != nullptr; }

QByteArray fraction(long nsec)
{
    // Zero gives nothing, so whole seconds print without a fraction. So does any value outside one
    // second's range, such as a UTIME flag.
    if (nsec <= 0 || nsec >= 1000000000)
        return {};
    char buf[16];
    // Always nine zero-padded digits: 5000000 ns gives ".005000000".
    std::snprintf(buf, sizeof buf, ".%09ld", nsec);
    return QByteArray(buf);
}

struct timespec after(const struct timespec &asked, const struct timespec &before)
{
    // UTIME_OMIT means this date is left alone, so its value after the change is the one it had
    // before.
    return asked.tv_nsec == UTIME_OMIT ? before : asked;
}

} // namespace

QByteArray CliOutput::LocalText(const struct timespec &t)
{
    struct tm tm {};
    // When the seconds cannot be broken down, the raw count is printed instead: 123 s and
    // 500000000 ns give "123.500000000".
    if (!brokenDown(t.tv_sec, tm))
        return QByteArray::number(qint64(t.tv_sec)) + fraction(t.tv_nsec);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return QByteArray(buf) + fraction(t.tv_nsec);
}

QByteArray CliOutput::IsoText(const struct timespec &t)
{
    struct tm tm {};
    if (!brokenDown(t.tv_sec, tm))
        return QByteArray::number(qint64(t.tv_sec)) + fraction(t.tv_nsec);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // tm_gmtoff is in seconds east of UTC. For -12600, a is 12600, which gives 3 hours and 30
    // minutes, so the zone reads "-03:30". Any leftover seconds of the offset are dropped.
    const long offset = tm.tm_gmtoff;
    const long a = std::labs(offset);
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
    return QByteArray(buf) + fraction(t.tv_nsec) + zone;
}

QByteArray CliOutput::LocalTextNs(qint64 ns)
{
    struct timespec t {};
    // Only whole seconds are kept, truncated toward zero: 1500000000 ns becomes 1 s and prints
    // with no fraction.
    t.tv_sec = time_t(ns / 1000000000);
    t.tv_nsec = 0;
    return LocalText(t);
}

void CliOutput::PutName(QJsonObject &object, const QString &key, const QByteArray &name)
{
    const QString text = QString::fromUtf8(name);
    object.insert(key, text);
    // Converting back only differs when invalid bytes were replaced, so only names that are not
    // valid UTF-8 get a "KEY_base64" entry.
    if (text.toUtf8() != name)
        object.insert(key + u"_base64", QString::fromLatin1(name.toBase64()));
}

QByteArray CliOutput::JsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

// The length of the character at `i` when it is printable UTF-8; 0 for a
// control character, a byte that starts no valid sequence, or a character
// that is not printable (C1 controls, format characters, unassigned).
int printableAt(const QByteArray &name, qsizetype i)
{
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80)
        return c >= 0x20 && c != 0x7f ? 1 : 0;
    // The lead byte gives the length. 0x80 to 0xc1 are continuation bytes or overlong two-byte
    // leads, and 0xf5 and above lie past Unicode. A sequence cut short by the end of the name also
    // gives 0.
    const int length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (length == 0 || i + length > name.size())
        return 0;
    // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07. For "é" (C3 A9), 0xc3 &
    // 0x1f is 3, and (3 << 6) | 0x29 is 0xe9.
    char32_t code = c & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(name[i + k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and code points past Unicode's end.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff))
        || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return QChar::isPrint(code) ? length : 0;
}

// The letter of a control character's escape, as in $'\n'; 0 for octal.
char escapeLetter(unsigned char c)
{
    switch (c) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    default: return 0;
    }
}

// Whether the shell reads the ASCII character at `i` as something other
// than itself, where it stands.
bool shellSpecial(const QByteArray &name, qsizetype i)
{
    switch (name[i]) {
    case '{':
    case '}':
        // A brace is special only as the whole name, "{" or "}".
        return name.size() == 1;
    case '#':
    case '~':
        return i == 0;
    case ' ': case '!': case '"': case '$': case '&': case '\'': case '(': case ')': case '*': case ';':
    case '<': case '=': case '>': case '?': case '[': case '\\': case '^': case '`': case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

bool CliOutput::HasControls(const QByteArray &name)
{
    for (qsizetype i = 0; i < name.size();) {
        const int n = printableAt(name, i);
        if (n == 0)
            return true;
        i += n;
    }
    return false;
}

QByteArray CliOutput::ShellQuoted(const QByteArray &name)
{
    // An empty name is never plain and comes out as ''.
    bool plain = !name.isEmpty();
    // Double quotes are only tried for names holding a single quote.
    bool doubleQuotes = name.contains('\'');
    for (qsizetype i = 0; i < name.size();) {
        const int n = printableAt(name, i);
        if (n == 0) {
            // Any unprintable byte forces the single-quote form, since it needs $'...'.
            plain = doubleQuotes = false;
            break;
        }
        if (n == 1 && shellSpecial(name, i)) {
            plain = false;
            // Within double quotes only a blank, a quote and a leading # or
            // ~ stand for themselves; anything else keeps single quotes.
            const char c = name[i];
            // "it's" keeps double quotes. "it's $x" loses them on the $ and becomes 'it'\''s $x'.
            if (c != ' ' && c != '\'' && c != '#' && c != '~' && c != '{' && c != '}')
                doubleQuotes = false;
        } else if (n == 1 && (name[i] == '#' || name[i] == '~' || name[i] == '{' || name[i] == '}')) {
            doubleQuotes = false; // as coreutils does, though the shell would not mind
        }
        i += n;
    }
    if (plain)
        return name;
    if (doubleQuotes)
        return '"' + name + '"';
    QByteArray out = "'";
    bool escaping = false; // inside $'...'
    for (qsizetype i = 0; i < name.size();) {
        const int n = printableAt(name, i);
        if (n == 0) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            const auto c = static_cast<unsigned char>(name[i]);
            if (const char letter = escapeLetter(c)) {
                out += '\\';
                out += letter;
            } else {
                char octal[5];
                // Other bytes become three octal digits: 0xe9 gives \351. Five bytes hold the
                // backslash, the digits and the terminator.
                std::snprintf(octal, sizeof octal, "\\%03o", unsigned(c));
                out += octal;
            }
            // Unprintable input advances one byte at a time, so a broken multi-byte sequence gives
            // one escape per byte.
            ++i;
            continue;
        }
        if (name[i] == '\'') {
            // Ends the quotes (or the $'...'), an escaped quote, quotes again.
            out += "'\\''";
            escaping = false;
            ++i;
            continue;
        }
        if (escaping)
            out += "''";
        escaping = false;
        out += name.mid(i, n);
        i += n;
    }
    // This also closes a $'...' left open when the name ends in an escape.
    out += '\'';
    return out;
}

const char *CliOutput::TypeName(mode_t mode)
{
    // The mode is the item's own, as lstat-style status gives it, so a link reports "link" rather
    // than its target's type.
    return S_ISREG(mode) ? "file" : S_ISDIR(mode) ? "folder" : S_ISLNK(mode) ? "link" : "other";
}

namespace {

// The creation and modification dates of an item before and after, and
// whether the creation date is a real one.
struct ItemDates {
    // Slot 0 is the creation date, kept in the access time unless realCreation is set. Slot 1 is
    // the modification date.
    struct timespec old[2];
    struct timespec now[2];
    bool changed[2];
    bool realCreation = false;
};

ItemDates itemDates(const struct stat &before, const struct timespec times[2], const CreationDate::Change *creation)
{
    ItemDates d {{before.st_atim, before.st_mtim}, {}, {}};
    for (int i = 0; i < 2; ++i) {
        d.now[i] = after(times[i], d.old[i]);
        // Changed means the date was asked for, not that its value differs.
        d.changed[i] = times[i].tv_nsec != UTIME_OMIT;
    }
    // Real creation dates replace slot 0 only when both the old and the new ticks convert.
    // Otherwise the access-time view stays.
    if (creation && CreationDate::FromTicks(creation->oldTicks, d.old[0])
        && CreationDate::FromTicks(creation->newTicks, d.now[0])) {
        d.changed[0] = true;
        d.realCreation = true;
    }
    return d;
}

} // namespace

QByteArray CliOutput::ItemText(const QByteArray &path, const struct stat &before, const struct timespec times[2],
                               const CreationDate::Change *creation, const QString &source)
{
    const ItemDates d = itemDates(before, times, creation);
    QByteArray line = path;
    // A line reads like "PATH: creation OLD -> NEW (access time); modification OLD (unchanged)".
    const char *names[2] = {": creation ", "; modification "};
    for (int i = 0; i < 2; ++i) {
        line += names[i];
        line += LocalText(d.old[i]);
        if (!d.changed[i])
            line += " (unchanged)";
        else
            line += " -> " + LocalText(d.now[i]);
        // Where the creation date is stored is only noted when it changes.
        if (i == 0 && d.changed[0])
            line += d.realCreation ? " (creation time)" : " (access time)";
    }
    if (!source.isEmpty())
        line += " (from " + source.toUtf8() + ')';
    line += '\n';
    return line;
}

QByteArray CliOutput::SkipText(const QByteArray &path, const QString &reason)
{
    return path + ": left as it is: " + reason.toUtf8() + '\n';
}

QJsonObject CliOutput::SkipJson(const QByteArray &path, const QString &reason, bool dryRun)
{
    QJsonObject item;
    PutName(item, QStringLiteral("path"), path);
    item.insert(u"skipped", true);
    item.insert(u"reason", reason);
    item.insert(u"dry_run", dryRun);
    return item;
}

QJsonObject CliOutput::ItemJson(const QByteArray &path, const struct stat &before, const struct timespec times[2],
                                bool dryRun, const CreationDate::Change *creation, const QString &source)
{
    const ItemDates d = itemDates(before, times, creation);
    QJsonObject item;
    PutName(item, QStringLiteral("path"), path);
    item.insert(u"type", QLatin1String(TypeName(before.st_mode)));
    const char *names[2] = {"creation", "modification"};
    for (int i = 0; i < 2; ++i) {
        // IsoText gives ASCII only, so Latin-1 decoding is exact.
        QJsonObject date {{u"before"_qs, QString::fromLatin1(IsoText(d.old[i]))},
                          {u"after"_qs, QString::fromLatin1(IsoText(d.now[i]))},
                          {u"changed"_qs, d.changed[i]}};
        if (i == 0)
            date.insert(u"stored_in", d.realCreation ? u"creation_time"_qs : u"access_time"_qs);
        item.insert(QLatin1String(names[i]), date);
    }
    if (!source.isEmpty())
        item.insert(u"source", source);
    item.insert(u"dry_run", dryRun);
    return item;
}
