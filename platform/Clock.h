#pragma once

#include "platform/DateTime.h"

#include <ctime>
#include <functional>

// The one place the program reads the time of day, so tests can stand on any date.
namespace Clock {

// The current local date and time (whole seconds).
DateTime Now();
// The current instant as the system clock gives it (CLOCK_REALTIME), never
// through wall-clock parts: the repeated hour when summer time ends is told
// apart.
struct timespec NowInstant();

// Replaces the clock; an empty function restores the system clock.
void SetNowFunction(std::function<DateTime()> now);
// The function set now (empty: the system clock), to put back after a change.
std::function<DateTime()> NowFunction();
// Replaces the system clock's instant (Now() follows it, in local time); an
// empty function restores the system clock. A function set with
// SetNowFunction comes first for Now(), and gives NowInstant() its first
// instant where no instant function is set.
void SetInstantFunction(std::function<struct timespec()> instant);
std::function<struct timespec()> InstantFunction();

} // namespace Clock
