#pragma once

#include "dates/DateAnswer.h"

#include <QTimeZone>

#include <cstddef>

namespace Dates {

// What a reader process asks of each file: its bytes, mapped read-only, and
// the zone of dates recorded without one.
using ContentReader = Answer (*)(const unsigned char *data, std::size_t size, const QTimeZone &zone);

// The reader process's life: it confines itself, then answers each request
// that comes over its socket (ReaderProtocol::SocketFd) with `read` on the
// file passed with it, until the socket closes (returns 0), a request is
// malformed (2) or the socket fails (1). It never opens a path itself. Run
// without its socket (started by hand), it says so and returns 2.
int RunReaderProcess(ContentReader read);

} // namespace Dates
