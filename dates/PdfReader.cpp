#include "dates/ContentReaders.h"

#include "dates/RecordedDate.h"

#include <poppler/qt6/poppler-qt6.h>

#include <cerrno>
#include <limits>
#include <mutex>

// The information dictionary's CreationDate. The raw string is parsed here:
// poppler's own QDateTime drops the zone a date was written with.
namespace Dates {

namespace {

void Ignore(const QString &, const QVariant &) {}

void SilencePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(Ignore, QVariant()); });
}

Answer Damaged(const QString &why)
{
    return Answer::Failure(QStringLiteral("the file is damaged: ") + why, EIO);
}

} // namespace

Answer ReadPdf(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    try {
        SilencePoppler();
        if (size > std::size_t(std::numeric_limits<qsizetype>::max()))
            return Damaged(QStringLiteral("too large to open"));
        // The bytes are the caller's: read in place, never copied.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
        if (!document)
            return Damaged(QStringLiteral("poppler cannot read it as a PDF"));
        if (document->isLocked())
            return Answer::None(QStringLiteral("the file is locked with a password"));
        const auto date = Recorded::ParsePdf(document->info(QStringLiteral("CreationDate")));
        if (!date)
            return Answer::None(QString::fromLatin1(Recorded::NoDateReason));
        return Recorded::Found(*date, zone, Recorded::PdfCreationDate);
    } catch (const std::exception &e) {
        return Damaged(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Damaged(QStringLiteral("its reader gave up"));
    }
}

} // namespace Dates
