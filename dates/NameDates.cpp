#include "dates/NameDates.h"

#include "dates/DateRange.h"
#include "dates/Zone.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <array>
#include <optional>

namespace Dates {

namespace {

// How a row's time is meant.
enum class Clock {
    Local,              // wall-clock time of the zone
    Utc,                // already UTC (the Pixel camera writes it so)
    EpochMilliseconds,  // milliseconds since 1970-01-01 00:00 UTC
};

// One known pattern. The expression names the parts it captures: year,
// month, day, hour, minute, second, milli (milliseconds), ampm ("AM" or "PM",
// with hours 1-12), epoch (milliseconds since 1970). A row without hour is a
// date alone, at midnight. Every expression is anchored at both ends, so
// digits next to a part make the row miss.
struct Pattern {
    const char *what;
    const char *expression;
    Clock clock;
};

// What may follow the date and time before the extension: "_HDR", "_BURST001",
// an app's name ("_Chrome"), a copy's number ("_1", "~2", "(1)", " (1)"),
// a copy made by a file manager (" copy", " copy 2", " - Copy").
#define NAME_SUFFIX R"((?:_[A-Za-z][A-Za-z0-9]*|_\d{1,4}|~\d+| ?\(\d+\)| copy(?: \d+)?| - Copy)*)"
// Any extensions: ".jpg", ".MP.jpg", ".mp4", or none (a folder).
#define NAME_END R"((?:\.[A-Za-z0-9]+)*$)"
#define YMD_COMPACT R"((?<year>\d{4})(?<month>\d{2})(?<day>\d{2}))"
#define YMD_DASHED R"((?<year>\d{4})-(?<month>\d{2})-(?<day>\d{2}))"
#define HMS_COMPACT R"((?<hour>\d{2})(?<minute>\d{2})(?<second>\d{2}))"
#define HMS_DASHED R"((?<hour>\d{2})-(?<minute>\d{2})-(?<second>\d{2}))"
// "10.11.12", "9.05.03 PM" (macOS puts a narrow no-break space before AM/PM).
#define HMS_DOTTED R"((?<hour>\d{1,2})\.(?<minute>\d{2})\.(?<second>\d{2})(?:[ \x{00A0}\x{202F}](?<ampm>AM|PM))?)"

// Tried in this order; the first row that gives a real date wins.
constexpr std::array Patterns{
    Pattern{"Pixel camera", "^PXL_" YMD_COMPACT "_" HMS_COMPACT R"((?<milli>\d{3}))" NAME_SUFFIX NAME_END, Clock::Utc},
    Pattern{"WeChat, Facebook", R"(^(?:mmexport|FB_IMG_)(?<epoch>\d{13}))" NAME_SUFFIX NAME_END,
            Clock::EpochMilliseconds},
    Pattern{"WhatsApp", "^WhatsApp (?:Image|Video) " YMD_DASHED " at " HMS_DOTTED NAME_SUFFIX NAME_END, Clock::Local},
    // The WA number counts the day's files: a date alone.
    Pattern{"WhatsApp, counted", "^(?:IMG|VID)-" YMD_COMPACT R"(-WA\d{4,})" NAME_SUFFIX NAME_END, Clock::Local},
    Pattern{"Signal", "^signal-" YMD_DASHED "-" HMS_DASHED R"((?:-(?<milli>\d{3}))?)" NAME_SUFFIX NAME_END, Clock::Local},
    Pattern{"Signal, compact time", "^signal-" YMD_DASHED "-" HMS_COMPACT NAME_SUFFIX NAME_END, Clock::Local},
    Pattern{"Android screenshot", "^Screenshot_" YMD_DASHED "-" HMS_DASHED NAME_SUFFIX NAME_END, Clock::Local},
    Pattern{"Android screenshot, compact", "^Screenshot_" YMD_COMPACT "-" HMS_COMPACT NAME_SUFFIX NAME_END,
            Clock::Local},
    Pattern{"macOS screenshot", "^(?:Screenshot|Screen Shot|Screen Recording) " YMD_DASHED " at " HMS_DOTTED NAME_SUFFIX
                                    NAME_END,
            Clock::Local},
    Pattern{"camera, phone", "^(?:(?:IMG|VID|PANO|MVIMG)_)?" YMD_COMPACT "[_-]" HMS_COMPACT NAME_SUFFIX NAME_END,
            Clock::Local},
};

#undef NAME_SUFFIX
#undef NAME_END
#undef YMD_COMPACT
#undef YMD_DASHED
#undef HMS_COMPACT
#undef HMS_DASHED
#undef HMS_DOTTED

constexpr int FirstYear = 1900;
constexpr int LastYear = 2100;

const std::array<QRegularExpression, Patterns.size()> &expressions()
{
    static const std::array<QRegularExpression, Patterns.size()> compiled = [] {
        std::array<QRegularExpression, Patterns.size()> out;
        for (std::size_t i = 0; i < Patterns.size(); ++i) {
            out[i] = QRegularExpression(QString::fromLatin1(Patterns[i].expression),
                                        QRegularExpression::CaseInsensitiveOption);
            Q_ASSERT_X(out[i].isValid(), Patterns[i].what, qPrintable(out[i].errorString()));
        }
        return out;
    }();
    return compiled;
}

int part(const QRegularExpressionMatch &match, QStringView name, int absent = 0)
{
    const QString text = match.captured(name);
    return text.isEmpty() ? absent : text.toInt();
}

std::optional<struct timespec> fromEpoch(const QRegularExpressionMatch &match)
{
    // Thirteen digits: below 10^13, far from any overflow.
    const qint64 milliseconds = match.captured(u"epoch").toLongLong();
    struct timespec t {};
    t.tv_sec = time_t(milliseconds / 1000);
    t.tv_nsec = long(milliseconds % 1000) * 1000000;
    const int year = QDateTime::fromSecsSinceEpoch(t.tv_sec, QTimeZone::utc()).date().year();
    if (year < FirstYear || year > LastYear)
        return std::nullopt;
    return t;
}

// The instant of a row's date and time parts; nothing when they name no real
// date and time.
std::optional<struct timespec> fromParts(const QRegularExpressionMatch &match, Clock clock, const QTimeZone &zone)
{
    const int year = part(match, u"year");
    const QDate date(year, part(match, u"month"), part(match, u"day"));
    if (!date.isValid() || year < FirstYear || year > LastYear)
        return std::nullopt;

    int hour = part(match, u"hour");
    const QString ampm = match.captured(u"ampm");
    if (!ampm.isEmpty()) {
        // 12 AM is midnight, 12 PM noon.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (ampm.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0 ? 12 : 0);
    }
    // QTime refuses hour 24, minute 60 and second 60.
    const QTime time(hour, part(match, u"minute"), part(match, u"second"));
    if (!time.isValid())
        return std::nullopt;
    const qint32 nanoseconds = part(match, u"milli") * 1000000;

    if (clock == Clock::Utc)
        return OffsetToInstant(date, time, nanoseconds, 0);
    return LocalToInstant(date, time, nanoseconds, zone);
}

} // namespace

Answer DateFromName(const QString &fileName, const QTimeZone &zone)
{
    QStringView name(fileName);
    while (name.endsWith(u'/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf(u'/') + 1);

    const auto &compiled = expressions();
    for (std::size_t i = 0; i < Patterns.size(); ++i) {
        const QRegularExpressionMatch match = compiled[i].match(name.toString());
        if (!match.hasMatch())
            continue;
        const std::optional<struct timespec> when = Patterns[i].clock == Clock::EpochMilliseconds
                                                        ? fromEpoch(match)
                                                        : fromParts(match, Patterns[i].clock, zone);
        if (when)
            return Answer::Date(*when, QStringLiteral("name"));
    }
    return Answer::None(QStringLiteral("no date in the name"));
}

} // namespace Dates
