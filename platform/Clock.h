#pragma once

#include "platform/DateTime.h"

#include <functional>

// The one place the program reads the time of day, so tests can stand on any date.
namespace Clock {

// The current local date and time (whole seconds).
DateTime Now();

// Replaces the clock; an empty function restores the system clock.
void SetNowFunction(std::function<DateTime()> now);
// The function set now (empty: the system clock), to put back after a change.
std::function<DateTime()> NowFunction();

} // namespace Clock
