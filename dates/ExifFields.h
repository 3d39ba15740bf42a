#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The date fields of an Exif block, read straight from its first directory
// (IFD0) and the Exif directory it points to. Inside the date readers only.
namespace Dates {

// The fields the readers take, by their Exif tag.
constexpr std::array<std::uint16_t, 7> ExifDateTags = {
    0x9003,  // DateTimeOriginal
    0x9004,  // DateTimeDigitized (CreateDate)
    0x9010,  // OffsetTime
    0x9011,  // OffsetTimeOriginal
    0x9012,  // OffsetTimeDigitized
    0x9291,  // SubSecTimeOriginal
    0x9292,  // SubSecTimeDigitized
};

struct ExifFieldTexts {
    // Per tag of ExifDateTags: its text up to the first NUL, from the Exif
    // directory, else from IFD0; absent where neither has it.
    std::array<std::optional<QByteArray>, ExifDateTags.size()> text;

    std::optional<QByteArray> of(std::uint16_t tag) const;
};

// The fields of `tiff` (`size` bytes from the byte-order mark on) when the
// block is plainly well formed: a valid header, both directories and every
// wanted field inside the block, each wanted field an ASCII text of at most
// 256 bytes written once, the Exif directory pointed to once and by nothing
// else. Anything else gives nothing, and the block is left to exiv2, whose
// rules for damaged blocks stand: for a well-formed block the texts are
// exactly those exiv2 gives.
std::optional<ExifFieldTexts> ReadExifFields(const unsigned char *tiff, std::size_t size);

} // namespace Dates
