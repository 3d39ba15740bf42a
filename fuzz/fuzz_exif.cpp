// The Exif reader (exiv2: JPEG, TIFF, PNG, WebP, AVIF and the rest) on any
// bytes: it answers, never crashes, never reads outside them, and its answers
// hold the properties of FuzzDates.h. Its own walks of JPEG markers and Exif
// directories agree with exiv2 reading the same bytes alone, wherever exiv2
// can read them (where exiv2 gives up on a part the date does not live in,
// the walk may still answer); so does the reader pool's quick answer.

#include "fuzz/FuzzDates.h"

#include "dates/ContentDates.h"
#include "dates/ContentReaders.h"
#include "dates/ExifBlock.h"
#include "dates/ExifDates.h"

#include <algorithm>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone zone(3600);
    // exiv2 is handed only what the program hands it: files whose first
    // bytes call for the Exif reader (its video readers abort on some
    // Matroska files, which go to the media reader instead).
    if (Dates::KindOf(data, size) == Dates::Kind::Exif) {
        FuzzDates::CheckReader(
            [](const uint8_t *d, size_t n, const QTimeZone &z) { return Dates::ReadExif(d, n, z); }, data, size);
        const Dates::Answer library = Dates::ReadExifWithExiv2(data, size, zone);
        if (library.kind != Dates::Answer::Kind::Failed)
            FUZZ_CHECK(FuzzDates::Same(Dates::ReadExif(data, size, zone), library));
    }
    // The same bytes as an Exif block on their own, as HEIC hands them over.
    const Dates::Answer block = Dates::ReadExifBlockWithExiv2(data, size, {}, zone);
    const Dates::Answer walked = Dates::ReadExifBlock(data, size, {}, zone);
    FuzzDates::CheckShape(walked);
    if (block.kind != Dates::Answer::Kind::Failed)
        FUZZ_CHECK(FuzzDates::Same(walked, block));
    // The reader pool's quick answer from the first 64 KB, where it gives
    // one, is the reader's for the whole file.
    const std::size_t prefix = std::min<std::size_t>(size, 64 * 1024);
    if (const std::optional<Dates::Answer> quick = Dates::QuickJpegDate(data, prefix, zone))
        FUZZ_CHECK(FuzzDates::Same(*quick, Dates::ReadContents(data, size, zone)));
    return 0;
}
