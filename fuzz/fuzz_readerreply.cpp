// The reader pool's check of what a reader process answers (a reader that a
// hostile file took over may answer anything), on replies drawn field by
// field. A reply is taken exactly when it is for the request in hand, its
// lengths fit their fields, its kind is known and its numbers are in range;
// a taken answer carries no control or formatting character, only the text
// its kind has, and survives being sent again (a text that grew past its
// field comes back cut, as a prefix). Requests hold any zone name that fits.

#include "fuzz/FuzzSupport.h"

#include "dates/ReaderProtocol.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cstring>

using Dates::Answer;
using FuzzSupport::Input;
namespace Protocol = Dates::ReaderProtocol;

namespace {

bool printable(const QString &text)
{
    for (uint c : text.toUcs4()) {
        switch (QChar::category(char32_t(c))) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

// `again` is `text` sent once more through a field of `capacity` bytes.
bool sameOrCut(const QString &text, const QString &again, std::size_t capacity)
{
    return std::size_t(text.toUtf8().size()) <= capacity ? again == text : text.startsWith(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);

    const QByteArray zone = in.Chunk(Protocol::ZoneCapacity + 8);
    const std::optional<Protocol::Request> request = Protocol::MakeRequest(7, zone);
    FUZZ_CHECK(request.has_value() == (std::size_t(zone.size()) <= Protocol::ZoneCapacity));
    if (request) {
        FUZZ_CHECK(Protocol::RequestZone(*request) == zone);
        Protocol::Request other = *request;
        other.zoneLength = Protocol::ZoneCapacity + 1 + in.Byte();
        FUZZ_CHECK(!Protocol::RequestZone(other));
    }

    Protocol::Reply reply;
    std::memset(&reply, 0, sizeof reply);
    reply.id = uint64_t(in.I64());
    reply.kind = in.Between(-1, 3);
    reply.error = in.Between(-2, 200);
    reply.seconds = in.I64();
    reply.nanoseconds = in.Bool() ? in.Between(0, 999'999'999) : in.I64();
    reply.sourceLength = uint32_t(in.Between(0, int(Protocol::SourceCapacity) + 2));
    reply.reasonLength = uint32_t(in.Between(0, int(Protocol::ReasonCapacity) + 2));
    const QByteArray source = in.Bytes(Protocol::SourceCapacity);
    const QByteArray reason = in.Bytes(Protocol::ReasonCapacity);
    std::memcpy(reply.source, source.constData(), std::size_t(source.size()));
    std::memcpy(reply.reason, reason.constData(), std::size_t(reason.size()));
    const uint64_t expected = in.Bool() ? reply.id : reply.id + 1;

    const std::optional<Answer> answer = Protocol::ReadReply(reply, expected);
    const bool wellFormed = reply.id == expected && reply.sourceLength <= Protocol::SourceCapacity
        && reply.reasonLength <= Protocol::ReasonCapacity && reply.kind >= 0 && reply.kind <= 2
        && (reply.kind != int(Answer::Kind::Date) || (reply.nanoseconds >= 0 && reply.nanoseconds <= 999'999'999))
        && (reply.kind != int(Answer::Kind::Failed) || reply.error >= 0);
    FUZZ_CHECK(answer.has_value() == wellFormed);
    if (!answer)
        return 0;

    FUZZ_CHECK(int(answer->kind) == reply.kind);
    FUZZ_CHECK(printable(answer->source) && printable(answer->reason));
    if (answer->kind == Answer::Kind::Date) {
        FUZZ_CHECK(answer->when.tv_sec == reply.seconds && answer->when.tv_nsec == reply.nanoseconds);
        FUZZ_CHECK(answer->reason.isEmpty());
    } else {
        FUZZ_CHECK(answer->source.isEmpty());
        FUZZ_CHECK(answer->error == (answer->kind == Answer::Kind::Failed ? reply.error : 0));
    }

    const std::optional<Answer> again = Protocol::ReadReply(Protocol::MakeReply(expected, *answer), expected);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->kind == answer->kind && again->error == answer->error);
    FUZZ_CHECK(again->when.tv_sec == answer->when.tv_sec && again->when.tv_nsec == answer->when.tv_nsec);
    FUZZ_CHECK(sameOrCut(answer->source, again->source, Protocol::SourceCapacity));
    FUZZ_CHECK(sameOrCut(answer->reason, again->reason, Protocol::ReasonCapacity));
    return 0;
}
