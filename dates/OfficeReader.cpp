#include "dates/ContentReaders.h"

#include "dates/RecordedDate.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

// OOXML (docx, xlsx, pptx): the core properties' dcterms:created, W3CDTF, in
// UTC or with the offset written. ODF (odt, ods, odp): meta.xml's
// meta:creation-date, a local time without a zone, to the nanosecond.
namespace Dates {

namespace {

using namespace Recorded;

// A member's text is read up to this much. The parts read here are a few KB;
// a member that inflates past this is refused, so a zip bomb costs no memory.
constexpr qint64 MemberLimit = 4 * 1024 * 1024;

const QString RelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString DcTermsNs = QStringLiteral("http://purl.org/dc/terms/");
const QString OdfMetaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");

// The zip in memory, read in place. QBuffer would do, but it warns on stderr
// when a damaged zip's directory sends minizip past the end; here such a seek
// just fails.
class MemoryDevice : public QIODevice
{
public:
    MemoryDevice(const unsigned char *data, qint64 size) : m_data(data), m_size(size) {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override { return pos >= 0 && pos <= m_size && QIODevice::seek(pos); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 at = pos();
        const qint64 n = std::clamp<qint64>(m_size - at, 0, max);
        std::memcpy(out, m_data + at, std::size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const unsigned char *m_data;
    qint64 m_size;
};

Answer Damaged(const QString &why)
{
    return Answer::Failure(QStringLiteral("the file is damaged: ") + why, EIO);
}

struct Member {
    enum class Status { Missing, Read, TooLarge, Unreadable } status = Status::Missing;
    QByteArray bytes;
};

Member Read(QuaZip &zip, const QString &name)
{
    Member m;
    if (!zip.setCurrentFile(name, QuaZip::csSensitive))
        return m;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        m.status = Member::Status::Unreadable; // encrypted, or a method zlib lacks
        return m;
    }
    // In pieces, so a small member costs a small buffer; one byte past the
    // limit tells a member that is too large.
    char piece[64 * 1024];
    for (qint64 n; m.bytes.size() <= MemberLimit && (n = file.read(piece, sizeof piece)) > 0;)
        m.bytes.append(piece, qsizetype(n));
    if (m.bytes.size() > MemberLimit) {
        m.status = Member::Status::TooLarge;
        m.bytes.clear();
    } else if (file.getZipError() != UNZ_OK) {
        m.status = Member::Status::Unreadable;
    } else {
        m.status = Member::Status::Read;
    }
    file.close();
    return m;
}

std::optional<Answer> Refused(const Member &m, const QString &name)
{
    switch (m.status) {
    case Member::Status::TooLarge:
        return Damaged(QStringLiteral("%1 is larger than %2 MB").arg(name).arg(MemberLimit >> 20));
    case Member::Status::Unreadable:
        return Damaged(QStringLiteral("%1 cannot be unpacked").arg(name));
    case Member::Status::Missing:
    case Member::Status::Read:
        break;
    }
    return std::nullopt;
}

// The text of the first element named `local` in namespace `ns`; nothing when
// there is none, an error when the XML breaks before it.
struct ElementText {
    std::optional<QString> text;
    bool broken = false;
};

ElementText FindElement(const QByteArray &xml, const QString &ns, const QString &local)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == ns
            && reader.name() == local) {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            if (reader.hasError())
                return {std::nullopt, true};
            return {text, false};
        }
    }
    return {std::nullopt, reader.hasError()};
}

// Where the core properties are: the package relationship of their type, or
// the place every writer uses.
QString CorePropertiesName(QuaZip &zip)
{
    const Member rels = Read(zip, QStringLiteral("_rels/.rels"));
    if (rels.status == Member::Status::Read) {
        QXmlStreamReader reader(rels.bytes);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != RelationshipsNs
                || reader.name() != QLatin1String("Relationship"))
                continue;
            const auto attributes = reader.attributes();
            if (!attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/metadata/core-properties")))
                continue;
            QString target = attributes.value(QLatin1String("Target")).toString();
            while (target.startsWith(u'/'))
                target.remove(0, 1);
            if (!target.isEmpty())
                return target;
        }
    }
    return QStringLiteral("docProps/core.xml");
}

Answer FromXml(QuaZip &zip, const QString &name, const QString &ns, const QString &local, const QTimeZone &zone,
               const char *field)
{
    const Member part = Read(zip, name);
    if (auto refused = Refused(part, name))
        return *refused;
    if (part.status == Member::Status::Missing)
        return Answer::None(QString::fromLatin1(NoDateReason));
    const ElementText found = FindElement(part.bytes, ns, local);
    if (found.broken)
        return Damaged(QStringLiteral("%1 is not well-formed XML").arg(name));
    if (!found.text)
        return Answer::None(QString::fromLatin1(NoDateReason));
    const auto date = ParseIso(*found.text);
    if (!date)
        return Answer::None(QString::fromLatin1(NoDateReason));
    return Found(*date, zone, field);
}

bool Has(QuaZip &zip, const QString &name)
{
    return zip.setCurrentFile(name, QuaZip::csSensitive);
}

} // namespace

Answer ReadOffice(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    try {
        if (size > std::size_t(std::numeric_limits<qint64>::max()))
            return Damaged(QStringLiteral("too large to open"));
        MemoryDevice device(data, qint64(size));
        QuaZip zip(&device);
        if (!zip.open(QuaZip::mdUnzip))
            return Damaged(QStringLiteral("its zip directory cannot be read"));
        if (Has(zip, QStringLiteral("[Content_Types].xml")))
            return FromXml(zip, CorePropertiesName(zip), DcTermsNs, QStringLiteral("created"), zone, OoxmlCreated);
        if (Has(zip, QStringLiteral("meta.xml")))
            return FromXml(zip, QStringLiteral("meta.xml"), OdfMetaNs, QStringLiteral("creation-date"), zone,
                           OdfCreationDate);
        if (Has(zip, QStringLiteral("mimetype")) || Has(zip, QStringLiteral("META-INF/manifest.xml")))
            return Answer::None(QString::fromLatin1(NoDateReason)); // ODF without its meta.xml
        return Answer::None(QStringLiteral("a zip archive, not an office document"));
    } catch (const std::exception &e) {
        return Damaged(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Damaged(QStringLiteral("its reader gave up"));
    }
}

} // namespace Dates
