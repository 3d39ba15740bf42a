/*
 * Parses the ISO 8601 and PDF date texts found in file metadata into a checked Date, turns it into
 * an instant, and wraps it as an Answer that names its source field. Both parsers walk the text
 * with a Cursor that never reads past its end and collect the parts. Make then rejects days and
 * times that do not exist, and offsets of a day or more. Any text left over makes the whole text
 * no date. Instant uses the date's own offset when it has one, else the given zone. Found and
 * FoundUtc turn an instant out of range into no date, not a failure.
 */
#include "dates/RecordedDate.h"

#include "dates/DateRange.h"
#include "dates/Zone.h"

#include <QTime>

#include <algorithm>

namespace Dates::Recorded {

namespace {

// Reads a date text front to back; every read checks what is left first.
class Cursor
{
public:
    explicit Cursor(QStringView text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null QChar, so Take of a real character fails there.
    QChar Peek() const { return AtEnd() ? QChar() : m_text[m_pos]; }
    bool Take(QChar c)
    {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Exactly n ASCII digits, or nothing taken.
    std::optional<int> Digits(int n)
    {
        // The position moves only after all n characters pass, so a failed read takes nothing.
        if (m_text.size() - m_pos < n)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t c = m_text[m_pos + i].unicode();
            // Only ASCII digits count; other scripts' digits fail the read.
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        m_pos += n;
        return value;
    }
    bool NextIsDigit() const { return !AtEnd() && Peek().unicode() >= u'0' && Peek().unicode() <= u'9'; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The parts of a date and time, checked: a real day, a real time of day.
std::optional<Date> Make(int year, int month, int day, int hour, int minute, int second, int nanosecond,
                         std::optional<int> offset)
{
    const QDate date(year, month, day);
    // QDate rejects days that do not exist, such as 2023-02-29, but it accepts years below 1.
    // Digits never yields a negative value, so only upper bounds are checked, and a leap second
    // (60) is refused.
    if (year < 1 || !date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    if (offset && (*offset <= -24 * 3600 || *offset >= 24 * 3600))
        return std::nullopt;
    // For example, 13:45:10 becomes secondOfDay 49510.
    return Date{date, hour * 3600 + minute * 60 + second, nanosecond, offset};
}

bool SkipBlanks(QStringView &text)
{
    text = text.trimmed();
    return !text.isEmpty();
}

} // namespace

std::optional<Date> ParseIso(QStringView text)
{
    if (!SkipBlanks(text))
        return std::nullopt;
    Cursor in(text);
    const auto year = in.Digits(4);
    if (!year || !in.Take(u'-'))
        return std::nullopt; // a year alone is no date
    const auto month = in.Digits(2);
    if (!month || !in.Take(u'-'))
        return std::nullopt; // nor is a year and month
    const auto day = in.Digits(2);
    if (!day)
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, nanosecond = 0;
    std::optional<int> offset;
    // Without a "T" or a space, the time stays at midnight. Anything else that follows is caught
    // by the end check.
    if (in.Take(u'T') || in.Take(u' ')) {
        const auto h = in.Digits(2);
        if (!h)
            return std::nullopt;
        hour = *h;
        // Minutes and seconds are each optional: "2019-05-01T13" is 13:00:00.
        if (in.Take(u':')) {
            const auto m = in.Digits(2);
            if (!m)
                return std::nullopt;
            minute = *m;
            if (in.Take(u':')) {
                const auto s = in.Digits(2);
                if (!s)
                    return std::nullopt;
                second = *s;
                if (in.Take(u'.') || in.Take(u',')) {
                    if (!in.NextIsDigit())
                        return std::nullopt;
                    // Nine digits are a nanosecond; any further digits are cut.
                    int digits = 0;
                    // Digits(1) cannot fail after NextIsDigit. For example, ".5" gives 5, scaled
                    // to 500,000,000, and ".1234567891" keeps 123456789.
                    for (; in.NextIsDigit(); ++digits) {
                        const int digit = *in.Digits(1);
                        if (digits < 9)
                            nanosecond = nanosecond * 10 + digit;
                    }
                    for (; digits < 9; ++digits)
                        nanosecond *= 10;
                }
            }
        }
        // An offset is read only after a time, so "2019-05-01Z" is left over and rejected.
        if (in.Take(u'Z')) {
            offset = 0;
        } else if (in.Peek() == u'+' || in.Peek() == u'-') {
            // If "+" is not there, the comma expression takes the "-" and yields -1.
            const int sign = in.Take(u'+') ? 1 : (in.Take(u'-'), -1);
            const auto oh = in.Digits(2);
            if (!oh)
                return std::nullopt;
            int om = 0;
            if (in.Take(u':')) {
                const auto m = in.Digits(2);
                if (!m)
                    return std::nullopt;
                om = *m;
            } else if (const auto m = in.Digits(2)) {
                om = *m;
            }
            if (om > 59)
                return std::nullopt;
            // The offset hours are not capped here; Make rejects a day or more. For example,
            // "-05:30" gives -19800.
            offset = sign * (*oh * 3600 + om * 60);
        }
    }
    if (!in.AtEnd())
        return std::nullopt;
    return Make(*year, *month, *day, hour, minute, second, nanosecond, offset);
}

std::optional<Date> ParsePdf(QStringView text)
{
    if (!SkipBlanks(text))
        return std::nullopt;
    Cursor in(text);
    // The "D:" prefix is optional, but a "D" without its colon is no date.
    if (in.Take(u'D'))
        if (!in.Take(u':'))
            return std::nullopt;
    const auto year = in.Digits(4);
    if (!year)
        return std::nullopt;
    // Every part after the year may be missing, from the right.
    const auto month = in.Digits(2);
    // The day is read only after a month, so a year with a month alone fails here.
    const auto day = month ? in.Digits(2) : std::nullopt;
    if (!day)
        return std::nullopt; // a year, or a year and month, is no date
    // Each time part is read only when the one before it was.
    const auto hour = in.Digits(2);
    const auto minute = hour ? in.Digits(2) : std::nullopt;
    const auto second = minute ? in.Digits(2) : std::nullopt;
    std::optional<int> offset;
    if (in.Take(u'Z')) {
        offset = 0;
        // "Z00'00'" is written too.
        if (const auto oh = in.Digits(2)) {
            in.Take(u'\'');
            in.Digits(2);
        }
    } else if (in.Peek() == u'+' || in.Peek() == u'-') {
        // A sign with no digits after it gives offset 0.
        const int sign = in.Take(u'+') ? 1 : (in.Take(u'-'), -1);
        int oh = 0, om = 0;
        if (const auto h = in.Digits(2)) {
            oh = *h;
            in.Take(u'\'');
            if (const auto m = in.Digits(2))
                om = *m;
        }
        if (om > 59)
            return std::nullopt;
        offset = sign * (oh * 3600 + om * 60);
    }
    // Takes the closing apostrophe of "+02'00'".
    in.Take(u'\'');
    if (!in.AtEnd())
        return std::nullopt;
    // For example, "D:20190501134510+02'00'" gives 2019-05-01 13:45:10 with offset 7200.
    return Make(*year, *month, *day, hour.value_or(0), minute.value_or(0), second.value_or(0), 0, offset);
}

std::optional<struct timespec> Instant(const Date &date, const QTimeZone &zone)
{
    // 86399*1000 still fits in an int.
    const QTime time = QTime::fromMSecsSinceStartOfDay(date.secondOfDay * 1000);
    // The text's own offset wins; `zone` matters only for a date without one.
    if (date.offsetSeconds)
        return OffsetToInstant(date.day, time, date.nanosecond, *date.offsetSeconds);
    return LocalToInstant(date.day, time, date.nanosecond, zone);
}

QString OffsetText(int offsetSeconds)
{
    // The magnitude is in whole minutes, so seconds are dropped: -19800 becomes 330 minutes,
    // "-05:30".
    const int magnitude = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

Answer Found(const Date &date, const QTimeZone &zone, const char *field)
{
    const auto when = Instant(date, zone);
    // A date out of range is no date, not a failure.
    if (!when)
        return Answer::None(QStringLiteral("the date in the file is out of range"));
    QString source = QString::fromLatin1(field);
    if (date.offsetSeconds)
        source += u' ' + OffsetText(*date.offsetSeconds);
    return Answer::Date(*when, source);
}

Answer FoundUtc(std::optional<struct timespec> when, const char *field)
{
    // This instant has not passed through Instant, so its range is checked here.
    if (!when || !InRange(*when))
        return Answer::None(QStringLiteral("the date in the file is out of range"));
    return Answer::Date(*when, QString::fromLatin1(field));
}

} // namespace Dates::Recorded
