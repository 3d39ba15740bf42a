// The Exif reader (exiv2: JPEG, TIFF, PNG, WebP, AVIF and the rest) on any
// bytes: it answers, never crashes, never reads outside them, and its answers
// hold the properties of FuzzDates.h.

#include "fuzz/FuzzDates.h"

#include "dates/ContentReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDates::CheckReader(
        [](const uint8_t *d, size_t n, const QTimeZone &zone) { return Dates::ReadExif(d, n, zone); }, data, size);
    return 0;
}
