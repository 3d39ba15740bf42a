#pragma once

#include <QtGlobal>

#include <functional>

// The one source of random numbers, so tests can draw what they need.
namespace RandomSource {

// A whole number chosen uniformly from lo to hi, both included. When lo
// exceeds hi (a range that starts after it ends) the result is lo.
int Draw(int lo, int hi);

// Replaces the source; an empty function restores the default generator
// (a 64-bit Mersenne Twister seeded once from the system's entropy).
void SetDrawFunction(std::function<int(int lo, int hi)> draw);
// The function set now (empty: the default generator), to put back after a change.
std::function<int(int lo, int hi)> DrawFunction();

// Draws that the seed fixes, the same on every machine and library version:
// the 64-bit Mersenne Twister, whose output the C++ standard fixes, with the
// range taken by rejection (no library distribution, whose algorithm may
// differ between versions). Copies of the function draw from one sequence.
std::function<int(int lo, int hi)> Seeded(quint64 seed);

} // namespace RandomSource
