/*
 * True only for in-range seconds with nanoseconds 0 to 999,999,999.
 */
#include "dates/DateRange.h"

namespace Dates {

bool InRange(const struct timespec &t)
{
    return t.tv_sec >= FirstSecond && t.tv_sec <= LastSecond && t.tv_nsec >= 0 && t.tv_nsec < 1000000000L;
}

} // namespace Dates
