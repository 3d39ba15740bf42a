#include "dates/MatroskaDate.h"

#include "dates/RecordedDate.h"

#include <cerrno>
#include <cstdint>
#include <optional>

namespace Dates {

namespace {

constexpr std::uint32_t EbmlHeaderId = 0x1A45DFA3;
constexpr std::uint32_t SegmentId = 0x18538067;
constexpr std::uint32_t InfoId = 0x1549A966;
constexpr std::uint32_t DateUtcId = 0x4461;
constexpr std::uint32_t ClusterId = 0x1F43B675;
constexpr std::int64_t SecondsFrom1970To2001 = 978307200;

struct Element {
    std::uint32_t id = 0;
    std::size_t start = 0;  // of the payload
    std::size_t size = 0;   // of the payload, cut to what the file holds
    bool unknownSize = false;
    bool cut = false;       // the file ends before the payload does
};

// Reads EBML elements from [at, end); never past end, whatever a size says.
class Reader
{
public:
    Reader(const unsigned char *data, std::size_t end) : m_data(data), m_end(end) {}

    // The element at `at`, or nothing when its header does not fit or is no
    // EBML header at all.
    std::optional<Element> At(std::size_t at) const
    {
        const auto id = Vint(at, true);
        if (!id || id->length > 4)
            return std::nullopt;
        const auto size = Vint(at + id->length, false);
        if (!size)
            return std::nullopt;
        Element e;
        e.id = std::uint32_t(id->value);
        e.start = at + id->length + size->length;
        e.unknownSize = size->allOnes;
        const std::size_t left = m_end - e.start;
        if (e.unknownSize) {
            e.size = left;
        } else if (size->value > left) {
            e.size = left;
            e.cut = true;
        } else {
            e.size = std::size_t(size->value);
        }
        return e;
    }

private:
    struct Number {
        std::uint64_t value;
        std::size_t length;
        bool allOnes;
    };
    // A variable-length number: its length is told by the first byte's leading
    // zeros (1 to 8 bytes). An id keeps its marker bit, a size drops it.
    std::optional<Number> Vint(std::size_t at, bool keepMarker) const
    {
        if (at >= m_end || m_data[at] == 0)
            return std::nullopt;
        std::size_t length = 1;
        while (!(m_data[at] & (0x80 >> (length - 1))))
            ++length;
        if (length > m_end - at)
            return std::nullopt;
        std::uint64_t value = keepMarker ? m_data[at] : (m_data[at] & (0xFF >> length));
        bool allOnes = (m_data[at] & (0xFF >> length)) == (0xFF >> length);
        for (std::size_t i = 1; i < length; ++i) {
            value = value << 8 | m_data[at + i];
            allOnes = allOnes && m_data[at + i] == 0xFF;
        }
        return Number{value, length, allOnes};
    }

    const unsigned char *m_data;
    std::size_t m_end;
};

Answer Damaged()
{
    return Answer::Failure(QStringLiteral("the file is damaged: its Matroska elements run past its end"), EIO);
}

// DateUTC inside an Info element: a signed count of nanoseconds.
std::optional<Answer> DateInInfo(const unsigned char *data, const Reader &reader, const Element &info)
{
    const std::size_t end = info.start + info.size;
    for (std::size_t at = info.start; at < end;) {
        const auto e = reader.At(at);
        if (!e || e->start + e->size > end)
            return Damaged();
        if (e->id == DateUtcId) {
            if (e->cut)
                return Damaged();
            if (e->size != 8)
                return std::nullopt; // not a date as Matroska writes one
            std::uint64_t raw = 0;
            for (std::size_t i = 0; i < 8; ++i)
                raw = raw << 8 | data[e->start + i];
            const auto ns = std::int64_t(raw);
            // 2001-01-01 00:00:00 exactly is the zero of the field: no date.
            if (ns == 0)
                return std::nullopt;
            std::int64_t seconds = ns / 1000000000;
            std::int64_t fraction = ns % 1000000000;
            if (fraction < 0) {
                fraction += 1000000000;
                --seconds;
            }
            struct timespec when {};
            when.tv_sec = time_t(seconds + SecondsFrom1970To2001);
            when.tv_nsec = long(fraction);
            return Recorded::FoundUtc(when, Recorded::MatroskaDateUtc);
        }
        at = e->start + e->size;
        if (e->cut || e->unknownSize)
            break;
    }
    return std::nullopt;
}

} // namespace

Answer ReadMatroskaDate(const unsigned char *data, std::size_t size)
{
    const Reader reader(data, size);
    const auto header = reader.At(0);
    if (!header || header->id != EbmlHeaderId || header->cut || header->unknownSize)
        return Answer::Failure(QStringLiteral("the file is damaged: its EBML header is incomplete"), EIO);
    // Segments follow the header; their Info comes before the first Cluster.
    for (std::size_t at = header->start + header->size; at < size;) {
        const auto segment = reader.At(at);
        if (!segment)
            break;
        if (segment->id == SegmentId) {
            const std::size_t end = segment->start + segment->size;
            for (std::size_t inner = segment->start; inner < end;) {
                const auto e = reader.At(inner);
                if (!e)
                    return Damaged();
                if (e->id == InfoId) {
                    if (auto answer = DateInInfo(data, reader, *e))
                        return *answer;
                    if (e->cut)
                        return Damaged();
                } else if (e->id == ClusterId || e->unknownSize) {
                    // The media itself, or an element whose end cannot be told.
                    break;
                } else if (e->cut) {
                    return Damaged();
                }
                inner = e->start + e->size;
            }
        }
        if (segment->unknownSize || segment->cut)
            break;
        at = segment->start + segment->size;
    }
    return Answer::None(QString::fromLatin1(Recorded::NoDateReason));
}

} // namespace Dates
