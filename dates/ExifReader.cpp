#include "dates/ContentReaders.h"
#include "dates/ExifBlock.h"
#include "dates/ExifDates.h"
#include "dates/ExifFields.h"
#include "dates/JpegSegments.h"
#include "dates/Zone.h"

#include <QDate>
#include <QTime>

// exiv2 0.27 hands out std::auto_ptr (Image::AutoPtr), deprecated since
// C++11; the warnings are about its interface, not this file.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <optional>

namespace Dates {

namespace {

// exiv2 is set up once per process: its log goes nowhere (the reader process
// answers through its results, never on stderr), the ISO media formats (AVIF,
// CR3) are turned on, and the XMP toolkit is started before any thread could
// race to start it.
void prepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(nullptr);
        Exiv2::enableBMFF(true);
        Exiv2::XmpParser::initialize();
    });
}

// The date fields' texts, each from the Exif IFD or, where some writers put
// it, IFD0.
ExifFieldTexts fieldsOf(const Exiv2::ExifData &exif)
{
    ExifFieldTexts fields;
    for (std::size_t i = 0; i < ExifDateTags.size(); ++i) {
        for (const char *group : {"Photo", "Image"}) {
            const auto found = exif.findKey(Exiv2::ExifKey(ExifDateTags[i], group));
            if (found != exif.end() && found->typeId() == Exiv2::asciiString && found->count() <= 256) {
                fields.text[i] = QByteArray::fromStdString(found->toString());
                break;
            }
        }
    }
    return fields;
}

std::optional<Answer> xmpDate(const Exiv2::XmpData &xmp, const char *key, const QString &field,
                              const QTimeZone &zone)
{
    const auto found = xmp.findKey(Exiv2::XmpKey(key));
    if (found == xmp.end() || found->typeId() != Exiv2::xmpText)
        return std::nullopt;
    return XmpTextDate(QByteArray::fromStdString(found->toString()), field, zone);
}

// The XMP dates, when the Exif block had none.
Answer xmpDates(const Exiv2::XmpData &xmp, const QTimeZone &zone)
{
    if (auto a = xmpDate(xmp, "Xmp.exif.DateTimeOriginal", QStringLiteral("XMP DateTimeOriginal"), zone))
        return *a;
    if (auto a = xmpDate(xmp, "Xmp.xmp.CreateDate", QStringLiteral("XMP CreateDate"), zone))
        return *a;
    return Answer::None(QStringLiteral("no date in the file"));
}

Answer dateIn(const Exiv2::ExifData &exif, const Exiv2::XmpData &xmp, const QTimeZone &zone)
{
    if (auto a = ExifFieldsDate(fieldsOf(exif), zone))
        return *a;
    return xmpDates(xmp, zone);
}

Answer damaged(const char *what)
{
    return Answer::Failure(QStringLiteral("the file is damaged: ") + QString::fromUtf8(what).trimmed(), EIO);
}

// Runs a read, turning whatever exiv2 throws into an answer.
template<typename Read>
Answer guarded(Read read)
{
    try {
        return read();
    } catch (const Exiv2::AnyError &e) {
        if (e.code() == Exiv2::kerMemoryContainsUnknownImageType)
            return Answer::None(QStringLiteral("not a kind of file that records its date"));
        return damaged(e.what());
    } catch (const std::bad_alloc &) {
        return Answer::Failure(QStringLiteral("not enough memory to read the file"), ENOMEM);
    } catch (const std::exception &e) {
        return damaged(e.what());
    } catch (...) {
        return damaged("unreadable metadata");
    }
}

} // namespace

Answer ReadExifBlockWithExiv2(const unsigned char *tiff, std::size_t size, const QByteArray &xmpPacket,
                              const QTimeZone &zone)
{
    prepareExiv2();
    return guarded([&] {
        Exiv2::ExifData exif;
        Exiv2::XmpData xmp;
        if (tiff && size > 0) {
            if (size > UINT32_MAX)
                return damaged("the Exif block is too large");
            Exiv2::ExifParser::decode(exif, tiff, uint32_t(size));
        }
        // A packet that does not parse leaves the Exif dates standing.
        if (!xmpPacket.isEmpty() && Exiv2::XmpParser::decode(xmp, xmpPacket.toStdString()) != 0)
            xmp.clear();
        return dateIn(exif, xmp, zone);
    });
}

Answer ReadExifBlock(const unsigned char *tiff, std::size_t size, const QByteArray &xmpPacket, const QTimeZone &zone)
{
    // A plainly well-formed block is read here, without exiv2's model of the
    // whole block (every field, the maker's notes); the XMP packet only when
    // the Exif block has no date.
    const std::optional<ExifFieldTexts> fields = ReadExifFields(tiff, size);
    if (!fields)
        return ReadExifBlockWithExiv2(tiff, size, xmpPacket, zone);
    if (std::optional<Answer> a = ExifFieldsDate(*fields, zone))
        return *a;
    if (xmpPacket.isEmpty())
        return Answer::None(QStringLiteral("no date in the file"));
    prepareExiv2();
    return guarded([&] {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, xmpPacket.toStdString()) != 0)
            xmp.clear();
        return xmpDates(xmp, zone);
    });
}

Answer ReadExifWithExiv2(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    prepareExiv2();
    if (size > std::size_t(LONG_MAX))
        return Answer::Failure(QStringLiteral("the file is too large to read"), EFBIG);
    return guarded([&] {
        // exiv2 reads the caller's bytes where they are; it never writes them.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, long(size));
        if (!image.get())
            return Answer::None(QStringLiteral("not a kind of file that records its date"));
        image->readMetadata();
        return dateIn(image->exifData(), image->xmpData(), zone);
    });
}

Answer ReadExif(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    // A JPEG's two segments are found here and handed over as they are:
    // exiv2's own walk copies every segment it reads and looks into each.
    if (const std::optional<JpegMetadata> jpeg = FindJpegMetadata(data, size)) {
        return ReadExifBlock(jpeg->exif, jpeg->exifSize,
                             QByteArray(reinterpret_cast<const char *>(jpeg->xmp), qsizetype(jpeg->xmpSize)), zone);
    }
    return ReadExifWithExiv2(data, size, zone);
}

} // namespace Dates
