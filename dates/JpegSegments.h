#pragma once

#include <cstddef>
#include <optional>

// Where a JPEG keeps its Exif block and XMP packet, found by walking the
// markers before the image data. Inside the date readers only.
namespace Dates {

struct JpegMetadata {
    // The first Exif APP1's TIFF bytes (after "Exif\0\0"); null and 0 if none.
    const unsigned char *exif = nullptr;
    std::size_t exifSize = 0;
    // The first XMP APP1's packet (after its namespace name); null and 0 if none.
    const unsigned char *xmp = nullptr;
    std::size_t xmpSize = 0;
};

// The segments of a JPEG whose markers up to the image data (or its end) are
// all well formed: each where it belongs, each length inside the file. Any
// other bytes (not a JPEG, padding between segments, a marker of no known
// form, a length past the end) give nothing: such a file is left to the
// library's own, more forgiving walk and its words for what is wrong.
std::optional<JpegMetadata> FindJpegMetadata(const unsigned char *data, std::size_t size);

} // namespace Dates
