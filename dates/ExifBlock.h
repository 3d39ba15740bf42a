#pragma once

#include "dates/DateAnswer.h"

#include <QByteArray>
#include <QTimeZone>

#include <cstddef>

// The part of the Exif reader that the HEIC reader shares: the date in an
// Exif block and an XMP packet that another library took out of the file.
// Inside the date readers (and their tests) only.
namespace Dates {

// `tiff` holds `size` bytes of Exif in TIFF form (from its byte-order mark
// on; null and 0 when there is none); `xmpPacket` an XMP packet (or empty).
// The same fields, order and source texts as ReadExif.
Answer ReadExifBlock(const unsigned char *tiff, std::size_t size, const QByteArray &xmpPacket, const QTimeZone &zone);

// ReadExifBlock and ReadExif with every block and file read by exiv2 alone:
// what the readers' own walks of well-formed JPEGs and Exif blocks must
// agree with.
Answer ReadExifBlockWithExiv2(const unsigned char *tiff, std::size_t size, const QByteArray &xmpPacket,
                              const QTimeZone &zone);
Answer ReadExifWithExiv2(const unsigned char *data, std::size_t size, const QTimeZone &zone);

} // namespace Dates
