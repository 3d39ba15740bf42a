#pragma once

// Shared pieces of the fuzz targets: a property check that aborts, a private
// scratch folder, and a reader that draws values from the fuzzer's bytes.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Aborts (a finding for libFuzzer) when a property does not hold.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace FuzzSupport {

// A folder of this process's own under $TMPDIR (or /tmp), made once and
// removed at exit; the targets write nowhere else.
inline QString PrivateFolder()
{
    static const QString folder = [] {
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty())
            base = "/tmp";
        QByteArray pattern = base + "/stampwright-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static QString made = QString::fromLocal8Bit(pattern);
        std::atexit([] { QDir(made).removeRecursively(); });
        return made;
    }();
    return folder;
}

// Draws values from the input, front to back; once it runs dry every value is
// zero or empty, so any input is a valid sequence.
class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }
    size_t Remaining() const { return m_size - m_pos; }

    uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
    uint16_t U16() { return uint16_t(Byte() | Byte() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    int64_t I64() { return int64_t(uint64_t(U32()) | uint64_t(U32()) << 32); }
    bool Bool() { return Byte() & 1; }
    // An int in [lo, hi].
    int Between(int lo, int hi) { return lo + int(U32() % uint32_t(int64_t(hi) - lo + 1)); }

    // Up to n bytes.
    QByteArray Bytes(size_t n)
    {
        n = std::min(n, Remaining());
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }
    // A length byte (below maxLength) and that many bytes.
    QByteArray Chunk(int maxLength) { return Bytes(Byte() % maxLength); }
    QByteArray Rest() { return Bytes(Remaining()); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace FuzzSupport
