#include "dates/Zone.h"

#include "dates/DateRange.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <limits>

namespace Dates {

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 JulianDayOf1970 = 2440588;
// QTimeZone takes offsets of at most 14 hours either way, as the world uses.
constexpr int LargestOffset = 14 * 3600;

QString tr(const char *text) { return QCoreApplication::translate("Dates", text); }

// The wall-clock date and time as seconds since 1970-01-01 00:00 of the same
// wall clock, and the fraction of the second; nothing when they are not a
// real date and time near the program's range.
struct WallClock {
    qint64 seconds;
    long nanoseconds;
};

std::optional<WallClock> wallClock(QDate date, QTime time, qint32 nanoseconds)
{
    // A year past the range either way cannot come back into it through an
    // offset of less than a day; the bounds also keep the sums below small.
    if (!date.isValid() || !time.isValid() || date.year() < -1 || date.year() > 10000)
        return std::nullopt;
    const qint64 fraction = qint64(time.msec()) * 1000000 + nanoseconds;
    if (nanoseconds < 0 || fraction >= 1000000000)
        return std::nullopt;
    const qint64 days = date.toJulianDay() - JulianDayOf1970;
    const qint64 seconds = days * SecondsPerDay + time.hour() * 3600 + time.minute() * 60 + time.second();
    return WallClock{seconds, long(fraction)};
}

std::optional<struct timespec> instant(qint64 seconds, long nanoseconds)
{
    struct timespec t {};
    t.tv_sec = time_t(seconds);
    t.tv_nsec = nanoseconds;
    if (!InRange(t))
        return std::nullopt;
    return t;
}

int offsetAt(const QTimeZone &zone, qint64 utcSeconds)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
}

// The UTC second `zone` shows as `local`, with the rule of the header.
std::optional<qint64> utcSecondFor(qint64 local, const QTimeZone &zone)
{
    // The offsets in force around the wall-clock time, each from the UTC
    // second it starts at. No zone is more than a day from UTC, so two days
    // either way hold every instant that could show `local`.
    struct Span {
        qint64 start;
        int offset;
    };
    QVarLengthArray<Span, 4> spans;
    const qint64 from = local - 2 * SecondsPerDay;
    const qint64 to = local + 2 * SecondsPerDay;
    spans.append({std::numeric_limits<qint64>::min(), offsetAt(zone, from)});
    if (zone.hasTransitions()) {
        const auto changes = zone.transitions(QDateTime::fromSecsSinceEpoch(from + 1, QTimeZone::utc()),
                                              QDateTime::fromSecsSinceEpoch(to, QTimeZone::utc()));
        for (const QTimeZone::OffsetData &change : changes)
            spans.append({change.atUtc.toSecsSinceEpoch(), change.offsetFromUtc});
    }

    // Shown once or twice: the first span that shows it is the earliest.
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const qint64 utc = local - spans[i].offset;
        const qint64 end = i + 1 < spans.size() ? spans[i + 1].start : std::numeric_limits<qint64>::max();
        if (utc >= spans[i].start && utc < end)
            return utc;
    }
    // Skipped: the clock jumped from change + before to change + after, and
    // `local` lies between; the offset before the jump carries it past.
    for (qsizetype i = 0; i + 1 < spans.size(); ++i) {
        const qint64 change = spans[i + 1].start;
        if (local >= change + spans[i].offset && local < change + spans[i + 1].offset)
            return local - spans[i].offset;
    }
    return std::nullopt;
}

// A name as the IANA database spells them: "UTC", "Europe/Berlin",
// "America/Port-au-Prince", "Etc/GMT+2". Never a path that climbs out of the
// zone folder, and never a POSIX rule ("CET-1CEST,M3.5.0"), which QTimeZone
// would also take, reading any unknown word as a zone of offset zero.
bool looksLikeZoneName(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(?:/[A-Za-z][A-Za-z0-9_+-]*)*$"));
    return form.match(text).hasMatch();
}

// Whether the system's zone database has a file for `name`, where QTimeZone
// looks for one.
bool zoneFileExists(const QString &name)
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("TZDIR");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    folders << QStringLiteral("/usr/share/zoneinfo") << QStringLiteral("/usr/lib/zoneinfo");
    for (const QString &folder : std::as_const(folders)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.read(4) == "TZif")
            return true;
    }
    return false;
}

std::optional<QByteArray> zoneIdFor(const QString &text)
{
    if (!looksLikeZoneName(text))
        return std::nullopt;
    if (zoneFileExists(text))
        return text.toLatin1();
    // "europe/berlin" for "Europe/Berlin".
    const QList<QByteArray> known = QTimeZone::availableTimeZoneIds();
    for (const QByteArray &id : known) {
        if (QString::fromLatin1(id).compare(text, Qt::CaseInsensitive) == 0)
            return id;
    }
    return std::nullopt;
}

} // namespace

ZoneChoice ParseZone(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {QTimeZone::systemTimeZone(), {}};
    if (trimmed.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return {QTimeZone::utc(), {}};

    static const QRegularExpression offsetForm(QStringLiteral("^(?:UTC|GMT)?([+-])(\\d{1,2})(?::?(\\d{2}))?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch offset = offsetForm.match(trimmed);
    if (offset.hasMatch()) {
        const int hours = offset.captured(2).toInt();
        const int minutes = offset.hasCaptured(3) ? offset.captured(3).toInt() : 0;
        const int seconds = hours * 3600 + minutes * 60;
        if (minutes > 59 || seconds > LargestOffset)
            return {QTimeZone(), tr("The zone offset must be between -14:00 and +14:00.")};
        return {QTimeZone(offset.captured(1) == QLatin1String("-") ? -seconds : seconds), {}};
    }
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-'))
        return {QTimeZone(), tr("The zone offset must look like +02:00, -5:00 or +0530.")};

    if (const std::optional<QByteArray> id = zoneIdFor(trimmed)) {
        QTimeZone zone(*id);
        if (zone.isValid())
            return {zone, {}};
    }
    return {QTimeZone(),
            tr("Unknown time zone \"%1\": use UTC, an offset such as +02:00 or a name such as Europe/Berlin.")
                .arg(trimmed)};
}

std::optional<struct timespec> LocalToInstant(QDate date, QTime time, qint32 nanoseconds, const QTimeZone &zone)
{
    const std::optional<WallClock> local = wallClock(date, time, nanoseconds);
    if (!local || !zone.isValid())
        return std::nullopt;
    const std::optional<qint64> utc = utcSecondFor(local->seconds, zone);
    if (!utc)
        return std::nullopt;
    return instant(*utc, local->nanoseconds);
}

std::optional<struct timespec> OffsetToInstant(QDate date, QTime time, qint32 nanoseconds, int offsetSeconds)
{
    const std::optional<WallClock> local = wallClock(date, time, nanoseconds);
    // An offset of a day or more is no offset any clock keeps.
    if (!local || offsetSeconds <= -SecondsPerDay || offsetSeconds >= SecondsPerDay)
        return std::nullopt;
    return instant(local->seconds - offsetSeconds, local->nanoseconds);
}

} // namespace Dates
