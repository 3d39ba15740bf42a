#include "dates/JpegSegments.h"

#include <cstring>

namespace Dates {

namespace {

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Markers followed by a two-byte length that counts itself: the frame and
// table markers (SOF0-SOF15, DHT, JPG, DAC), DQT, DNL, DRI, DHP, EXP, the
// application segments and the comment.
bool hasLength(unsigned char marker)
{
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDB && marker <= 0xDF)
        || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

bool startsWith(const unsigned char *payload, std::size_t size, const char *id, std::size_t idSize)
{
    return size >= idSize && std::memcmp(payload, id, idSize) == 0;
}

} // namespace

std::optional<JpegMetadata> FindJpegMetadata(const unsigned char *data, std::size_t size)
{
    static constexpr char ExifId[] = "Exif\0\0";                       // 6 bytes
    static constexpr char XmpId[] = "http://ns.adobe.com/xap/1.0/";  // and its NUL: 29
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    JpegMetadata found;
    std::size_t at = 2;
    for (;;) {
        if (at + 2 > size || data[at] != 0xFF)
            return std::nullopt;
        // A marker may be preceded by any number of fill bytes 0xFF.
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return std::nullopt;
        const unsigned char marker = data[at++];
        // The image data (SOS) or the end (EOI): nothing after it is metadata.
        if (marker == 0xDA || marker == 0xD9)
            return found;
        if (standsAlone(marker))
            continue;
        if (!hasLength(marker) || size - at < 2)
            return std::nullopt;
        const std::size_t length = std::size_t(data[at]) << 8 | data[at + 1];
        if (length < 2 || size - at < length)
            return std::nullopt;
        const unsigned char *payload = data + at + 2;
        const std::size_t payloadSize = length - 2;
        if (marker == 0xE1) {
            if (!found.exif && startsWith(payload, payloadSize, ExifId, 6)) {
                found.exif = payload + 6;
                found.exifSize = payloadSize - 6;
            } else if (!found.xmp && startsWith(payload, payloadSize, XmpId, sizeof XmpId)) {
                found.xmp = payload + sizeof XmpId;
                found.xmpSize = payloadSize - sizeof XmpId;
            }
        }
        at += length;
    }
}

} // namespace Dates
