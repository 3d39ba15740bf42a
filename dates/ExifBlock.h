#pragma once

#include "dates/DateAnswer.h"

#include <QByteArray>
#include <QTimeZone>

#include <cstddef>

// The part of the Exif reader that the HEIC reader shares: the date in an
// Exif block and an XMP packet that another library took out of the file.
// Inside the date readers only.
namespace Dates {

// `tiff` holds `size` bytes of Exif in TIFF form (from its byte-order mark
// on; null and 0 when there is none); `xmpPacket` an XMP packet (or empty).
// The same fields, order and source texts as ReadExif.
Answer ReadExifBlock(const unsigned char *tiff, std::size_t size, const QByteArray &xmpPacket, const QTimeZone &zone);

} // namespace Dates
