#include "dates/ExifDates.h"

#include "dates/ContentReaders.h"
#include "dates/JpegSegments.h"
#include "dates/Zone.h"

#include <QDate>
#include <QTime>

#include <cstdint>

namespace Dates {

namespace {

// A date and time of day as a file wrote it, before any zone applies.
struct Written {
    QDate date;
    QTime time;
    qint32 nanoseconds = 0;
    std::optional<int> offset;  // seconds east of UTC, when the text carries one
};

// Field text as written: a value may be padded with blanks or NULs.
QByteArray trimmed(QByteArray text)
{
    while (!text.isEmpty() && (text.back() == '\0' || text.back() == ' '))
        text.chop(1);
    while (!text.isEmpty() && (text.front() == '\0' || text.front() == ' '))
        text.remove(0, 1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at`, or -1.
int digits(const QByteArray &text, qsizetype at, int count)
{
    if (at < 0 || at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "+02:00", "-05:00", and as some cameras write them "-5:00", "+2:00",
// "+0200", "+02". Anything else (a blank "   :  " included) is no offset.
std::optional<int> parseOffset(const QByteArray &raw)
{
    const QByteArray text = trimmed(raw);
    if (text == "Z")
        return 0;
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    qsizetype at = 1;
    const int hourDigits = text.size() > 2 && isDigit(text[2]) ? 2 : 1;
    const int hours = digits(text, at, hourDigits);
    at += hourDigits;
    int minutes = 0;
    if (at < text.size()) {
        if (text[at] == ':')
            ++at;
        minutes = digits(text, at, 2);
        at += 2;
    }
    if (hours < 0 || minutes < 0 || minutes > 59 || at != text.size())
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    // The zones in use run from -12:00 to +14:00.
    if (seconds > 14 * 3600)
        return std::nullopt;
    return sign * seconds;
}

// A decimal fraction of a second: "5" is .5 s, "05" is .05 s, "123456789"
// one nanosecond more than .123456788 s. Digits past the ninth are dropped;
// a value with anything but digits (and padding) in it is no fraction.
qint32 parseFraction(const QByteArray &raw)
{
    const QByteArray text = trimmed(raw);
    qint32 nanoseconds = 0;
    qint32 scale = 100000000;
    for (const char c : text) {
        if (!isDigit(c))
            return 0;
        nanoseconds += (c - '0') * scale;
        scale /= 10;
    }
    return nanoseconds;
}

// "YYYY:MM:DD HH:MM:SS" as Exif writes it; for XMP also "YYYY-MM-DDTHH:MM",
// seconds and their fraction optional, and a zone ("Z", "+02:00") after it.
// A zero date ("0000:00:00 00:00:00"), a blank one ("    :  :     :  :  ")
// or any date that is not on the calendar is no date. XMP dates without a
// time of day are no date either: the file does not say when that day.
std::optional<Written> parseDateTime(const QByteArray &raw, bool xmp)
{
    const QByteArray text = trimmed(raw);
    // Every date either way is at least "YYYY:MM:DD HH:MM".
    if (text.size() < 16 || text.size() > 64)
        return std::nullopt;
    const auto dateSeparator = [](char c) { return c == ':' || c == '-'; };
    if (!dateSeparator(text[4]) || !dateSeparator(text[7]) || (text[10] != ' ' && text[10] != 'T') || text[13] != ':')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2);
    int second = 0;
    qsizetype at = 16;
    Written written;
    if (at < text.size() && text[at] == ':') {
        second = digits(text, at + 1, 2);
        at += 3;
        if (at < text.size() && text[at] == '.') {
            qsizetype end = ++at;
            while (end < text.size() && isDigit(text[end]))
                ++end;
            if (end == at)
                return std::nullopt;
            written.nanoseconds = parseFraction(text.mid(at, end - at));
            at = end;
        }
    } else if (!xmp) {
        return std::nullopt;
    }
    if (at < text.size()) {
        if (!xmp)
            return std::nullopt;
        written.offset = parseOffset(text.mid(at));
        if (!written.offset)
            return std::nullopt;
    }
    if (year < 1 || month < 1 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    written.date = QDate(year, month, day);
    written.time = QTime(hour, minute, second);
    if (!written.date.isValid() || !written.time.isValid())
        return std::nullopt;
    return written;
}

QString offsetText(int offset)
{
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The answer for a written date: its zone (its own offset, else `zone`, with
// the rule for summer time of dates/Zone.h) and the source text
// "<Exif|XMP> <field>[ <offset>]". A date the program cannot set is none.
std::optional<Answer> answerFor(const Written &written, const QString &field, const QTimeZone &zone)
{
    if (written.offset) {
        const std::optional<struct timespec> when =
            OffsetToInstant(written.date, written.time, written.nanoseconds, *written.offset);
        if (!when)
            return std::nullopt;
        return Answer::Date(*when, field + QLatin1Char(' ') + offsetText(*written.offset));
    }
    const std::optional<struct timespec> when = LocalToInstant(written.date, written.time, written.nanoseconds,
                                                               zone.isValid() ? zone : QTimeZone::systemTimeZone());
    if (!when)
        return std::nullopt;
    return Answer::Date(*when, field);
}

// An Exif date with the fields that go with it: its offset (that field, else
// OffsetTime) and its fraction of a second.
std::optional<Answer> exifDate(const ExifFieldTexts &fields, uint16_t dateTag, uint16_t offsetTag, uint16_t fractionTag,
                               const QString &field, const QTimeZone &zone)
{
    constexpr uint16_t OffsetTime = 0x9010;
    const std::optional<QByteArray> date = fields.of(dateTag);
    if (!date)
        return std::nullopt;
    std::optional<Written> written = parseDateTime(*date, false);
    if (!written)
        return std::nullopt;
    for (const uint16_t tag : {offsetTag, OffsetTime}) {
        if (const std::optional<QByteArray> offset = fields.of(tag)) {
            written->offset = parseOffset(*offset);
            if (written->offset)
                break;
        }
    }
    if (const std::optional<QByteArray> fraction = fields.of(fractionTag))
        written->nanoseconds = parseFraction(*fraction);
    return answerFor(*written, field, zone);
}

} // namespace

std::optional<Answer> ExifFieldsDate(const ExifFieldTexts &fields, const QTimeZone &zone)
{
    constexpr uint16_t DateTimeOriginal = 0x9003, DateTimeDigitized = 0x9004;
    constexpr uint16_t OffsetTimeOriginal = 0x9011, OffsetTimeDigitized = 0x9012;
    constexpr uint16_t SubSecTimeOriginal = 0x9291, SubSecTimeDigitized = 0x9292;
    if (auto a = exifDate(fields, DateTimeOriginal, OffsetTimeOriginal, SubSecTimeOriginal,
                          QStringLiteral("Exif DateTimeOriginal"), zone))
        return a;
    return exifDate(fields, DateTimeDigitized, OffsetTimeDigitized, SubSecTimeDigitized,
                    QStringLiteral("Exif CreateDate"), zone);
}

std::optional<Answer> XmpTextDate(const QByteArray &text, const QString &field, const QTimeZone &zone)
{
    const std::optional<Written> written = parseDateTime(text, true);
    if (!written)
        return std::nullopt;
    return answerFor(*written, field, zone);
}

std::optional<Answer> QuickJpegDate(const unsigned char *prefix, std::size_t size, const QTimeZone &zone)
{
    if (KindOf(prefix, size) != Kind::Exif)
        return std::nullopt;
    const std::optional<JpegMetadata> jpeg = FindJpegMetadata(prefix, size);
    if (!jpeg)
        return std::nullopt;
    std::optional<ExifFieldTexts> fields;
    if (jpeg->exif && jpeg->exifSize > 0) {
        fields = ReadExifFields(jpeg->exif, jpeg->exifSize);
        if (!fields)
            return std::nullopt;
        if (std::optional<Answer> a = ExifFieldsDate(*fields, zone))
            return a;
    }
    if (jpeg->xmpSize > 0)
        return std::nullopt;
    return Answer::None(QStringLiteral("no date in the file"));
}

} // namespace Dates
