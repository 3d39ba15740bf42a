/*
 * Packs and unpacks the fixed-size request and reply records that pass between the pool and a
 * reader process, and turns a request's zone name into a QTimeZone. MakeRequest and RequestZone
 * are the two ends of a request, and MakeReply and ReadReply the two ends of a reply. On the
 * sending side putText cuts each text to its field; on the receiving side takeText replaces
 * control and formatting characters. Every unpacking function checks the lengths and ranges it
 * relies on before it reads a field, and gives nullopt for anything malformed.
 */
#include "dates/ReaderProtocol.h"

#include <QList>
#include <QString>

#include <cerrno>
#include <cstring>

namespace Dates::ReaderProtocol {

namespace {

// Copies `text` as UTF-8 into `field`, cut at the last whole character that
// fits; returns the length written.
std::uint32_t putText(const QString &text, char *field, std::size_t capacity)
{
    const QByteArray utf8 = text.toUtf8();
    std::size_t length = std::min<std::size_t>(utf8.size(), capacity);
    // Only when the text was cut: utf8[length] is the first byte left out. If it is a continuation
    // byte, the character that crosses the boundary is dropped whole. For example, a two-byte "é"
    // at bytes 255 and 256 with a capacity of 256 gives a length of 255.
    if (length < std::size_t(utf8.size())) {
        // Back off over continuation bytes (10xxxxxx) to the start of the
        // character that did not fit.
        while (length > 0 && (static_cast<unsigned char>(utf8[qsizetype(length)]) & 0xc0) == 0x80)
            --length;
    }
    // No terminator is written; the returned length goes into the record's length field instead.
    std::memcpy(field, utf8.constData(), length);
    return std::uint32_t(length);
}

QString takeText(const char *field, std::uint32_t length)
{
    // The check runs on code points, so a character outside the BMP is judged as one character and
    // not as two surrogates.
    QList<uint> text = QString::fromUtf8(field, qsizetype(length)).toUcs4();
    for (uint &c : text) {
        switch (QChar::category(char32_t(c))) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = QChar::ReplacementCharacter;
            break;
        default:
            break;
        }
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(text.constData()), text.size());
}

} // namespace

Answer ChangedItem() { return Answer::Failure(QStringLiteral("the item changed while it was read"), ESTALE); }

std::optional<Request> MakeRequest(std::uint64_t id, const QByteArray &zone, std::uint64_t device, std::uint64_t inode)
{
    // A name longer than the field is refused rather than cut.
    if (std::size_t(zone.size()) > ZoneCapacity)
        return std::nullopt;
    // Value-initialised, so the unused tail of `zone` is zero bytes when the record is sent whole.
    Request request{};
    request.version = Version;
    request.id = id;
    request.device = device;
    request.inode = inode;
    request.zoneLength = std::uint32_t(zone.size());
    std::memcpy(request.zone, zone.constData(), std::size_t(zone.size()));
    return request;
}

std::optional<QByteArray> RequestZone(const Request &request)
{
    // A version mismatch means a reader of another build. A length beyond the field would read
    // past `zone`.
    if (request.version != Version || request.zoneLength > ZoneCapacity)
        return std::nullopt;
    return QByteArray(request.zone, qsizetype(request.zoneLength));
}

Reply MakeReply(std::uint64_t id, const Answer &answer)
{
    Reply reply{};
    reply.id = id;
    reply.kind = static_cast<std::int32_t>(answer.kind);
    reply.error = answer.error;
    reply.seconds = answer.when.tv_sec;
    reply.nanoseconds = answer.when.tv_nsec;
    reply.sourceLength = putText(answer.source, reply.source, SourceCapacity);
    reply.reasonLength = putText(answer.reason, reply.reason, ReasonCapacity);
    return reply;
}

std::optional<Answer> ReadReply(const Reply &reply, std::uint64_t id)
{
    // A reply whose id differs is not the answer to this request. Lengths are checked before
    // takeText reads the fields.
    if (reply.id != id || reply.sourceLength > SourceCapacity || reply.reasonLength > ReasonCapacity)
        return std::nullopt;
    const QString source = takeText(reply.source, reply.sourceLength);
    const QString reason = takeText(reply.reason, reply.reasonLength);
    // `kind` is any int32 from the other end; a value that matches none of the three kinds falls
    // through to the nullopt below.
    switch (static_cast<Answer::Kind>(reply.kind)) {
    case Answer::Kind::Date:
        // A nanosecond count outside 0 to 999,999,999 is not a valid timespec, so the reply is
        // rejected.
        if (reply.nanoseconds < 0 || reply.nanoseconds > 999'999'999)
            return std::nullopt;
        return Answer::Date(timespec{time_t(reply.seconds), long(reply.nanoseconds)}, source);
    case Answer::Kind::NoDate:
        return Answer::None(reason);
    case Answer::Kind::Failed:
        if (reply.error < 0)
            return std::nullopt;
        return Answer::Failure(reason, reply.error);
    }
    return std::nullopt;
}

std::optional<QTimeZone> ZoneNamed(const QByteArray &name)
{
    // An empty name means the machine's zone, as a request with zoneLength 0 carries.
    if (name.isEmpty())
        return QTimeZone::systemTimeZone();
    if (name == "UTC")
        return QTimeZone::utc();
    // Only printable ASCII without spaces gets past this point to the offset parser or QTimeZone.
    for (char c : name) {
        if (c <= ' ' || c > '~')
            return std::nullopt;
    }
    // "UTC+hh:mm" or "UTC-hh:mm:ss": a fixed offset.
    if (name.startsWith("UTC") && (name.size() == 9 || name.size() == 12)) {
        const auto digits = [&](int at) {
            const char a = name[at], b = name[at + 1];
            return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
        };
        const int hours = digits(4), minutes = digits(7), seconds = name.size() == 12 ? digits(10) : 0;
        const bool shaped = (name[3] == '+' || name[3] == '-') && name[6] == ':' && (name.size() == 9 || name[9] == ':');
        if (!shaped || hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
            return std::nullopt;
        const QTimeZone offset((name[3] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60 + seconds));
        // An offset that QTimeZone does not accept gives an invalid zone, and so nullopt.
        return offset.isValid() ? std::optional(offset) : std::nullopt;
    }
    // Any other name is tried as an IANA id.
    const QTimeZone zone(name);
    return zone.isValid() ? std::optional(zone) : std::nullopt;
}

} // namespace Dates::ReaderProtocol
