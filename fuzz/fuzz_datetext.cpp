// The stored date and time texts ("DD-MM-YYYY", "HH:MM"), the whole-number
// form of the settings, and the date-time arithmetic under them, checked
// against small independent references: a text is read as its leading
// numbers, normalised like a calendar; a real date and time written out and
// read back is unchanged; a local time turned into a file time and back is
// unchanged unless the zone skips it.

#include "fuzz/FuzzSupport.h"

#include "platform/Clock.h"
#include "calendar/DateText.h"
#include "platform/DateTime.h"
#include "settings/Settings.h"
#include "calendar/SupDate.h"

#include <QString>

#include <limits>

using FuzzSupport::Input;

namespace {

constexpr int FixedSecond = 37;

bool leapYear(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int month, qint64 year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

// Leap years before year y (y >= 1), the Gregorian rule counted outright.
qint64 leapYearsBefore(qint64 y) { return (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; }

// Days from 1 January 1904 to the date (years 1 to 9999).
qint64 referenceDays(qint64 year, int month, int day)
{
    qint64 days = 365 * (year - 1904) + leapYearsBefore(year) - leapYearsBefore(1904);
    for (int m = 1; m < month; ++m)
        days += daysInMonth(m, year);
    return days + day - 1;
}

// A piece's leading number: an optional "-" and ASCII digits.
int referenceNumber(const QString &piece)
{
    int i = 0;
    const bool negative = !piece.isEmpty() && piece[0] == u'-';
    if (negative)
        ++i;
    int value = 0;
    for (; i < piece.size() && piece[i].unicode() >= '0' && piece[i].unicode() <= '9'; ++i)
        value = value * 10 + (piece[i].unicode() - '0');
    return negative ? -value : value;
}

void checkCanonical(const DateTime &d)
{
    const qint64 year = d.Year();
    const int month = d.Month();
    FUZZ_CHECK(month >= 1 && month <= 12);
    FUZZ_CHECK(d.Day() >= 1 && d.Day() <= daysInMonth(month, year));
    FUZZ_CHECK(d.Hour() >= 0 && d.Hour() <= 23);
    FUZZ_CHECK(d.Minute() >= 0 && d.Minute() <= 59);
    FUZZ_CHECK(d.Second() >= 0 && d.Second() <= 59);
    FUZZ_CHECK(d.DayOfWeek() >= 1 && d.DayOfWeek() <= 7);
    FUZZ_CHECK(DateTime::FromParts(d.Year(), month, d.Day(), d.Hour(), d.Minute(), d.Second()) == d);
    if (year >= 1 && year <= 9999) {
        // 1 January 1904 was a Friday (6, counting from Sunday as 1).
        const qint64 days = referenceDays(year, month, d.Day());
        FUZZ_CHECK(d.DayOfWeek() == int(((days + 5) % 7 + 7) % 7) + 1);
        FUZZ_CHECK(d.TotalSeconds() == days * 86400 + d.Hour() * 3600 + d.Minute() * 60 + d.Second());
        FUZZ_CHECK(SupDate::ValidDate(d.Day(), month, int(year)));
    }
}

// The texts as the store may hold them: any characters, often the right length.
QString drawText(Input &in, int usualLength)
{
    const uint8_t mode = in.Byte();
    QString text;
    const int length = mode < 192 ? usualLength : mode % (usualLength + 3);
    static const char16_t alphabet[] = u"0123456789-:0123456789 +.\u0660\u00B2\uFF11x";
    for (int i = 0; i < length; ++i) {
        const uint8_t c = in.Byte();
        text += c < 0xE0 ? QChar(alphabet[c % (std::size(alphabet) - 1)]) : QChar(char16_t(0x20 + c));
    }
    return text;
}

void checkStoredTexts(Input &in)
{
    const QString date = drawText(in, 10);
    const QString time = drawText(in, 5);
    const DateTime d = Globals::DBDateTimeStrToDate(date, time);
    if (date.size() != 10 || time.size() != 5) {
        FUZZ_CHECK(d == DateTime());
        return;
    }
    // The five numbers, normalised as one value, with the clock's second.
    const DateTime expected = DateTime::FromParts(referenceNumber(date.mid(6, 4)), referenceNumber(date.mid(3, 2)),
                                                  referenceNumber(date.mid(0, 2)), referenceNumber(time.mid(0, 2)),
                                                  referenceNumber(time.mid(3, 2)), FixedSecond);
    FUZZ_CHECK(d == expected);
    checkCanonical(d);

    // Written back, a date of years 0 to 9999 has the stored forms' lengths and
    // reads back as itself, second aside.
    if (d.Year() >= 0 && d.Year() <= 9999) {
        const QString dateText = Globals::DateToDBDateStr(d);
        const QString timeText = Globals::TimeToDBTimeStr(d);
        FUZZ_CHECK(dateText.size() == 10 && timeText.size() == 5);
        FUZZ_CHECK(Globals::DBDateTimeStrToDate(dateText, timeText) == d);
        // A text that already names a real date and time in that form is
        // written back unchanged.
        const bool plain = date[2] == u'-' && date[5] == u'-' && time[2] == u':';
        bool digits = true;
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
            digits = digits && date[i].unicode() >= '0' && date[i].unicode() <= '9';
        for (int i : {0, 1, 3, 4})
            digits = digits && time[i].unicode() >= '0' && time[i].unicode() <= '9';
        const int day = referenceNumber(date.mid(0, 2)), month = referenceNumber(date.mid(3, 2));
        const int year = referenceNumber(date.mid(6, 4));
        const int hour = referenceNumber(time.mid(0, 2)), minute = referenceNumber(time.mid(3, 2));
        if (plain && digits && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year)
            && hour <= 23 && minute <= 59) {
            FUZZ_CHECK(dateText == date && timeText == time);
        }
    }
}

void checkParts(Input &in)
{
    // Any parts an entry field or a stored text can give, normalised.
    const int year = in.Between(-20000, 20000);
    const int month = in.Between(-1000, 1000);
    const int day = in.Between(-100000, 100000);
    const int hour = in.Between(-100000, 100000);
    const int minute = in.Between(-100000, 100000);
    const int second = in.Between(-100000, 100000);
    DateTime d = DateTime::FromParts(year, month, day, hour, minute, second);
    checkCanonical(d);
    // Normalisation is linear in the time parts and the day.
    FUZZ_CHECK(d.TotalSeconds() - DateTime::FromParts(year, month, 1).TotalSeconds()
               == qint64(day - 1) * 86400 + qint64(hour) * 3600 + qint64(minute) * 60 + second);

    // Setting one part equals building from parts with that one replaced.
    const int value = in.Between(-1000, 3000);
    const DateTime before = d;
    const int y = before.Year(), mo = before.Month(), da = before.Day();
    const int h = before.Hour(), mi = before.Minute(), s = before.Second();
    DateTime expected;
    switch (in.Byte() % 6) {
    case 0: d.SetYear(value); expected = DateTime::FromParts(value, mo, da, h, mi, s); break;
    case 1: d.SetMonth(value); expected = DateTime::FromParts(y, value, da, h, mi, s); break;
    case 2: d.SetDay(value); expected = DateTime::FromParts(y, mo, value, h, mi, s); break;
    case 3: d.SetHour(value); expected = DateTime::FromParts(y, mo, da, value, mi, s); break;
    case 4: d.SetMinute(value); expected = DateTime::FromParts(y, mo, da, h, value, s); break;
    default: d.SetSecond(value); expected = DateTime::FromParts(y, mo, da, h, mi, value); break;
    }
    FUZZ_CHECK(d == expected);
    checkCanonical(d);

    int hour12 = 0;
    bool am = false;
    SupDate::Get12Hour(d, hour12, am);
    FUZZ_CHECK(hour12 >= 1 && hour12 <= 12);
    FUZZ_CHECK((hour12 % 12) + (am ? 0 : 12) == d.Hour());

    const int checkDay = in.Between(-40, 40), checkMonth = in.Between(-2, 14);
    const bool real = checkMonth >= 1 && checkMonth <= 12 && checkDay >= 1
                      && checkDay <= daysInMonth(checkMonth, year);
    FUZZ_CHECK(SupDate::ValidDate(checkDay, checkMonth, year) == real);
}

void checkFileTimes(Input &in)
{
    // The zone (set once, at start) has summer time: an hour skipped in March
    // and repeated in October.
    const DateTime d = DateTime::FromParts(in.Between(1800, 2200), in.Between(1, 12), in.Between(1, 31),
                                           in.Between(0, 23), in.Between(0, 59), in.Between(0, 59));
    const time_t t = d.ToTimespec().tv_sec;
    const DateTime back = DateTime::FromUnixSeconds(t);
    // Either the same wall-clock time, or one the zone skips, moved on by the gap ...
    const qint64 moved = back.TotalSeconds() - d.TotalSeconds();
    FUZZ_CHECK(moved == 0 || moved == 3600);
    // ... which no file time shows; and a repeated wall-clock time takes its
    // first occurrence.
    FUZZ_CHECK(DateTime::FromUnixSeconds(t - 3600) != d);
}

void checkWholeNumbers(Input &in)
{
    const QString text = drawText(in, in.Byte() % 24);
    qint64 reference = 0;
    int i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    __int128 value = 0;
    for (; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > (__int128(1) << 64))
            value = __int128(1) << 64;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint64>::max())
        reference = std::numeric_limits<qint64>::max();
    else if (value < std::numeric_limits<qint64>::min())
        reference = std::numeric_limits<qint64>::min();
    else
        reference = qint64(value);
    FUZZ_CHECK(Settings::ParseInt(text) == reference);
    // A number written in the whole-number form reads back as itself.
    const qint64 n = in.I64();
    FUZZ_CHECK(Settings::ParseInt(QString::number(n)) == n);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Clock::SetNowFunction([] { return DateTime::FromParts(2010, 12, 31, 23, 59, FixedSecond); });
    // A rule, not a zone file: the same on every machine.
    DateTime::SetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    while (!in.Empty()) {
        switch (in.Byte() % 4) {
        case 0: checkStoredTexts(in); break;
        case 1: checkParts(in); break;
        case 2: checkFileTimes(in); break;
        default: checkWholeNumbers(in); break;
        }
    }
    return 0;
}
