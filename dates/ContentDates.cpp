/*
 * Sends a whole file to the reader its first bytes call for; any other file gets the shared answer
 * for no known kind.
 */
#include "dates/ContentDates.h"

#include "dates/ContentReaders.h"

namespace Dates {

Answer ReadContents(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    // KindOf looks only at leading bytes, never the name.
    switch (KindOf(data, size)) {
    case Kind::Exif: return ReadExif(data, size, zone);
    case Kind::Heif: return ReadHeif(data, size, zone);
    case Kind::Media: return ReadMedia(data, size, zone);
    case Kind::Pdf: return ReadPdf(data, size, zone);
    case Kind::Office: return ReadOffice(data, size, zone);
    case Kind::Unknown: break;
    }
    return NotAKnownKind();
}

} // namespace Dates
