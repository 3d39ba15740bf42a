#include "touch/Crc32.h"

#include <atomic>
#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STAMPWRIGHT_CRC_FOLDING 1
#endif

namespace Crc32 {

namespace {

std::atomic<bool> foldingWanted {true};

// zlib takes at most a uInt at a time.
quint32 tables(quint32 crc, const unsigned char *p, std::size_t size)
{
    uLong c = crc;
    while (size > 0) {
        const uInt n = size > 0x40000000u ? 0x40000000u : uInt(size);
        c = ::crc32(c, p, n);
        p += n;
        size -= n;
    }
    return quint32(c);
}

#if STAMPWRIGHT_CRC_FOLDING

// The constants of folding for the reflected polynomial: x^(4*128+32),
// x^(4*128-32), x^(128+32), x^(128-32) and x^64 modulo P, each reflected and
// shifted left by one; then P itself and the Barrett constant floor(x^64 / P),
// both reflected, with their 33rd bit.
constexpr long long K1 = 0x154442bd4, K2 = 0x1c6e41596;
constexpr long long K3 = 0x1751997d0, K4 = 0x0ccaa009e;
constexpr long long K5 = 0x163cd6124;
constexpr long long P = 0x1db710641, Mu = 0x1f7011641;

// `x` carried sixteen bytes on: its low half times the constant in the low
// half of `k`, its high half times the one in the high half, added.
__attribute__((target("pclmul,sse4.1"))) inline __m128i foldOn(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const unsigned char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// The running remainder (zlib's value with its bits inverted) carried over
// `size` bytes, a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) quint32 fold(quint32 remainder, const unsigned char *p, std::size_t size)
{
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(remainder)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    size -= 64;

    // Four lanes of sixteen bytes, each carried 64 bytes on per step.
    const __m128i k12 = _mm_set_epi64x(K2, K1);
    while (size >= 64) {
        x1 = _mm_xor_si128(foldOn(x1, k12), load(p));
        x2 = _mm_xor_si128(foldOn(x2, k12), load(p + 16));
        x3 = _mm_xor_si128(foldOn(x3, k12), load(p + 32));
        x4 = _mm_xor_si128(foldOn(x4, k12), load(p + 48));
        p += 64;
        size -= 64;
    }

    // The four lanes into one, then what is left sixteen bytes at a time.
    const __m128i k34 = _mm_set_epi64x(K4, K3);
    x1 = _mm_xor_si128(foldOn(x1, k34), x2);
    x1 = _mm_xor_si128(foldOn(x1, k34), x3);
    x1 = _mm_xor_si128(foldOn(x1, k34), x4);
    while (size >= 16) {
        x1 = _mm_xor_si128(foldOn(x1, k34), load(p));
        p += 16;
        size -= 16;
    }

    // 128 bits to 64: the low half times x^(128-32), added to the high half.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k34, 0x10));
    // 64 bits to 32 and a carry: the low 32 bits times x^64.
    const __m128i k5 = _mm_set_epi64x(0, K5);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), _mm_srli_si128(x1, 4));

    // Barrett's reduction to the 32-bit remainder.
    const __m128i poly = _mm_set_epi64x(Mu, P);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    return quint32(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool processorFolds()
{
    static const bool folds = [] {
        // Safe however early the first checksum comes (a constructor before main()).
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    }();
    return folds;
}

#endif

} // namespace

bool FoldingAvailable()
{
#if STAMPWRIGHT_CRC_FOLDING
    return processorFolds();
#else
    return false;
#endif
}

void SetFolding(bool on) { foldingWanted.store(on, std::memory_order_relaxed); }

quint32 Update(quint32 crc, const void *data, std::size_t size)
{
    const auto *p = static_cast<const unsigned char *>(data);
#if STAMPWRIGHT_CRC_FOLDING
    if (size >= 64 && processorFolds() && foldingWanted.load(std::memory_order_relaxed)) {
        const std::size_t bulk = size & ~std::size_t(15);
        crc = ~fold(~crc, p, bulk);
        p += bulk;
        size -= bulk;
    }
#endif
    return size > 0 ? tables(crc, p, size) : crc;
}

} // namespace Crc32
