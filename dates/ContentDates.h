#pragma once

#include "dates/DateAnswer.h"

#include <QTimeZone>

#include <cstddef>

// The date a file records about itself, read from its bytes with the library
// made for its format. The kind of file is told by its first bytes, not by
// its name. Every file is outside input: a reader must not trust any length,
// offset or count in it.
//
// This runs in the reader process (stampwright-dates), never in the window
// program or the command line themselves: a file that crashes or hangs a
// format library costs that process, not the run.
namespace Dates {

// `data` holds the whole file (`size` bytes, mapped read-only). `zone` is the
// zone of a date recorded without one.
Answer ReadContents(const unsigned char *data, std::size_t size, const QTimeZone &zone);

} // namespace Dates
