#include "dates/Shift.h"

#include "dates/DateRange.h"

#include <QCoreApplication>
#include <QStringView>

#include <algorithm>
#include <limits>

namespace Dates {

namespace {

constexpr qint64 NanosecondsPerSecond = 1000000000;
constexpr qint64 SecondsPerDay = 86400;

QString formatError()
{
    return QCoreApplication::translate("Dates", "The offset must look like +2:00, -1d 02:30:00 or +3d.");
}

QString sizeError()
{
    return QCoreApplication::translate("Dates", "The offset may be at most %1 days and 23:59:59.")
        .arg(LargestShiftDays);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads the text front to back; every step either takes its part or leaves
// the position where it was.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    QChar Peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }
    bool Take(QChar c)
    {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void SkipBlanks()
    {
        while (Peek() == u' ' || Peek() == u'\t')
            ++m_pos;
    }
    // A run of digits, at least `least` and at most `most` of them (the run
    // must end there); its value (held at a quadrillion, past any limit
    // here, so a long run cannot overflow), and how many digits it had.
    bool Number(int least, int most, qint64 &value, int *count = nullptr)
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && isDigit(m_text[end]))
            ++end;
        const qsizetype length = end - m_pos;
        if (length < least || length > most)
            return false;
        value = 0;
        for (qsizetype i = m_pos; i < end; ++i)
            value = std::min<qint64>(value * 10 + (m_text[i].unicode() - u'0'), 1000000000000000);
        if (count)
            *count = int(length);
        m_pos = end;
        return true;
    }
    // Whether the text here is a run of digits followed by `c`.
    bool DigitsThen(QChar c) const
    {
        qsizetype i = m_pos;
        while (i < m_text.size() && isDigit(m_text[i]))
            ++i;
        return i > m_pos && i < m_text.size() && m_text[i] == c;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

ShiftChoice ParseShift(const QString &text)
{
    Reader in(QStringView(text).trimmed());
    const bool negative = in.Take(u'-');
    if (!negative)
        in.Take(u'+');

    bool haveDays = false;
    qint64 days = 0;
    if (in.DigitsThen(u'd') || in.DigitsThen(u'D')) {
        // However many digits: too many days is not a malformed offset.
        if (!in.Number(1, std::numeric_limits<int>::max(), days) || days > LargestShiftDays)
            return {0, sizeError()};
        if (!in.Take(u'd'))
            in.Take(u'D');
        haveDays = true;
        in.SkipBlanks();
    }

    bool haveTime = false;
    qint64 hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!in.AtEnd()) {
        if (!in.Number(1, 2, hours) || hours > 23 || !in.Take(u':') || !in.Number(2, 2, minutes) || minutes > 59)
            return {0, formatError()};
        if (in.Take(u':')) {
            if (!in.Number(2, 2, seconds) || seconds > 59)
                return {0, formatError()};
            if (in.Take(u'.')) {
                int digits = 0;
                if (!in.Number(1, 9, fraction, &digits))
                    return {0, formatError()};
                for (; digits < 9; ++digits)
                    fraction *= 10;
            }
        }
        haveTime = true;
    }
    if (!in.AtEnd() || (!haveDays && !haveTime))
        return {0, formatError()};

    const qint64 total = ((days * SecondsPerDay + hours * 3600 + minutes * 60 + seconds) * NanosecondsPerSecond)
                         + fraction;
    return {negative ? -total : total, {}};
}

QString ShiftText(qint64 nanoseconds)
{
    // The magnitude unsigned, so the most negative count has one too.
    const quint64 magnitude = nanoseconds < 0 ? 0 - quint64(nanoseconds) : quint64(nanoseconds);
    const quint64 perDay = quint64(SecondsPerDay) * NanosecondsPerSecond;
    const quint64 days = magnitude / perDay;
    const quint64 rest = magnitude % perDay;

    QString text = nanoseconds < 0 ? QStringLiteral("-") : QStringLiteral("+");
    if (days > 0)
        text += QString::number(days) + u'd';
    if (rest > 0 || days == 0) {
        if (days > 0)
            text += u' ';
        const quint64 seconds = rest / NanosecondsPerSecond;
        const quint64 fraction = rest % NanosecondsPerSecond;
        text += QStringLiteral("%1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        if (fraction > 0) {
            QString digits = QStringLiteral("%1").arg(fraction, 9, 10, QLatin1Char('0'));
            while (digits.endsWith(u'0'))
                digits.chop(1);
            text += u'.' + digits;
        }
    }
    return text;
}

QString ShiftSource(qint64 nanoseconds)
{
    return QStringLiteral("shift ") + ShiftText(nanoseconds);
}

std::optional<struct timespec> Shifted(const struct timespec &when, qint64 nanoseconds)
{
    if (when.tv_nsec < 0 || when.tv_nsec >= NanosecondsPerSecond)
        return std::nullopt;
    // Whole seconds and a part of one, both with the offset's sign; the part
    // carried into the instant's own nanoseconds.
    qint64 seconds = nanoseconds / NanosecondsPerSecond;
    qint64 part = when.tv_nsec + nanoseconds % NanosecondsPerSecond;
    if (part < 0) {
        part += NanosecondsPerSecond;
        --seconds;
    } else if (part >= NanosecondsPerSecond) {
        part -= NanosecondsPerSecond;
        ++seconds;
    }
    struct timespec moved {};
    time_t sum = 0;
    if (__builtin_add_overflow(when.tv_sec, seconds, &sum))
        return std::nullopt;
    moved.tv_sec = sum;
    moved.tv_nsec = long(part);
    if (!InRange(moved))
        return std::nullopt;
    return moved;
}

} // namespace Dates
