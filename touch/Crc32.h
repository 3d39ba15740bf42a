#pragma once

#include <QtGlobal>

#include <cstddef>

// The CRC-32 of zlib, gzip and PNG (polynomial 0x04C11DB7, bits reflected),
// which every journal record carries. On processors with a carry-less
// multiply (PCLMULQDQ) the bulk of a buffer is folded sixteen bytes at a
// time, several times faster than zlib's tables on a record of a hundred
// bytes; the result is the same, bit for bit.
namespace Crc32 {

// The CRC of `size` bytes at `data`, continued from `crc` (0 to begin), as
// zlib's crc32(crc, data, size) gives it.
quint32 Update(quint32 crc, const void *data, std::size_t size);

// Whether this processor folds with the carry-less multiply.
bool FoldingAvailable();
// Test seam: folding not used (false), or used where available (true, the
// default).
void SetFolding(bool on);

} // namespace Crc32
