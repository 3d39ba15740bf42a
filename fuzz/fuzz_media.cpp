// Video and audio: MediaInfoLib on the QuickTime family, the EBML walk on
// Matroska, TagLib on ID3, FLAC and Ogg. The first bytes pick the path, so the
// seeds hold one file of each.
// Every answer holds the properties of FuzzAnswer.h.

#include "fuzz/FuzzAnswer.h"

#include "dates/ContentReaders.h"
#include "dates/RecordedDate.h"

using namespace Dates;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two hours west: a date without a zone is read in it.
    static const QTimeZone zone(-2 * 3600);
    const Answer a = ReadMedia(data, size, zone);
    FuzzSupport::CheckAnswer(a, {Recorded::QuickTimeCreationDate, Recorded::MovieHeader, Recorded::MatroskaDateUtc,
                                     Recorded::Id3Tdrc, Recorded::Id3TyerTdat, Recorded::VorbisDate});
    FUZZ_CHECK(FuzzSupport::SameAnswer(a, ReadMedia(data, size, zone)));
    return 0;
}
