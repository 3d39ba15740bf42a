// Offsets for a shift of dates ("+2:00", "-1d 02:30:00", "+3d"). Any text is
// read as a plain reference reading of the same form reads it (a regular
// expression and the limits counted out); an offset written in its canonical
// text reads back as itself; and a shifted instant is the sum in 128 bits,
// or nothing when that leaves the program's range.

#include "fuzz/FuzzSupport.h"

#include "dates/DateRange.h"
#include "dates/Shift.h"

#include <QRegularExpression>
#include <QString>

#include <limits>

using FuzzSupport::Input;

namespace {

// Nanoseconds in a second; every count in this file is in nanoseconds.
constexpr qint64 Second = 1000000000;
// The last nanosecond of day LargestShiftDays: one nanosecond short of LargestShiftDays + 1 whole
// days.
constexpr qint64 Largest = (Dates::LargestShiftDays + 1) * 86400 * Second - 1;

QString drawText(Input &in)
{
    // Mostly what offsets are made of.
    static const char16_t alphabet[] = u"0123456789012345678901234567890123456789::::..dD+-  \t\u00A0\u0661x";
    QString text;
    // Up to 31 characters; a byte below 0xF0 picks from the alphabet (the size minus one skips its
    // closing NUL), any other gives a character from 0x110 to 0x11F.
    const int length = in.Byte() % 32;
    for (int i = 0; i < length; ++i) {
        const uint8_t c = in.Byte();
        text += c < 0xF0 ? QChar(alphabet[c % (std::size(alphabet) - 1)]) : QChar(char16_t(0x20 + c));
    }
    return text;
}

// The form, read another way: nothing when the text is no offset.
std::optional<qint64> reference(const QString &text)
{
    // Captures, in order: sign, days, hours, minutes, seconds, fraction.
    static const QRegularExpression form(
        QStringLiteral(R"(^([+-])?(?:(\d+)[dD][ \t]*)?(?:(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    // "+" or an empty text fits the pattern but names neither days nor hours, so it is no offset.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString dayDigits = m.captured(2);
    // Leading zeros are dropped so that "0001d" counts as one digit; the limit of seven then holds
    // before toLongLong sees the digits.
    while (dayDigits.size() > 1 && dayDigits.startsWith(u'0'))
        dayDigits.remove(0, 1);
    if (dayDigits.size() > 7 || dayDigits.toLongLong() > Dates::LargestShiftDays)
        return std::nullopt;
    const qint64 hours = m.captured(3).toLongLong(), minutes = m.captured(4).toLongLong();
    const qint64 seconds = m.captured(5).toLongLong();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    // The fraction is padded on the right to nine digits, so ".5" is 500000000 nanoseconds.
    const qint64 fraction = m.captured(6).isEmpty() ? 0 : m.captured(6).leftJustified(9, u'0').toLongLong();
    // For "-1d 02:30:00": (1 * 24 + 2) * 3600 + 30 * 60 = 95400 seconds, times Second, then
    // negated.
    const qint64 total = ((dayDigits.toLongLong() * 24 + hours) * 3600 + minutes * 60 + seconds) * Second + fraction;
    return m.captured(1) == QLatin1String("-") ? -total : total;
}

void checkText(Input &in)
{
    const QString text = drawText(in);
    const Dates::ShiftChoice choice = Dates::ParseShift(text);
    const std::optional<qint64> expected = reference(text);
    FUZZ_CHECK(choice.error.isEmpty() == expected.has_value());
    if (expected) {
        FUZZ_CHECK(choice.nanoseconds == *expected);
        // A text that reads as an offset must also survive a round trip through its canonical
        // text.
        const Dates::ShiftChoice back = Dates::ParseShift(Dates::ShiftText(choice.nanoseconds));
        FUZZ_CHECK(back.error.isEmpty() && back.nanoseconds == choice.nanoseconds);
    }
}

void checkCanonical(Input &in)
{
    // The remainder takes the sign of I64, so n lies between -Largest and Largest.
    const qint64 n = in.I64() % (Largest + 1);
    const QString text = Dates::ShiftText(n);
    const Dates::ShiftChoice back = Dates::ParseShift(text);
    FUZZ_CHECK(back.error.isEmpty());
    FUZZ_CHECK(back.nanoseconds == n);
    // The sign is always written, and zero takes "+".
    FUZZ_CHECK(text.startsWith(n < 0 ? u'-' : u'+'));
    FUZZ_CHECK(Dates::ShiftSource(n) == u"shift "_qs + text);
}

void checkShifted(Input &in)
{
    // Instants near the range's ends, near 1970 and anywhere.
    static const qint64 anchors[] = {Dates::FirstSecond, Dates::LastSecond, 0, -1,
                                     std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    struct timespec when {};
    const uint8_t how = in.Byte();
    const qint64 near = anchors[how % std::size(anchors)];
    qint64 seconds = 0;
    // With the high bit set, or when anchor plus a 16-bit step would overflow, any 64-bit second
    // is used instead.
    if (how & 0x80 || __builtin_add_overflow(near, qint64(int16_t(in.U16())), &seconds))
        seconds = in.I64();
    when.tv_sec = time_t(seconds);
    // A byte of 0xFF lets tv_nsec reach Second or more, which Shifted must refuse.
    when.tv_nsec = in.Byte() == 0xFF ? long(in.U32()) : long(in.U32() % Second);
    // Any 64-bit nanosecond count, or a 32-bit count taken as seconds one time in three and
    // otherwise as nanoseconds.
    const qint64 offset = in.Bool() ? in.I64() : qint64(int32_t(in.U32())) * (in.Byte() % 3 == 0 ? Second : 1);

    const std::optional<struct timespec> moved = Dates::Shifted(when, offset);
    // In 128 bits, tv_sec times Second plus the offset cannot overflow.
    const __int128 sum = __int128(when.tv_sec) * Second + when.tv_nsec + offset;
    const __int128 first = __int128(Dates::FirstSecond) * Second;
    const __int128 last = __int128(Dates::LastSecond) * Second + Second - 1;
    const bool valid = when.tv_nsec >= 0 && when.tv_nsec < Second && sum >= first && sum <= last;
    FUZZ_CHECK(moved.has_value() == valid);
    if (moved) {
        // The result is the exact sum with tv_nsec normalized to one second.
        FUZZ_CHECK(__int128(moved->tv_sec) * Second + moved->tv_nsec == sum);
        FUZZ_CHECK(moved->tv_nsec >= 0 && moved->tv_nsec < Second);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    while (!in.Empty()) {
        // Each round spends one byte choosing a check, until the input runs out.
        switch (in.Byte() % 3) {
        case 0: checkText(in); break;
        case 1: checkCanonical(in); break;
        default: checkShifted(in); break;
        }
    }
    return 0;
}
