#pragma once

#include <QtGlobal>

#include <ctime>

// The instants the program holds as a file date: from 0001-01-01 00:00:00 UTC
// to 9999-12-31 23:59:59.999999999 UTC. A volume may hold less (its own limit
// shows when the date is set); a date outside this range is never set.
namespace Dates {

constexpr qint64 FirstSecond = -62135596800;  // 0001-01-01 00:00:00 UTC
constexpr qint64 LastSecond = 253402300799;   // 9999-12-31 23:59:59 UTC

bool InRange(const struct timespec &t);

} // namespace Dates
