// The journal's checksum (touch/Crc32) against zlib's crc32 on the same
// bytes, in turns: records of a journal's size (104 bytes, as a file's
// record of a 100,000-file run) and one long buffer; prints each one's time
// and the ratio of the medians.
//
//   bench_crc32 [rounds]      default: 15 rounds

#include "touch/Crc32.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

volatile quint32 sink;

template<typename F>
double seconds(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compare(const char *what, const std::vector<unsigned char> &data, size_t record, int rounds)
{
    const size_t records = data.size() / record;
    std::vector<double> ours, theirs;
    for (int r = 0; r < rounds; ++r) {
        ours.push_back(seconds([&] {
            quint32 c = 0;
            for (size_t i = 0; i < records; ++i)
                c ^= Crc32::Update(0, data.data() + i * record, record);
            sink = c;
        }));
        theirs.push_back(seconds([&] {
            quint32 c = 0;
            for (size_t i = 0; i < records; ++i)
                c ^= quint32(::crc32(0, data.data() + i * record, uInt(record)));
            sink = c;
        }));
    }
    std::printf("%s: Crc32 %.2f ms, zlib %.2f ms, ratio %.3f\n", what, median(ours) * 1e3, median(theirs) * 1e3,
                median(ours) / median(theirs));
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("carry-less multiply: %s\n", Crc32::FoldingAvailable() ? "used" : "not available");
    std::vector<unsigned char> data(100000 * 104);
    unsigned x = 1;
    for (unsigned char &c : data)
        c = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 16);
    compare("100,000 records of 104 bytes", data, 104, rounds);
    compare("one buffer of 10.4 MB", data, data.size(), rounds);
    return 0;
}
