#include "dates/ContentReaders.h"
#include "dates/ExifBlock.h"

#include <libheif/heif.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// exiv2 0.27 cannot read HEIC as libheif and most phones write it, so libheif
// finds the primary image's Exif and XMP blocks and the Exif reader reads
// them as it reads a JPEG's.
namespace Dates {

namespace {

// No block that large holds a date worth the memory: libheif has the block
// in memory already, and a copy of a huge one is what an attack would ask for.
constexpr std::size_t MaxBlockSize = 16 * 1024 * 1024;

struct ContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};

Answer damaged(const heif_error &error)
{
    const QString message = error.message && *error.message ? QString::fromUtf8(error.message).trimmed()
                                                             : QStringLiteral("unreadable HEIF structure");
    return Answer::Failure(QStringLiteral("the file is damaged: ") + message, EIO);
}

// The metadata blocks of one type on the image, in the file's order.
std::vector<heif_item_id> blockIds(const heif_image_handle *handle, const char *type)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(std::size_t(count), 0);
    const int got = heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    ids.resize(std::size_t(std::clamp(got, 0, count)));
    return ids;
}

// A block's bytes as libheif holds them, or nothing when it cannot give them.
QByteArray block(const heif_image_handle *handle, heif_item_id id)
{
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > MaxBlockSize)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, bytes.data()).code != heif_error_Ok)
        return {};
    return bytes;
}

// A HEIF Exif block starts with the distance, big-endian in 4 bytes, from
// its end to the TIFF header; the bytes between are commonly "Exif\0\0" (a
// JPEG's APP1 signature). Writers that give 0 but keep the signature exist
// too. Nothing after a bad distance is read.
QByteArray tiffOf(const QByteArray &exif)
{
    if (exif.size() < 4)
        return {};
    const auto *bytes = reinterpret_cast<const unsigned char *>(exif.constData());
    const quint32 distance = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    if (distance > quint32(exif.size() - 4))
        return {};
    QByteArray tiff = exif.mid(4 + qsizetype(distance));
    if (tiff.startsWith(QByteArrayLiteral("Exif\0\0")))
        tiff.remove(0, 6);
    return tiff;
}

} // namespace

Answer ReadHeif(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    // Once per process: libheif's plugins are registered and kept for good.
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });

    try {
        std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
        if (!context)
            return Answer::Failure(QStringLiteral("not enough memory to read the file"), ENOMEM);
        // libheif reads the caller's bytes where they are, while the context lives.
        heif_error error = heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr);
        if (error.code != heif_error_Ok)
            return damaged(error);
        heif_image_handle *primary = nullptr;
        error = heif_context_get_primary_image_handle(context.get(), &primary);
        if (error.code != heif_error_Ok || !primary)
            return damaged(error);
        const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);

        QByteArray tiff;
        for (const heif_item_id id : blockIds(handle.get(), "Exif")) {
            tiff = tiffOf(block(handle.get(), id));
            if (!tiff.isEmpty())
                break;
        }
        QByteArray xmp;
        for (const heif_item_id id : blockIds(handle.get(), "mime")) {
            const char *type = heif_image_handle_get_metadata_content_type(handle.get(), id);
            if (type && std::strcmp(type, "application/rdf+xml") == 0) {
                xmp = block(handle.get(), id);
                if (!xmp.isEmpty())
                    break;
            }
        }
        if (tiff.isEmpty() && xmp.isEmpty())
            return Answer::None(QStringLiteral("no date in the file"));
        return ReadExifBlock(reinterpret_cast<const unsigned char *>(tiff.constData()), std::size_t(tiff.size()), xmp,
                             zone);
    } catch (const std::bad_alloc &) {
        return Answer::Failure(QStringLiteral("not enough memory to read the file"), ENOMEM);
    } catch (const std::exception &e) {
        // libheif answers through its error codes; anything thrown through
        // its C interface all the same is the file's fault too.
        return Answer::Failure(QStringLiteral("the file is damaged: ") + QString::fromUtf8(e.what()), EIO);
    }
}

} // namespace Dates
