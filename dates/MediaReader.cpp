#include "dates/ContentReaders.h"

#include "dates/MatroskaDate.h"
#include "dates/RecordedDate.h"

#include <MediaInfo/MediaInfo.h>

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tiostream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <optional>
#include <mutex>

// Video through MediaInfoLib (the QuickTime family's metadata boxes) and the
// EBML walk of MatroskaDate; audio tags through TagLib, which hands over the
// frames and comments as written where MediaInfoLib rewrites them (it reads
// an ID3v2.4 TDRC, which has no zone, as UTC).
namespace Dates {

namespace {

using namespace Recorded;

Answer NoDate()
{
    return Answer::None(QString::fromLatin1(NoDateReason));
}

bool StartsWith(const unsigned char *data, std::size_t size, std::size_t at, const char *bytes, std::size_t n)
{
    return at <= size && size - at >= n && std::memcmp(data + at, bytes, n) == 0;
}

// ---- TagLib ----------------------------------------------------------------

// The file in memory as a read-only TagLib stream, without a copy: the file
// may be large and TagLib reads only the few blocks that hold its tags.
class MemoryStream : public TagLib::IOStream
{
public:
    MemoryStream(const unsigned char *data, std::size_t size) : m_data(data), m_size(size) {}

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        const std::size_t n = std::min<std::size_t>({length, m_size - m_pos, 0x7fffffff});
        TagLib::ByteVector block(reinterpret_cast<const char *>(m_data + m_pos), unsigned(n));
        m_pos += n;
        return block;
    }
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override
    {
        const long long base = p == Beginning ? 0 : p == Current ? (long long)(m_pos) : (long long)(m_size);
        // Offsets come from the file: a seek outside it stops at its ends.
        long long to = 0;
        if (__builtin_add_overflow(base, (long long)offset, &to))
            to = offset < 0 ? 0 : (long long)m_size;
        m_pos = std::size_t(std::clamp<long long>(to, 0, (long long)m_size));
    }
    long tell() const override { return long(m_pos); }
    long length() override { return long(m_size); }
    void truncate(long) override {}

private:
    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class SilentListener : public TagLib::DebugListener
{
public:
    void printMessage(const TagLib::String &) override {}
};

void SilenceTagLib()
{
    static SilentListener listener;
    static std::once_flag once;
    std::call_once(once, [] { TagLib::setDebugListener(&listener); });
}

QString Text(const TagLib::String &s)
{
    return QString::fromStdWString(s.toWString());
}

// The recording time of an ID3v2 tag. TagLib gives a v2.3 tag's TYER, TDAT
// and TIME back as one TDRC ("2019-07-01T12:30"), so its version tells the
// source.
Answer FromId3(TagLib::ID3v2::Tag *tag, const QTimeZone &zone)
{
    if (!tag)
        return NoDate();
    const auto &frames = tag->frameListMap();
    const auto tdrc = frames.find("TDRC");
    if (tdrc == frames.end() || tdrc->second.isEmpty())
        return NoDate();
    const auto date = ParseIso(Text(tdrc->second.front()->toString()));
    if (!date)
        return NoDate();
    return Found(*date, zone, tag->header()->majorVersion() < 4 ? Id3TyerTdat : Id3Tdrc);
}

Answer FromXiph(TagLib::Ogg::XiphComment *comment, const QTimeZone &zone)
{
    if (!comment)
        return NoDate();
    const auto &fields = comment->fieldListMap();
    const auto dates = fields.find("DATE");
    if (dates == fields.end())
        return NoDate();
    for (const auto &text : dates->second) {
        if (const auto date = ParseIso(Text(text)))
            return Found(*date, zone, VorbisDate);
    }
    return NoDate();
}

// An ID3v2 tag's whole length, header and footer included, from its header.
std::size_t Id3Length(const unsigned char *data, std::size_t size)
{
    if (!StartsWith(data, size, 0, "ID3", 3) || size < 10)
        return 0;
    std::size_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (data[i] & 0x80)
            return 0; // not a synchsafe number: no valid tag
        body = body << 7 | data[i];
    }
    return 10 + body + ((data[5] & 0x10) ? 10 : 0);
}

// The codec of an Ogg stream, from its first packet.
Answer FromOgg(MemoryStream &stream, const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    if (size < 27)
        return Answer::Failure(QStringLiteral("the file is damaged: its first Ogg page is incomplete"), EIO);
    const std::size_t packet = 27 + std::size_t(data[26]);
    if (StartsWith(data, size, packet, "\x01vorbis", 7)) {
        TagLib::Ogg::Vorbis::File file(&stream, false);
        return FromXiph(file.isValid() ? file.tag() : nullptr, zone);
    }
    if (StartsWith(data, size, packet, "OpusHead", 8)) {
        TagLib::Ogg::Opus::File file(&stream, false);
        return FromXiph(file.isValid() ? file.tag() : nullptr, zone);
    }
    if (StartsWith(data, size, packet, "\x7f" "FLAC", 5)) {
        TagLib::Ogg::FLAC::File file(&stream, false);
        return FromXiph(file.isValid() ? file.tag() : nullptr, zone);
    }
    if (StartsWith(data, size, packet, "Speex   ", 8)) {
        TagLib::Ogg::Speex::File file(&stream, false);
        return FromXiph(file.isValid() ? file.tag() : nullptr, zone);
    }
    return NoDate(); // Theora and others keep no date TagLib reads
}

Answer FromAudio(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    SilenceTagLib();
    MemoryStream stream(data, size);
    auto *frames = TagLib::ID3v2::FrameFactory::instance();
    const std::size_t id3 = Id3Length(data, size);
    // TagLib reads what there is of a frame cut by the end of the file, and a
    // date cut short is another date.
    if (id3 > size)
        return Answer::Failure(QStringLiteral("the file is damaged: it ends inside its ID3 tag"), EIO);
    // FLAC, also behind an ID3v2 tag some programs put in front of it.
    if (StartsWith(data, size, 0, "fLaC", 4) || (id3 && StartsWith(data, size, id3, "fLaC", 4))) {
        TagLib::FLAC::File file(&stream, frames, false);
        if (!file.isValid())
            return Answer::Failure(QStringLiteral("the file is damaged: its FLAC metadata is incomplete"), EIO);
        const Answer comment = FromXiph(file.xiphComment(), zone);
        return comment.kind == Answer::Kind::Date ? comment : FromId3(file.ID3v2Tag(), zone);
    }
    if (StartsWith(data, size, 0, "OggS", 4))
        return FromOgg(stream, data, size, zone);
    if (StartsWith(data, size, 0, "RIFF", 4)) {
        TagLib::RIFF::WAV::File file(&stream, false);
        return FromId3(file.isValid() ? file.ID3v2Tag() : nullptr, zone);
    }
    TagLib::MPEG::File file(&stream, frames, false);
    return FromId3(file.isValid() ? file.ID3v2Tag() : nullptr, zone);
}

// ---- MediaInfoLib ----------------------------------------------------------

QString Field(MediaInfoLib::MediaInfo &info, const wchar_t *name)
{
    return QString::fromStdWString(info.Get(MediaInfoLib::Stream_General, 0, name)).trimmed();
}

// MediaInfoLib writes the movie header's time as "2019-07-01 10:00:00 UTC"
// (older versions as "UTC 2019-07-01 10:00:00").
std::optional<Date> MovieHeaderDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(?:UTC )?(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})(?: UTC)?$)"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto date = ParseIso(match.capturedView(1));
    // Second 0 of 1904 is the header's zero: never a recording.
    if (date && date->day == QDate(1904, 1, 1) && date->secondOfDay == 0)
        return std::nullopt;
    if (date)
        date->offsetSeconds = 0;
    return date;
}

// One ISO box: its type, where it starts, where its payload starts and ends
// (cut to the file), and whether the file ends before it does.
struct Box {
    char type[4];
    std::size_t start, payload, end;
    bool cut;
};

// The box at `at` within [at, end), or nothing when its header is not whole
// or its size is smaller than its header.
std::optional<Box> BoxAt(const unsigned char *data, std::size_t at, std::size_t end)
{
    if (end - at < 8)
        return std::nullopt;
    const auto u32 = [&](std::size_t p) {
        return std::uint64_t(data[p]) << 24 | std::uint64_t(data[p + 1]) << 16 | std::uint64_t(data[p + 2]) << 8
            | data[p + 3];
    };
    Box box{};
    std::memcpy(box.type, data + at + 4, 4);
    box.start = at;
    std::uint64_t size = u32(at);
    std::size_t header = 8;
    if (size == 1) { // a 64-bit size follows the type
        if (end - at < 16)
            return std::nullopt;
        size = u32(at + 8) << 32 | u32(at + 12);
        header = 16;
    } else if (size == 0) { // to the end of the file
        size = end - at;
    }
    if (size < header)
        return std::nullopt;
    box.payload = at + header;
    box.cut = size > end - at;
    box.end = box.cut ? end : at + std::size_t(size);
    return box;
}

// What of a QuickTime file MediaInfoLib is given: the file type box and the
// movie box with only its header, user data and metadata (where the dates
// are), each whole. Not the tracks: MediaInfoLib 23.04 spends minutes and
// gigabytes on some damaged sample tables and edit lists, and the tracks hold
// no date read here. A box cut by the end of the file is left out, so no value
// reaches it cut short (it would read "2019-07-01T12:00" of
// "2019-07-01T12:00:00+0200").
struct MovieBoxes {
    QByteArray bytes;
    bool found = false; // a movie box
    bool cut = false;   // the file ends inside the boxes looked at
};

MovieBoxes KeptBoxes(const unsigned char *data, std::size_t size)
{
    constexpr std::size_t Kept = 64 << 20; // a few thumbnails at most
    MovieBoxes out;
    QByteArray fileType;
    for (std::size_t at = 0; at < size;) {
        const auto box = BoxAt(data, at, size);
        if (!box) {
            out.cut = true;
            break;
        }
        if (std::memcmp(box->type, "ftyp", 4) == 0 && !box->cut && fileType.isEmpty()
            && box->end - box->start <= 4096) {
            fileType = QByteArray(reinterpret_cast<const char *>(data + box->start), qsizetype(box->end - box->start));
        } else if (std::memcmp(box->type, "moov", 4) == 0) {
            out.found = true;
            out.cut = box->cut;
            QByteArray children;
            for (std::size_t in = box->payload; in < box->end;) {
                const auto child = BoxAt(data, in, box->end);
                if (!child || child->cut) {
                    out.cut = true;
                    break;
                }
                const std::size_t length = child->end - child->start;
                const bool wanted = std::memcmp(child->type, "mvhd", 4) == 0
                    || std::memcmp(child->type, "udta", 4) == 0 || std::memcmp(child->type, "meta", 4) == 0;
                if (wanted && std::size_t(children.size()) + length <= Kept)
                    children.append(reinterpret_cast<const char *>(data + child->start), qsizetype(length));
                in = child->end;
            }
            const quint32 moovSize = quint32(8 + children.size());
            const char header[8] = {char(moovSize >> 24), char(moovSize >> 16), char(moovSize >> 8), char(moovSize),
                                    'm', 'o', 'o', 'v'};
            out.bytes = fileType + QByteArray(header, 8) + children;
            return out;
        }
        if (box->cut) {
            out.cut = true;
            break;
        }
        at = box->end;
    }
    return out;
}

// MP4, MOV, M4A, 3GP: Apple's creation date key (a local time with its
// offset, as the camera wrote it), else the movie header's creation time.
Answer FromQuickTime(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    const MovieBoxes movie = KeptBoxes(data, size);
    if (!movie.found)
        return Answer::Failure(movie.cut ? QStringLiteral("the file is damaged: it ends before its movie box")
                                         : QStringLiteral("the file is damaged: it has no movie box"),
                               EIO);
    const auto *bytes = reinterpret_cast<const ZenLib::int8u *>(movie.bytes.constData());
    const std::size_t length = std::size_t(movie.bytes.size());

    MediaInfoLib::MediaInfo info;
    info.Option(L"Internet", L"No");
    info.Option(L"ParseSpeed", L"0");
    info.Open_Buffer_Init(length, 0);
    // MediaInfoLib may ask to read on elsewhere; each request is honoured, but
    // only so many: boxes that send it round in circles must not hold it.
    std::size_t at = 0;
    for (int requests = 0; at < length && requests < 1000; ++requests) {
        const std::size_t chunk = std::min<std::size_t>(length - at, 1 << 20);
        const std::size_t state = info.Open_Buffer_Continue(bytes + at, chunk);
        at += chunk;
        if (state & 0x08) // finalised: it has read all it needs
            break;
        const ZenLib::int64u next = info.Open_Buffer_Continue_GoTo_Get();
        if (next != ZenLib::int64u(-1)) {
            if (next >= length)
                break;
            at = std::size_t(next);
            info.Open_Buffer_Init(length, next);
        }
    }
    info.Open_Buffer_Finalize();

    if (const auto apple = ParseIso(Field(info, L"com.apple.quicktime.creationdate")))
        return Found(*apple, zone, QuickTimeCreationDate);
    if (const auto header = MovieHeaderDate(Field(info, L"Encoded_Date")))
        return FoundUtc(Instant(*header, zone), MovieHeader);
    if (movie.cut)
        return Answer::Failure(QStringLiteral("the file is damaged: it ends inside its movie box"), EIO);
    return NoDate();
}

} // namespace

Answer ReadMedia(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    try {
        if (StartsWith(data, size, 0, "\x1a\x45\xdf\xa3", 4))
            return ReadMatroskaDate(data, size);
        if (StartsWith(data, size, 0, "ID3", 3) || StartsWith(data, size, 0, "fLaC", 4)
            || StartsWith(data, size, 0, "OggS", 4) || StartsWith(data, size, 0, "RIFF", 4)
            || (size >= 2 && data[0] == 0xff && (data[1] & 0xe0) == 0xe0))
            return FromAudio(data, size, zone);
        return FromQuickTime(data, size, zone);
    } catch (const std::exception &e) {
        return Answer::Failure(QStringLiteral("the file is damaged: ") + QString::fromLocal8Bit(e.what()), EIO);
    } catch (...) {
        return Answer::Failure(QStringLiteral("the file is damaged: its reader gave up"), EIO);
    }
}

} // namespace Dates
