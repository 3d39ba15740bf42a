#pragma once

#include "dates/DateAnswer.h"

#include <QTimeZone>

#include <cstddef>

// One reader per kind of file, each on the library made for its format;
// ReadContents picks one by the file's first bytes. Each takes the whole file
// in memory and the zone of a date recorded without one.
namespace Dates {

// Exif and XMP through libexiv2: JPEG, TIFF and the TIFF-based raw formats
// (DNG, NEF, CR2, ARW, ...), PNG, WebP, and the ISO media files it reads
// (AVIF, CR3).
Answer ReadExif(const unsigned char *data, std::size_t size, const QTimeZone &zone);
// HEIC/HEIF through libheif: the Exif block it holds, read as above.
Answer ReadHeif(const unsigned char *data, std::size_t size, const QTimeZone &zone);
// Video and audio: MP4, MOV, M4A, 3GP, Matroska/WebM, MP3 (ID3), FLAC, Ogg.
Answer ReadMedia(const unsigned char *data, std::size_t size, const QTimeZone &zone);
// PDF: the information dictionary's CreationDate.
Answer ReadPdf(const unsigned char *data, std::size_t size, const QTimeZone &zone);
// Office documents in a zip: OOXML (docx, xlsx, pptx) and ODF (odt, ods, odp).
Answer ReadOffice(const unsigned char *data, std::size_t size, const QTimeZone &zone);

// Which reader a file's first bytes call for.
enum class Kind { Unknown, Exif, Heif, Media, Pdf, Office };
Kind KindOf(const unsigned char *data, std::size_t size);

} // namespace Dates
