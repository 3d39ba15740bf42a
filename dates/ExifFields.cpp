#include "dates/ExifFields.h"

#include <cstring>

namespace Dates {

namespace {

constexpr std::uint16_t ExifPointerTag = 0x8769;
constexpr std::uint16_t SubIfdsTag = 0x014A;
constexpr std::uint16_t AsciiType = 2, LongType = 4, IfdType = 13;
// exiv2 reads no directory of more entries, and no text of more bytes.
constexpr std::uint16_t MostEntries = 256;
constexpr std::uint32_t MostTextBytes = 256;

int indexOf(std::uint16_t tag)
{
    for (std::size_t i = 0; i < ExifDateTags.size(); ++i) {
        if (ExifDateTags[i] == tag)
            return int(i);
    }
    return -1;
}

struct Block {
    const unsigned char *data;
    std::size_t size;
    bool little;

    std::uint16_t u16(std::size_t at) const
    {
        return little ? std::uint16_t(data[at] | data[at + 1] << 8) : std::uint16_t(data[at] << 8 | data[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint32_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
        return little ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
    }
    // The entries of the directory at `offset`, when its count and all its
    // entries lie inside the block.
    std::optional<std::uint16_t> entries(std::uint32_t offset) const
    {
        if (offset < 8 || offset >= size || size - offset < 2)
            return std::nullopt;
        const std::uint16_t count = u16(offset);
        if (count > MostEntries || (size - offset - 2) / 12 < count)
            return std::nullopt;
        return count;
    }
};

using Texts = std::array<std::optional<QByteArray>, ExifDateTags.size()>;

// Takes the wanted fields of the directory at `offset` into `texts`. In
// IFD0 (`exifPointer` given) also the Exif directory's offset. False when
// anything about the directory is other than plain.
bool readDirectory(const Block &block, std::uint32_t offset, Texts &texts, std::optional<std::uint32_t> *exifPointer)
{
    const std::optional<std::uint16_t> count = block.entries(offset);
    if (!count)
        return false;
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t(offset) + 2 + 12 * std::size_t(i);
        const std::uint16_t tag = block.u16(entry), type = block.u16(entry + 2);
        const std::uint32_t values = block.u32(entry + 4);
        if (exifPointer && (tag == ExifPointerTag || tag == SubIfdsTag)) {
            // exiv2 reads the sub-directories in the order of the entries
            // and each directory once: another list of them could take the
            // Exif directory's place.
            if (tag == SubIfdsTag || exifPointer->has_value() || (type != LongType && type != IfdType) || values != 1)
                return false;
            *exifPointer = block.u32(entry + 8);
            continue;
        }
        const int wanted = indexOf(tag);
        if (wanted < 0)
            continue;
        if (texts[std::size_t(wanted)] || type != AsciiType || values > MostTextBytes)
            return false;
        const unsigned char *text = block.data + entry + 8;
        if (values > 4) {
            const std::uint32_t at = block.u32(entry + 8);
            if (at == 0 || at > 0x7FFFFFFFu || at >= block.size || block.size - at < values)
                return false;
            text = block.data + at;
        }
        const void *nul = std::memchr(text, 0, values);
        const std::size_t length = nul ? std::size_t(static_cast<const unsigned char *>(nul) - text) : values;
        texts[std::size_t(wanted)] = QByteArray(reinterpret_cast<const char *>(text), qsizetype(length));
    }
    return true;
}

} // namespace

std::optional<QByteArray> ExifFieldTexts::of(std::uint16_t tag) const
{
    const int i = indexOf(tag);
    return i < 0 ? std::nullopt : text[std::size_t(i)];
}

std::optional<ExifFieldTexts> ReadExifFields(const unsigned char *tiff, std::size_t size)
{
    if (!tiff || size < 8 || size > 0xFFFFFFFFu)
        return std::nullopt;
    Block block{tiff, size, false};
    if (tiff[0] == 'I' && tiff[1] == 'I')
        block.little = true;
    else if (tiff[0] != 'M' || tiff[1] != 'M')
        return std::nullopt;
    if (block.u16(2) != 42)
        return std::nullopt;
    const std::uint32_t first = block.u32(4);
    Texts image, photo;
    std::optional<std::uint32_t> exifOffset;
    if (!readDirectory(block, first, image, &exifOffset))
        return std::nullopt;
    if (exifOffset) {
        if (*exifOffset == first || !readDirectory(block, *exifOffset, photo, nullptr))
            return std::nullopt;
        // Another pointer of IFD0 to the same place would have exiv2 read it
        // as that directory first.
        const std::uint16_t count = *block.entries(first);
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::size_t entry = std::size_t(first) + 2 + 12 * std::size_t(i);
            const std::uint16_t type = block.u16(entry + 2);
            if (block.u16(entry) != ExifPointerTag && (type == LongType || type == IfdType)
                && block.u32(entry + 8) == *exifOffset)
                return std::nullopt;
        }
    }
    ExifFieldTexts fields;
    for (std::size_t i = 0; i < ExifDateTags.size(); ++i)
        fields.text[i] = photo[i] ? photo[i] : image[i];
    return fields;
}

} // namespace Dates
