#include "calendar/DateText.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace {

constexpr int DateTextLength = 10; // DD-MM-YYYY
constexpr int TimeTextLength = 5;  // HH:MM

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The number at the start of a piece of stored text: an optional "-" and
// the digits that follow; 0 when the piece does not start with a number.
// Pieces are at most four characters long, so an int cannot overflow.
int leadingNumber(QStringView piece)
{
    qsizetype i = 0;
    const bool negative = i < piece.size() && piece[i] == u'-';
    if (negative)
        ++i;
    int value = 0;
    for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
        value = value * 10 + (piece[i].unicode() - u'0');
    return negative ? -value : value;
}

} // namespace

int Globals::MinYear() { return 1970; }
int Globals::MaxYear() { return 2040; }

QString Globals::DateToDBDateStr(const DateTime &d)
{
    return padded(d.Day(), 2) + u'-' + padded(d.Month(), 2) + u'-' + padded(d.Year(), 4);
}

QString Globals::TimeToDBTimeStr(const DateTime &d)
{
    return padded(d.Hour(), 2) + u':' + padded(d.Minute(), 2);
}

DateTime Globals::DBDateTimeStrToDate(const QString &date, const QString &time)
{
    if (date.size() != DateTextLength || time.size() != TimeTextLength)
        return DateTime(); // the origin, 1 January 1904 00:00:00

    // The separators are not looked at. All five parts are normalised as one
    // value: assigning them one by one to the present would clip 31 January
    // while the present is in February.
    const QStringView d(date);
    const QStringView t(time);
    return DateTime::FromParts(leadingNumber(d.mid(6, 4)), leadingNumber(d.mid(3, 2)),
                               leadingNumber(d.mid(0, 2)), leadingNumber(t.mid(0, 2)),
                               leadingNumber(t.mid(3, 2)), Clock::Now().Second());
}
