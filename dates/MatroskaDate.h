#pragma once

#include "dates/DateAnswer.h"

#include <cstddef>

// Matroska and WebM: the Segment Info's DateUTC, nanoseconds since
// 2001-01-01 00:00:00 UTC as a signed 64-bit number.
//
// Read by walking the EBML elements here: MediaInfoLib 23.04 reads DateUTC as
// unsigned (every date before 2001 comes out wrong) and to the second only,
// and TagLib 1.13 has no Matroska reader.
namespace Dates {

Answer ReadMatroskaDate(const unsigned char *data, std::size_t size);

} // namespace Dates
