/*
 * Draw hands each draw to the function set with SetDrawFunction when there is one; otherwise it
 * uses a xoshiro256** generator kept per thread, so pool threads never share its state. Seeded
 * instead returns closures over one shared 64-bit Mersenne Twister, each taking its range by
 * rejection.
 */
#include "platform/RandomSource.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <random>

namespace {
std::function<int(int, int)> &drawFunction()
{
    static std::function<int(int, int)> f;
    return f;
}

// xoshiro256** (Blackman and Vigna): a small, fast generator of good
// statistical quality, seeded once from the system's entropy. A walk with
// random dates draws a dozen numbers per item.
class Xoshiro256
{
public:
    Xoshiro256()
    {
        std::random_device rd;
        for (auto &word : m_s)
            word = (std::uint64_t(rd()) << 32) ^ rd();
        // An all-zero state stays zero under these shifts and xors, so one word is forced
        // non-zero.
        if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0)
            m_s[0] = 0x9e3779b97f4a7c15ULL;
    }

    std::uint64_t Next()
    {
        const std::uint64_t result = std::rotl(m_s[1] * 5, 7) * 9;
        const std::uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = std::rotl(m_s[3], 45);
        return result;
    }

    // Uniform in [0, range) without bias (Lemire's multiply-and-reject).
    std::uint64_t Below(std::uint64_t range)
    {
        // The high 64 bits of value times range are the draw; a low half below the threshold marks
        // a biased slot and is redrawn. For range 1 the threshold is 0, so nothing is rejected.
        unsigned __int128 m = (unsigned __int128)Next() * range;
        std::uint64_t low = std::uint64_t(m);
        if (low < range) {
            const std::uint64_t threshold = (0 - range) % range;
            while (low < threshold) {
                m = (unsigned __int128)Next() * range;
                low = std::uint64_t(m);
            }
        }
        return std::uint64_t(m >> 64);
    }

private:
    std::uint64_t m_s[4];
};

Xoshiro256 &generator()
{
    static thread_local Xoshiro256 g;
    return g;
}
} // namespace

int RandomSource::Draw(int lo, int hi)
{
    if (const auto &f = drawFunction())
        return f(lo, hi);
    if (lo >= hi)
        return lo;
    // Worked in 64 bits: Draw(INT_MIN, INT_MAX) gives a range of 2^32 without overflow.
    const std::uint64_t range = std::uint64_t(std::int64_t(hi) - lo) + 1;
    return int(std::int64_t(lo) + std::int64_t(generator().Below(range)));
}

void RandomSource::SetDrawFunction(std::function<int(int, int)> draw) { drawFunction() = std::move(draw); }
std::function<int(int, int)> RandomSource::DrawFunction() { return drawFunction(); }

std::function<int(int, int)> RandomSource::Seeded(quint64 seed)
{
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine](int lo, int hi) {
        if (lo >= hi)
            return lo;
        const quint64 range = quint64(qint64(hi) - lo) + 1;
        // The largest multiple of range that fits, so x % range is uniform. For range 6, values
        // from that multiple up are redrawn.
        const quint64 limit = (~quint64(0) / range) * range;
        quint64 x;
        do
            x = (*engine)();
        while (x >= limit);
        return int(qint64(lo) + qint64(x % range));
    };
}
