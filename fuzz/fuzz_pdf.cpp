// PDF through poppler: the information dictionary's CreationDate.
// Every answer holds the properties of FuzzAnswer.h.

#include "fuzz/FuzzAnswer.h"

#include "dates/ContentReaders.h"
#include "dates/RecordedDate.h"

using namespace Dates;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two hours west: a date without a zone is read in it.
    static const QTimeZone zone(-2 * 3600);
    const Answer a = ReadPdf(data, size, zone);
    FuzzSupport::CheckAnswer(a, {Recorded::PdfCreationDate});
    FUZZ_CHECK(FuzzSupport::SameAnswer(a, ReadPdf(data, size, zone)));
    return 0;
}
