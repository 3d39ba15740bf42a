/*
 * Tells a file's kind from signatures at fixed offsets, tested in order so the first match wins.
 * An ftyp box at offset 4 sends the file to isoKind, which reads its brands; other box names there
 * mean media. A PDF header anywhere in the first 1024 bytes counts, and a zip header is tried
 * last.
 */
#include "dates/ContentReaders.h"

#include <algorithm>
#include <cstring>

namespace Dates {

namespace {

// True only when n bytes at `at` lie inside the file and match; the size test keeps memcmp from
// reading past the end.
bool startsWith(const unsigned char *data, std::size_t size, std::size_t at, const char *bytes, std::size_t n)
{
    return size >= at + n && std::memcmp(data + at, bytes, n) == 0;
}

// An ISO media file (MP4, MOV, HEIC, AVIF, CR3) starts with its ftyp box: the
// major brand, a version, then the compatible brands.
Kind isoKind(const unsigned char *data, std::size_t size)
{
    // Big-endian box length; KindOf calls this only after matching ftyp at offset 4, so eight
    // bytes exist.
    const std::size_t boxSize = std::size_t(data[0]) << 24 | std::size_t(data[1]) << 16 | std::size_t(data[2]) << 8 | data[3];
    // Brands are read only inside the box, the file and 4096 bytes, and a length under 16 still
    // reads 16: a 24-byte box scans offsets 8, 16 and 20, the step from 8 to 16 skipping the
    // version word.
    const std::size_t end = std::min(size, boxSize < 16 ? std::size_t(16) : std::min(boxSize, std::size_t(4096)));
    bool heif = false, bmff = false;
    for (std::size_t at = 8; at + 4 <= end; at += (at == 8 ? 8 : 4)) {
        const char *brand = reinterpret_cast<const char *>(data + at);
        for (const char *b : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"})
            heif = heif || std::memcmp(brand, b, 4) == 0;
        for (const char *b : {"avif", "avis", "crx "})
            bmff = bmff || std::memcmp(brand, b, 4) == 0;
    }
    // A HEIF brand anywhere in the list wins over an AVIF or CR3 one.
    if (heif)
        return Kind::Heif;
    if (bmff)
        return Kind::Exif;
    // mif1 alone: an image file of some codec; exiv2 reads its Exif.
    if (startsWith(data, size, 8, "mif1", 4) || startsWith(data, size, 8, "msf1", 4))
        return Kind::Exif;
    return Kind::Media;
}

} // namespace

Kind KindOf(const unsigned char *data, std::size_t size)
{
    if (size < 4)
        return Kind::Unknown;
    if (startsWith(data, size, 0, "\xff\xd8\xff", 3) || startsWith(data, size, 0, "II*\0", 4)
        || startsWith(data, size, 0, "MM\0*", 4) || startsWith(data, size, 0, "IIRO", 4)
        || startsWith(data, size, 0, "IIU\0", 4) || startsWith(data, size, 0, "\x89PNG\r\n\x1a\n", 8)
        || (startsWith(data, size, 0, "RIFF", 4) && startsWith(data, size, 8, "WEBP", 4)))
        return Kind::Exif;
    if (startsWith(data, size, 4, "ftyp", 4))
        return isoKind(data, size);
    for (const char *box : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (startsWith(data, size, 4, box, 4))
            return Kind::Media;
    }
    if (startsWith(data, size, 0, "\x1a\x45\xdf\xa3", 4) || startsWith(data, size, 0, "ID3", 3)
        || startsWith(data, size, 0, "fLaC", 4) || startsWith(data, size, 0, "OggS", 4)
        || (startsWith(data, size, 0, "RIFF", 4) && startsWith(data, size, 8, "WAVE", 4))
        || (data[0] == 0xff && (data[1] & 0xe0) == 0xe0))
        return Kind::Media;
    // A PDF may have a few bytes before its header.
    const std::size_t look = std::min(size, std::size_t(1024));
    // Scans at every offset up to 1024 bytes.
    for (std::size_t at = 0; at + 5 <= look; ++at) {
        if (std::memcmp(data + at, "%PDF-", 5) == 0)
            return Kind::Pdf;
    }
    if (startsWith(data, size, 0, "PK\3\4", 4))
        return Kind::Office;
    return Kind::Unknown;
}

Answer NotAKnownKind() { return Answer::None(QStringLiteral("not a kind of file that records its date")); }

} // namespace Dates
