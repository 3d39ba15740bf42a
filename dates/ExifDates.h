#pragma once

#include "dates/DateAnswer.h"
#include "dates/ExifFields.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <optional>

// Dates as Exif and XMP write them, read without a format library: what the
// Exif reader (with exiv2) and the reader pool's quick path share.
namespace Dates {

// The first of the Exif dates in `fields`: DateTimeOriginal with
// OffsetTimeOriginal (else OffsetTime) and SubSecTimeOriginal, else
// DateTimeDigitized likewise, as ReadExif describes; nothing when neither
// is a date on the calendar.
std::optional<Answer> ExifFieldsDate(const ExifFieldTexts &fields, const QTimeZone &zone);
// The date of an XMP field's text (a zone and fraction written in it),
// sourced `field`; nothing when it gives no time of day or no date.
std::optional<Answer> XmpTextDate(const QByteArray &text, const QString &field, const QTimeZone &zone);

// The answer ReadContents gives for a JPEG, from the file's first bytes
// `prefix` alone, when it needs no format library: the markers up to the
// image data and the Exif block plainly well formed, with an Exif date, or
// with neither an Exif date nor an XMP packet. Nothing otherwise (another
// kind of file, XMP to read, anything irregular, the markers running past
// the prefix): the reader process then reads the whole file.
std::optional<Answer> QuickJpegDate(const unsigned char *prefix, std::size_t size, const QTimeZone &zone);

} // namespace Dates
