#include "RandomSource.h"

#include <random>

namespace {
std::function<int(int, int)> &drawFunction()
{
    static std::function<int(int, int)> f;
    return f;
}

std::mt19937_64 &generator()
{
    static std::mt19937_64 g = [] {
        std::random_device rd;
        std::seed_seq seq {rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    return g;
}
} // namespace

int RandomSource::Draw(int lo, int hi)
{
    if (const auto &f = drawFunction())
        return f(lo, hi);
    if (lo >= hi)
        return lo;
    return std::uniform_int_distribution<int>(lo, hi)(generator());
}

void RandomSource::SetDrawFunction(std::function<int(int, int)> draw) { drawFunction() = std::move(draw); }
