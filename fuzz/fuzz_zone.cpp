// Zone texts (--zone) and wall-clock times turned into instants. Any text
// gives a valid zone or an error, never both or neither; an offset written in
// any of its forms is the offset a small model reads, or an error beyond 14
// hours; a wall-clock time in a fixed zone is the time at that offset; and in
// Berlin the instant shows the wall-clock time asked for, or for an hour the
// clocks skip the time an hour on, and no earlier instant shows it.

#include "fuzz/FuzzSupport.h"

#include "dates/DateRange.h"
#include "dates/Zone.h"

#include <QDateTime>
#include <QString>

using FuzzSupport::Input;

namespace {

QString drawText(Input &in)
{
    static const char16_t alphabet[] = u"0123456789:+-UTCZGMutcz/Europe/Berlin_ .\u00A0";
    QString text;
    const int length = in.Byte() % 24;
    for (int i = 0; i < length; ++i) {
        const uint8_t c = in.Byte();
        text += c < 0xF0 ? QChar(alphabet[c % (std::size(alphabet) - 1)]) : QChar(char16_t(0x20 + c));
    }
    return text;
}

void checkAnyText(Input &in)
{
    const Dates::ZoneChoice choice = Dates::ParseZone(drawText(in));
    FUZZ_CHECK(choice.zone.isValid() == choice.error.isEmpty());
}

void checkOffsetText(Input &in)
{
    const bool negative = in.Bool();
    const int hours = in.Between(0, 20);
    const int minutes = in.Between(0, 70);
    const QString sign = negative ? u"-"_qs : u"+"_qs;
    const QString hh = QString::number(hours).rightJustified(2, u'0');
    const QString mm = QString::number(minutes).rightJustified(2, u'0');
    QString text;
    bool whole = false;  // written without minutes
    switch (in.Byte() % 5) {
    case 0: text = sign + hh + u':' + mm; break;
    case 1: text = sign + QString::number(hours) + u':' + mm; break;
    case 2: text = sign + hh + mm; break;
    case 3: text = u"UTC"_qs + sign + QString::number(hours); whole = true; break;
    default: text = u" GMT"_qs + sign + hh + u":"_qs + mm + u" "_qs; break;
    }
    const int seconds = hours * 3600 + (whole ? 0 : minutes * 60);
    const bool valid = (whole || minutes <= 59) && seconds <= 14 * 3600;
    const Dates::ZoneChoice choice = Dates::ParseZone(text);
    FUZZ_CHECK(choice.error.isEmpty() == valid);
    if (!valid)
        return;
    const int offset = negative ? -seconds : seconds;
    FUZZ_CHECK(choice.zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) == offset);

    // A fixed zone: LocalToInstant is OffsetToInstant at its offset.
    const QDate date(in.Between(1, 9999), in.Between(1, 12), in.Between(1, 28));
    const QTime time(in.Between(0, 23), in.Between(0, 59), in.Between(0, 59), in.Between(0, 999));
    const qint32 nanoseconds = in.Between(0, 999999);
    const auto local = Dates::LocalToInstant(date, time, nanoseconds, choice.zone);
    const auto fixed = Dates::OffsetToInstant(date, time, nanoseconds, offset);
    FUZZ_CHECK(local.has_value() == fixed.has_value());
    if (local) {
        FUZZ_CHECK(local->tv_sec == fixed->tv_sec && local->tv_nsec == fixed->tv_nsec);
        FUZZ_CHECK(local->tv_nsec == time.msec() * 1000000L + nanoseconds);
        FUZZ_CHECK(Dates::InRange(*local));
    }
}

QDateTime shownIn(const QTimeZone &zone, qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, zone);
}

void checkSummerTime(Input &in)
{
    static const QTimeZone berlin("Europe/Berlin");
    FUZZ_CHECK(berlin.isValid());
    // Years since Berlin keeps CET (1893): every change of its clocks is one hour.
    const int year = in.Between(1900, 2100), month = in.Between(1, 12);
    const QDate date(year, month, in.Between(1, QDate(year, month, 1).daysInMonth()));
    // Mostly the hours around the changes.
    const QTime time(in.Bool() ? in.Between(0, 4) : in.Between(0, 23), in.Between(0, 59), in.Between(0, 59));
    const auto t = Dates::LocalToInstant(date, time, 0, berlin);
    FUZZ_CHECK(t.has_value());
    // Wall clocks compared as plain readings (UTC-based QDateTimes never skip).
    const auto reading = [](const QDateTime &d) { return QDateTime(d.date(), d.time(), QTimeZone::utc()); };
    const QDateTime asked(date, time, QTimeZone::utc());
    const qint64 ahead = asked.secsTo(reading(shownIn(berlin, t->tv_sec)));
    FUZZ_CHECK(ahead == 0 || ahead == 3600);
    // The only other instant that could show it is an hour earlier: it must
    // not (the earlier of two is taken; a skipped time is shown by neither).
    FUZZ_CHECK(reading(shownIn(berlin, t->tv_sec - 3600)) != asked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    while (!in.Empty()) {
        switch (in.Byte() % 3) {
        case 0: checkAnyText(in); break;
        case 1: checkOffsetText(in); break;
        default: checkSummerTime(in); break;
        }
    }
    return 0;
}
