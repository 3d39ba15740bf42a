// Dates in file names. Names built from drawn parts in each known form, with
// impossible parts among them, against a small model of what each must give
// (the calendar counted outright, a fixed zone); and any text at all: a date
// is in range with the source "name", or there is none with its reason, the
// folder part of a path never counts, a name with fewer than eight digits has
// no date, and the zone moves a date by its offset or not at all.

#include "fuzz/FuzzSupport.h"

#include "dates/DateRange.h"
#include "dates/NameDates.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

using Dates::Answer;
using FuzzSupport::Input;

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01, the Gregorian calendar counted year by year.
qint64 daysSince1970(int year, int month, int day)
{
    qint64 days = 0;
    for (int y = 1970; y < year; ++y)
        days += leapYear(y) ? 366 : 365;
    for (int y = year; y < 1970; ++y)
        days -= leapYear(y) ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += daysInMonth(m, year);
    return days + day - 1;
}

QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }
QString fourDigits(int n) { return QString::number(n).rightJustified(4, u'0'); }

void checkAnswerShape(const Answer &a)
{
    FUZZ_CHECK(a.kind != Answer::Kind::Failed);
    if (a.kind == Answer::Kind::Date) {
        FUZZ_CHECK(a.source == QLatin1String("name"));
        FUZZ_CHECK(Dates::InRange(a.when));
        // Years 1900 to 2100 of the name, a zone at most 14 hours off.
        FUZZ_CHECK(a.when.tv_sec >= -2208988800LL - 14 * 3600);
        FUZZ_CHECK(a.when.tv_sec <= 4133980799LL + 14 * 3600);
    } else {
        FUZZ_CHECK(a.reason == QLatin1String("no date in the name"));
    }
}

// Any text as a name.
void checkAnyName(Input &in)
{
    static const QTimeZone utc = QTimeZone::utc();
    static const QTimeZone east(5 * 3600);
    const QByteArray bytes = in.Chunk(96);
    const QString name = in.Bool() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    const Answer a = Dates::DateFromName(name, utc);
    checkAnswerShape(a);

    int digits = 0;
    // The item's own name: a path's last part, after any final "/".
    QString last = name;
    while (last.endsWith(u'/'))
        last.chop(1);
    last = last.mid(last.lastIndexOf(u'/') + 1);
    for (QChar c : last)
        digits += c >= u'0' && c <= u'9';
    if (digits < 8)
        FUZZ_CHECK(a.kind == Answer::Kind::NoDate);

    // Five hours east, a local date is five hours earlier; a UTC one the same.
    const Answer b = Dates::DateFromName(name, east);
    FUZZ_CHECK(a.kind == b.kind);
    if (a.kind == Answer::Kind::Date) {
        const qint64 moved = qint64(a.when.tv_sec) - b.when.tv_sec;
        FUZZ_CHECK(moved == 0 || moved == 5 * 3600);
        FUZZ_CHECK(a.when.tv_nsec == b.when.tv_nsec);
    }

    // A folder around it changes nothing.
    if (!name.isEmpty() && !name.contains(u'/')) {
        const Answer c = Dates::DateFromName(u"/some/20190701_123456/"_qs + name, utc);
        FUZZ_CHECK(c.kind == a.kind);
        FUZZ_CHECK(c.when.tv_sec == a.when.tv_sec && c.when.tv_nsec == a.when.tv_nsec);
    }
}

// A name of a known form from drawn parts.
void checkBuiltName(Input &in)
{
    const int form = in.Byte() % 10;
    const int year = in.Between(1890, 2110);
    const int month = in.Between(0, 13);
    const int day = in.Between(0, 32);
    int hour = in.Between(0, 25);
    const int minute = in.Between(0, 61);
    const int second = in.Between(0, 61);
    const int milli = in.Between(0, 999);
    const bool ampm = in.Bool();
    const bool pm = in.Bool();
    const int offset = in.Between(-56, 56) * 900;
    static const char *const suffixes[] = {"", "_HDR", "(1)", " (2)", "_1", "~2", "_BURST001", " copy"};
    const QString suffix = QString::fromLatin1(suffixes[in.Byte() % std::size(suffixes)]);
    static const char *const extensions[] = {".jpg", ".mp4", ".MP.jpg", "", ".JPEG", ".4"};
    const QString extension = QString::fromLatin1(extensions[in.Byte() % std::size(extensions)]);

    const QString y = fourDigits(year), mo = twoDigits(month), d = twoDigits(day);
    const QString h = twoDigits(hour), mi = twoDigits(minute), s = twoDigits(second);
    const QString ms = QString::number(milli).rightJustified(3, u'0');
    // The dotted forms: hour 1-12 with AM or PM, else 0-23.
    const QString dotted = QString::number(hour) + u'.' + mi + u'.' + s + (ampm ? (pm ? u" PM"_qs : u" AM"_qs) : QString());

    QString name;
    bool utc = false, dateOnly = false, dottedForm = false, withMilli = false;
    switch (form) {
    case 0: name = u"IMG_"_qs + y + mo + d + u'_' + h + mi + s; break;
    case 1: name = y + mo + d + u'-' + h + mi + s; break;
    case 2: name = u"Screenshot_"_qs + y + u'-' + mo + u'-' + d + u'-' + h + u'-' + mi + u'-' + s; break;
    case 3: name = u"Screenshot_"_qs + y + mo + d + u'-' + h + mi + s; break;
    case 4: name = u"Screenshot "_qs + y + u'-' + mo + u'-' + d + u" at "_qs + dotted; dottedForm = true; break;
    case 5: name = u"WhatsApp Image "_qs + y + u'-' + mo + u'-' + d + u" at "_qs + dotted; dottedForm = true; break;
    case 6: name = u"VID-"_qs + y + mo + d + u"-WA"_qs + h + mi; dateOnly = true; break;
    case 7: name = u"signal-"_qs + y + u'-' + mo + u'-' + d + u'-' + h + u'-' + mi + u'-' + s + u'-' + ms; withMilli = true; break;
    case 8: name = u"signal-"_qs + y + u'-' + mo + u'-' + d + u'-' + h + mi + s; break;
    default: name = u"PXL_"_qs + y + mo + d + u'_' + h + mi + s + ms; utc = true; withMilli = true; break;
    }
    name += suffix + extension;

    bool valid = year >= 1900 && year <= 2100 && month >= 1 && month <= 12 && day >= 1
                 && day <= daysInMonth(month, year);
    if (dateOnly) {
        hour = 0;
    } else {
        valid = valid && minute <= 59 && second <= 59;
        if (dottedForm && ampm) {
            valid = valid && hour >= 1 && hour <= 12;
            hour = hour % 12 + (pm ? 12 : 0);
        } else {
            valid = valid && hour <= 23;
        }
    }
    const int m = dateOnly ? 0 : minute, sec = dateOnly ? 0 : second;

    const Answer a = Dates::DateFromName(name, QTimeZone(offset));
    checkAnswerShape(a);
    FUZZ_CHECK((a.kind == Answer::Kind::Date) == valid);
    if (valid) {
        const qint64 expected = daysSince1970(year, month, day) * 86400 + hour * 3600 + m * 60 + sec
                                - (utc ? 0 : offset);
        FUZZ_CHECK(a.when.tv_sec == expected);
        FUZZ_CHECK(a.when.tv_nsec == (withMilli ? milli * 1000000L : 0L));
    }
}

// Thirteen digits of milliseconds since 1970.
void checkEpochName(Input &in)
{
    const qint64 milliseconds = qint64(in.U32()) * 4096 + in.U16() % 4096;  // below 10^13 is enough
    const QString digits = QString::number(milliseconds % 10000000000000LL).rightJustified(13, u'0');
    const QString name = (in.Bool() ? u"mmexport"_qs : u"FB_IMG_"_qs) + digits + u".jpg"_qs;
    const qint64 value = digits.toLongLong();
    const Answer a = Dates::DateFromName(name, QTimeZone::utc());
    checkAnswerShape(a);
    // Up to the end of 2100.
    FUZZ_CHECK((a.kind == Answer::Kind::Date) == (value <= 4133980799999LL));
    if (a.kind == Answer::Kind::Date)
        FUZZ_CHECK(a.when.tv_sec == value / 1000 && a.when.tv_nsec == value % 1000 * 1000000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    while (!in.Empty()) {
        switch (in.Byte() % 3) {
        case 0: checkAnyName(in); break;
        case 1: checkBuiltName(in); break;
        default: checkEpochName(in); break;
        }
    }
    return 0;
}
