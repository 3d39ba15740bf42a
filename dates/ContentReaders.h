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
// (AVIF, CR3). The first of these that holds a date on the calendar wins
// (a zero or blank one is none):
//   Exif DateTimeOriginal, with OffsetTimeOriginal (else OffsetTime) and
//     SubSecTimeOriginal;
//   Exif DateTimeDigitized (CreateDate), with OffsetTimeDigitized (else
//     OffsetTime) and SubSecTimeDigitized;
//   XMP exif:DateTimeOriginal, then XMP xmp:CreateDate, each with the zone
//     and fraction written in it, and only when it gives a time of day.
// The ModifyDate (Exif DateTime) is not taken: it moves with every edit. A
// date without an offset is local time in `zone`. The source names the
// field and the offset used, "+HH:MM" (absent when `zone` applied):
// "Exif DateTimeOriginal +02:00", "Exif DateTimeOriginal",
// "Exif CreateDate -05:00", "XMP DateTimeOriginal +00:00", "XMP CreateDate".
// No such date: "no date in the file"; a file exiv2 cannot parse: a failure
// "the file is damaged: <exiv2's words>" (EIO). A JPEG's markers and a
// plainly well-formed Exif block are walked by the reader itself
// (dates/JpegSegments.h, dates/ExifFields.h), with exiv2's answers.
Answer ReadExif(const unsigned char *data, std::size_t size, const QTimeZone &zone);
// HEIC/HEIF through libheif: the primary image's Exif block and XMP packet,
// read as above, with the same sources.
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
// The answer for a file of none of these kinds.
Answer NotAKnownKind();

} // namespace Dates
