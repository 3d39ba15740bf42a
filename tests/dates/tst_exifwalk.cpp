// The Exif reader's own walks: the markers of a JPEG up to its image data,
// and the two directories of an Exif block that hold the date fields. Each
// block and file here is read twice, by the walk and by exiv2 alone, and the
// answers must be the same; irregular blocks and files must be left to
// exiv2 (whose rules for damaged ones stand), plain ones must not. The
// reader pool's quick answer from a JPEG's first bytes is the reader's.

#include "dates/ContentDates.h"
#include "dates/ContentReaders.h"
#include "dates/ExifDates.h"
#include "dates/ExifBlock.h"
#include "dates/ExifFields.h"
#include "dates/JpegSegments.h"

#include <QDir>
#include <QtTest>

#include <cstdint>
#include <optional>

using Dates::Answer;

namespace {

// Views the array's bytes as unsigned char for the readers' pointer-and-size calls; the pointer is
// valid only while `data` lives and is not changed.
const unsigned char *bytes(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }

// Turns an answer into one string, so each QCOMPARE checks kind, time, source, error and reason at
// once and prints them all on a mismatch. Nanoseconds are padded to nine digits, so half a second
// prints as 500000000.
QString describe(const Answer &a)
{
    switch (a.kind) {
    case Answer::Kind::Date:
        return QStringLiteral("date %1.%2 from %3").arg(a.when.tv_sec).arg(a.when.tv_nsec, 9, 10, QLatin1Char('0')).arg(a.source);
    case Answer::Kind::NoDate:
        return QStringLiteral("no date: ") + a.reason;
    case Answer::Kind::Failed:
        return QStringLiteral("failed (%1): %2").arg(a.error).arg(a.reason);
    }
    // Reached only for a kind outside the three cases; the empty string then compares equal only
    // to another such answer.
    return {};
}

// One field of a directory as the block writes it. A value of four bytes or
// fewer sits in the entry; a longer one in the data after the directories,
// unless `at` puts its offset elsewhere.
struct Field {
    // Type 2 is TIFF's ASCII. A count left unset is written as the value's byte length, so it can
    // be set apart from the bytes to make a count that lies.
    Field(std::uint16_t t, QByteArray v, std::uint16_t ty = 2, std::optional<std::uint32_t> n = std::nullopt)
        : tag(t), value(std::move(v)), type(ty), count(n)
    {
    }
    std::uint16_t tag;
    QByteArray value;
    std::uint16_t type;
    std::optional<std::uint32_t> count;  // default: the value's length
    // An offset written in place of the real one. When set, the value goes to the data area even
    // if it would fit in the entry, but the entry points at `at` instead.
    std::optional<std::uint32_t> at;
};

// Adds the NUL terminator, so "+02:00" becomes seven bytes and lands in the data area, while "5"
// becomes two bytes and sits in the entry.
Field text(std::uint16_t tag, const char *value) { return Field{tag, QByteArray(value) + '\0'}; }

// A TIFF block: header, IFD0, the Exif IFD (pointed to from IFD0 when it has
// fields or `exifPointer` is given), then the values.
struct Block {
    bool little = true;
    QList<Field> ifd0;
    QList<Field> exif;
    std::optional<std::uint32_t> exifPointer;  // overrides where IFD0 points
    std::uint16_t magic = 42;
    std::optional<std::uint16_t> ifd0Count;   // overrides IFD0's entry count
    int cut = 0;                              // bytes cut off the end

    // All offsets are worked out before anything is written. For photo(): IFD0 holds only the Exif
    // pointer, so exifAt = 8 + 2 + 12 + 4 = 26, and with three Exif fields dataAt = 26 + 2 + 36 +
    // 4 = 68.
    QByteArray bytes() const
    {
        // A pointer entry is written when there are Exif fields or an explicit pointer, even with
        // no Exif directory behind it.
        const bool pointer = !exif.isEmpty() || exifPointer;
        const int ifd0Entries = int(ifd0.size()) + (pointer ? 1 : 0);
        const std::uint32_t ifd0At = 8;
        const std::uint32_t exifAt = ifd0At + 2 + 12 * ifd0Entries + 4;
        // With no Exif fields no Exif directory is written, so the values start right where it
        // would have been.
        std::uint32_t dataAt = exifAt + (exif.isEmpty() ? 0 : 2 + 12 * std::uint32_t(exif.size()) + 4);
        QByteArray out, data;
        // The byte order follows `little`: low byte first for "II", high byte first for "MM".
        auto u16 = [&](QByteArray &to, std::uint16_t v) {
            to.append(char(little ? v & 0xFF : v >> 8)).append(char(little ? v >> 8 : v & 0xFF));
        };
        auto u32 = [&](QByteArray &to, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                to.append(char(little ? (v >> (8 * i)) & 0xFF : (v >> (8 * (3 - i))) & 0xFF));
        };
        auto entry = [&](QByteArray &to, const Field &f) {
            u16(to, f.tag);
            u16(to, f.type);
            u32(to, f.count.value_or(std::uint32_t(f.value.size())));
            // A value of at most four bytes is padded with zeros to fill the entry. A longer one
            // is written at dataAt plus what is already in `data`, and `data` is kept at an even
            // length so every later offset is even.
            if (f.value.size() <= 4 && !f.at) {
                to.append(f.value).append(QByteArray(4 - f.value.size(), '\0'));
            } else {
                u32(to, f.at.value_or(dataAt + std::uint32_t(data.size())));
                data.append(f.value);
                if (data.size() % 2)
                    data.append('\0');
            }
        };
        // Takes a copy and sorts it by tag, so the order of fields in the lists does not matter
        // and the Exif pointer (0x8769) lands among IFD0's tags by number. An overriding count
        // changes only the number written, not how many entries follow.
        auto directory = [&](QByteArray &to, QList<Field> fields, std::optional<std::uint16_t> count) {
            std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.tag < b.tag; });
            u16(to, count.value_or(std::uint16_t(fields.size())));
            for (const Field &f : fields)
                entry(to, f);
            // A next-directory offset of zero ends the chain after this directory.
            u32(to, 0);
        };
        // Header: byte-order mark, magic number, then IFD0 at offset 8, right after the header.
        out.append(little ? "II" : "MM", 2);
        u16(out, magic);
        u32(out, ifd0At);
        QList<Field> first = ifd0;
        if (pointer) {
            // The pointer is a single LONG (type 4, count 1). Its four bytes sit in the entry and
            // are written in the block's own byte order.
            Field p{0x8769, {}, 4, 1u};
            QByteArray v;
            u32(v, exifPointer.value_or(exifAt));
            p.value = v;
            first.append(p);
        }
        // IFD0 is written first, so its long values take the first offsets in `data`, ahead of the
        // Exif directory's.
        directory(out, first, ifd0Count);
        if (!exif.isEmpty())
            directory(out, exif, std::nullopt);
        // With no Exif directory, the bytes written must end exactly at exifAt, where the data
        // area was placed.
        Q_ASSERT(!exif.isEmpty() || out.size() == int(exifAt));
        out.append(data);
        // The cut comes after the data is appended, so it removes values first and then directory
        // bytes.
        out.chop(cut);
        return out;
    }
};

// Tag numbers of the Exif and TIFF fields the tests place in the directories.
constexpr std::uint16_t DateTimeOriginal = 0x9003, DateTimeDigitized = 0x9004, OffsetTime = 0x9010,
                        OffsetTimeOriginal = 0x9011, SubSecTimeOriginal = 0x9291, GpsPointer = 0x8825,
                        SubIfds = 0x014A;

// An XMP packet whose only date is CreateDate with an offset of +01:00. It is used where Exif has
// no date, and where Exif's date should win.
const QByteArray Xmp = QByteArrayLiteral(
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
    " xmp:CreateDate=\"2019-03-04T05:06:07.25+01:00\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>");

// A JPEG of the given segments (marker, payload) before its image data.
QByteArray jpeg(const QList<QPair<int, QByteArray>> &segments, const QByteArray &between = {})
{
    // Start-of-image marker.
    QByteArray out("\xFF\xD8", 2);
    for (const auto &[marker, payload] : segments) {
        // `between` goes before every marker, so fill bytes or junk can be tested in the gaps.
        out.append(between);
        out.append(char(0xFF)).append(char(marker));
        // TEM (0x01) and the restart markers carry no length or payload, so any payload given for
        // them is dropped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // A segment's length counts its own two bytes and is written big-endian.
        const int length = int(payload.size()) + 2;
        out.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    }
    // Start of scan, a few bytes of image data, the end.
    out.append(QByteArray::fromHex("FFDA000C03010002110311003F00"));
    // A few entropy-coded bytes, then the end-of-image marker.
    out.append(QByteArray::fromHex("D2CF20FFD9"));
    return out;
}

// An Exif APP1 payload is the six-byte "Exif\0\0" header followed by the TIFF block.
QByteArray exifSegment(const QByteArray &tiff) { return QByteArray("Exif\0\0", 6) + tiff; }
// An XMP APP1 payload is the 29-byte namespace with its NUL, then the packet.
QByteArray xmpSegment(const QByteArray &packet) { return QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet; }

// A plain block: the date, its offset and a sub-second "5", read as .5 s. All three fields are in
// the Exif IFD and IFD0 holds only the pointer.
Block photo()
{
    Block b;
    b.exif = {text(DateTimeOriginal, "2021:06:15 14:30:05"), text(OffsetTimeOriginal, "+02:00"),
              text(SubSecTimeOriginal, "5")};
    return b;
}

} // namespace

class TestExifWalk : public QObject
{
    Q_OBJECT

private:
    // Both readings of a block agree, in two zones; the block is read by the
    // walk exactly when it is plain.
    void compareBlock(const QByteArray &tiff, const QByteArray &xmp, bool plain)
    {
        // The field walk succeeds exactly when the block is plain. The two readers are then
        // compared in two zones, since a date without an offset takes the zone given.
        QCOMPARE(Dates::ReadExifFields(bytes(tiff), std::size_t(tiff.size())).has_value(), plain);
        for (const QTimeZone &zone : {QTimeZone(0), QTimeZone(-5 * 3600)}) {
            const Answer walked = Dates::ReadExifBlock(bytes(tiff), std::size_t(tiff.size()), xmp, zone);
            const Answer library = Dates::ReadExifBlockWithExiv2(bytes(tiff), std::size_t(tiff.size()), xmp, zone);
            QCOMPARE(describe(walked), describe(library));
        }
    }

private Q_SLOTS:
    void plainBlockIsReadToTheNanosecond()
    {
        const QByteArray tiff = photo().bytes();
        // 14:30:05 at +02:00 is 12:30:05 UTC, which is 1623715200 (midnight of that day) + 45005.
        // The sub-second "5" adds half a second, and the zone passed plays no part because the
        // offset is given.
        const Answer a = Dates::ReadExifBlock(bytes(tiff), std::size_t(tiff.size()), {}, QTimeZone(0));
        // 2021-06-15 14:30:05.5 at +02:00.
        QCOMPARE(describe(a), QStringLiteral("date 1623760205.500000000 from Exif DateTimeOriginal +02:00"));
    }

    void blocksAgreeWithExiv2_data()
    {
        QTest::addColumn<QByteArray>("tiff");
        QTest::addColumn<QByteArray>("xmp");
        QTest::addColumn<bool>("plain");

        QTest::newRow("little-endian") << photo().bytes() << QByteArray() << true;
        Block big = photo();
        big.little = false;
        QTest::newRow("big-endian") << big.bytes() << QByteArray() << true;
        Block inIfd0;
        inIfd0.ifd0 = {text(DateTimeOriginal, "2020:01:02 03:04:05"), text(OffsetTime, "-05:00")};
        QTest::newRow("fields in IFD0 only") << inIfd0.bytes() << QByteArray() << true;
        Block both = photo();
        both.ifd0 = {text(DateTimeOriginal, "1999:12:31 23:59:59"), text(OffsetTimeOriginal, "+09:00")};
        // Both directories hold a date with its offset; the row checks that the walk picks the
        // same one as exiv2.
        QTest::newRow("Exif IFD before IFD0") << both.bytes() << QByteArray() << true;
        Block digitized;
        digitized.exif = {text(DateTimeDigitized, "2018:07:08 09:10:11"), text(OffsetTime, "+05:30")};
        QTest::newRow("CreateDate with OffsetTime") << digitized.bytes() << QByteArray() << true;
        Block local;
        local.exif = {text(DateTimeOriginal, "2018:07:08 09:10:11")};
        QTest::newRow("no offset: the zone") << local.bytes() << QByteArray() << true;
        Block padded;
        // The date is 24 bytes with trailing NULs, the sub-second "12" has no terminator and fits
        // in the entry, and the offset ends in two spaces with no NUL.
        padded.exif = {Field{DateTimeOriginal, QByteArray("2017:01:01 00:00:00\0\0\0\0\0", 24)},
                       Field{SubSecTimeOriginal, QByteArray("12", 2)}, Field{OffsetTimeOriginal, "+01:00  "}};
        QTest::newRow("padded, unterminated, inline") << padded.bytes() << QByteArray() << true;
        Block zero;
        // An all-zero date followed by a DateTimeDigitized, so the fallback to the second field is
        // compared.
        zero.exif = {text(DateTimeOriginal, "0000:00:00 00:00:00"), text(DateTimeDigitized, "2016:02:29 12:00:00")};
        QTest::newRow("zero date, then CreateDate") << zero.bytes() << QByteArray() << true;
        Block empty;
        // An empty value has count 0 and is written as four zero bytes in the entry.
        empty.exif = {Field{DateTimeOriginal, QByteArray()}};
        QTest::newRow("empty text") << empty.bytes() << QByteArray() << true;
        Block none;
        none.ifd0 = {text(0x010F, "Camera maker")};
        QTest::newRow("no Exif IFD, no date") << none.bytes() << QByteArray() << true;
        QTest::newRow("no date, XMP's") << none.bytes() << Xmp << true;
        QTest::newRow("Exif date before XMP's") << photo().bytes() << Xmp << true;
        // Broken XMP does not make the block irregular, because plainness depends on the TIFF
        // block alone.
        QTest::newRow("no date, broken XMP") << none.bytes() << QByteArray("<x:xmpmeta><unclosed") << true;

        // Irregular: left to exiv2.
        Block twice = photo();
        // A second DateTimeOriginal; after sorting, the two entries with the same tag sit side by
        // side.
        twice.exif.append(text(DateTimeOriginal, "2001:01:01 01:01:01"));
        QTest::newRow("a field twice") << twice.bytes() << QByteArray() << false;
        Block undefined = photo();
        undefined.exif[0].type = 7;
        QTest::newRow("date of type UNDEFINED") << undefined.bytes() << QByteArray() << false;
        Block outside = photo();
        // The offset points far beyond the block.
        outside.exif[0].at = 0x7FFF0000u;
        QTest::newRow("text outside the block") << outside.bytes() << QByteArray() << false;
        Block past = photo();
        // A count of 255 against a 20-byte value stored at 68, in a block of 96 bytes, so the read
        // would run past the end.
        past.exif[0].count = 255;
        QTest::newRow("text running past the end") << past.bytes() << QByteArray() << false;
        Block longText = photo();
        longText.exif[0].value = QByteArray(300, 'x');
        // 300 bytes with no NUL, stored in the data area.
        QTest::newRow("text over 256 bytes") << longText.bytes() << QByteArray() << false;
        Block circular = photo();
        // Offset 8 is IFD0 itself. The Exif directory is still written at 26, but nothing points
        // to it.
        circular.exifPointer = 8;
        QTest::newRow("Exif pointer to IFD0") << circular.bytes() << QByteArray() << false;
        Block wild = photo();
        // Points beyond the block, which is under a hundred bytes long.
        wild.exifPointer = 0x10000;
        QTest::newRow("Exif pointer past the end") << wild.bytes() << QByteArray() << false;
        Block gps = photo();
        gps.ifd0 = {Field{GpsPointer, {}, 4, 1u}};
        {
            // GPS's pointer names the Exif directory's place (IFD0's two
            // entries, then its next pointer).
            const std::uint32_t exifAt = 8 + 2 + 12 * 2 + 4;
            // The four bytes of exifAt are copied into the GPS entry's inline value, so the GPS
            // pointer names the Exif directory as well.
            gps.ifd0[0].value = QByteArray(reinterpret_cast<const char *>(&exifAt), 4);
        }
        QTest::newRow("GPS pointer to the Exif IFD") << gps.bytes() << QByteArray() << false;
        Block subIfds = photo();
        // A SubIFDs entry of one LONG whose value is zero.
        subIfds.ifd0 = {Field{SubIfds, QByteArray(4, '\0'), 4, 1u}};
        QTest::newRow("SubIFDs") << subIfds.bytes() << QByteArray() << false;
        Block many = photo();
        // The count says 300 entries but only one is written, so the directory claims to run past
        // the end of the block.
        many.ifd0Count = 300;
        QTest::newRow("IFD0 of 300 entries") << many.bytes() << QByteArray() << false;
        Block cut = photo();
        // The full block is 96 bytes, so cutting 40 leaves 56, which ends inside the Exif
        // directory (26 to 68).
        cut.cut = 40;
        QTest::newRow("cut short") << cut.bytes() << QByteArray() << false;
        Block magic = photo();
        magic.magic = 43;
        QTest::newRow("not TIFF's 42") << magic.bytes() << QByteArray() << false;
        // A block whose first two bytes are neither "II" nor "MM".
        QTest::newRow("no byte-order mark") << QByteArray("XX*\0\x08\0\0\0\0\0", 10) << QByteArray() << false;
    }

    void blocksAgreeWithExiv2()
    {
        QFETCH(QByteArray, tiff);
        QFETCH(QByteArray, xmp);
        QFETCH(bool, plain);
        compareBlock(tiff, xmp, plain);
    }

    void jpegSegments_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("walked");
        QTest::addColumn<QByteArray>("exif");
        QTest::addColumn<QByteArray>("xmp");

        const QByteArray tiff = photo().bytes();
        const QByteArray app0 = QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
        // On success the walk points at the TIFF block after the six-byte header and at the packet
        // after the namespace, not at the whole segments.
        QTest::newRow("JFIF, Exif, XMP") << jpeg({{0xE0, app0}, {0xE1, exifSegment(tiff)}, {0xE1, xmpSegment(Xmp)}})
                                         << true << tiff << Xmp;
        // Fill bytes before each marker are allowed, and XMP coming before Exif changes neither
        // result.
        QTest::newRow("XMP first, fill bytes")
            << jpeg({{0xE1, xmpSegment(Xmp)}, {0xE1, exifSegment(tiff)}}, QByteArray("\xFF\xFF", 2)) << true << tiff
            << Xmp;
        // A second Exif segment, here of a block with no Exif directory, is ignored once one has
        // been found.
        QTest::newRow("the first Exif wins")
            << jpeg({{0xE1, exifSegment(tiff)}, {0xE1, exifSegment(Block().bytes())}}) << true << tiff << QByteArray();
        // Segments the walk does not use, including a restart marker with no length, are stepped
        // over.
        QTest::newRow("comment, tables, restart marker")
            << jpeg({{0xFE, "made by hand"}, {0xDB, QByteArray(65, '\1')}, {0xD0, {}}, {0xE1, exifSegment(tiff)}})
            << true << tiff << QByteArray();
        // "Exif" without its two NULs is not an Exif header, so the walk succeeds but finds
        // neither segment.
        QTest::newRow("an APP1 of neither") << jpeg({{0xE1, "Other\0"}, {0xE1, "Exif"}}) << true << QByteArray()
                                            << QByteArray();
        QTest::newRow("no metadata") << jpeg({}) << true << QByteArray() << QByteArray();
        QByteArray afterScan = jpeg({});
        // Puts a well-formed APP1 of length 0x20 (2 + 30 payload bytes) just before the end
        // marker, inside the image data after the scan; the walk stops at the scan and never sees
        // it.
        afterScan.insert(afterScan.size() - 2, QByteArray("\xFF\xE1\x00\x20", 4) + exifSegment(tiff).left(0x1E));
        QTest::newRow("nothing after the image data counts") << afterScan << true << QByteArray() << QByteArray();

        // Four bytes of junk before each marker, where only fill bytes are allowed.
        QTest::newRow("junk between segments") << jpeg({{0xE0, app0}, {0xE1, exifSegment(tiff)}}, "junk") << false
                                               << QByteArray() << QByteArray();
        QByteArray tooLong = jpeg({{0xE1, exifSegment(tiff)}});
        // Byte 4 is the high byte of the first segment's length, just after FFD8 FFE1, so the
        // length becomes at least 0x7F00.
        tooLong[4] = char(0x7F);
        QTest::newRow("a length past the end") << tooLong << false << QByteArray() << QByteArray();
        QByteArray tiny = jpeg({{0xE0, app0}});
        // A length of 1, which cannot cover the two length bytes themselves.
        tiny[4] = 0;
        tiny[5] = 1;
        QTest::newRow("a length under 2") << tiny << false << QByteArray() << QByteArray();
        QTest::newRow("a marker of no known form") << jpeg({{0x4F, "??"}}) << false << QByteArray() << QByteArray();
        // The first 30 bytes end inside the Exif segment, before any start of scan.
        QTest::newRow("cut before the image data") << jpeg({{0xE1, exifSegment(tiff)}}).left(30) << false
                                                   << QByteArray() << QByteArray();
        // A TIFF block has no start-of-image marker.
        QTest::newRow("not a JPEG") << tiff << false << QByteArray() << QByteArray();
    }

    // Where the walk finds the two segments, and that the reader's answer
    // for the file is exiv2's.
    void jpegSegments()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, walked);
        QFETCH(QByteArray, exif);
        QFETCH(QByteArray, xmp);
        // The two segments are checked only when the walk succeeds; on failure the file still has
        // to read the same as exiv2 below.
        const std::optional<Dates::JpegMetadata> found = Dates::FindJpegMetadata(bytes(file), std::size_t(file.size()));
        QCOMPARE(found.has_value(), walked);
        if (found) {
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(found->exif), qsizetype(found->exifSize)), exif);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(found->xmp), qsizetype(found->xmpSize)), xmp);
        }
        // Compared in two zones whether or not the walk succeeded, since an answer may fall back
        // to the zone.
        for (const QTimeZone &zone : {QTimeZone(0), QTimeZone(3 * 3600)}) {
            QCOMPARE(describe(Dates::ReadExif(bytes(file), std::size_t(file.size()), zone)),
                     describe(Dates::ReadExifWithExiv2(bytes(file), std::size_t(file.size()), zone)));
        }
    }

    void quickAnswers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("quick");

        const QByteArray tiff = photo().bytes();
        Block none;
        none.ifd0 = {text(0x010F, "Camera maker")};
        Block twice = photo();
        twice.exif.append(text(DateTimeOriginal, "2001:01:01 01:01:01"));
        QTest::newRow("plain photo") << jpeg({{0xE1, exifSegment(tiff)}}) << true;
        QTest::newRow("no metadata") << jpeg({}) << true;
        QTest::newRow("Exif without a date") << jpeg({{0xE1, exifSegment(none.bytes())}}) << true;
        QTest::newRow("Exif date and XMP") << jpeg({{0xE1, exifSegment(tiff)}, {0xE1, xmpSegment(Xmp)}}) << true;
        // The Exif block has no date but an XMP packet follows, so the first bytes alone give no
        // answer.
        QTest::newRow("XMP to read") << jpeg({{0xE1, exifSegment(none.bytes())}, {0xE1, xmpSegment(Xmp)}}) << false;
        // An irregular block is left to exiv2, so there is no quick answer.
        QTest::newRow("irregular Exif block") << jpeg({{0xE1, exifSegment(twice.bytes())}}) << false;
        // Two colour profiles of 60 KB before the Exif block: the markers run
        // past what is read first, and the whole file is the reader's.
        const QByteArray profile(60000, 'p');
        // Two payloads of 60000 bytes push the Exif segment past the 64 KB prefix, so no answer
        // can come from the prefix.
        QTest::newRow("markers past the first 64 KB")
            << jpeg({{0xE2, profile}, {0xE2, profile}, {0xE1, exifSegment(tiff)}}) << false;
        QTest::newRow("a TIFF") << tiff << false;
    }

    // The quick answer from a file's first 64 KB is the reader's answer for
    // the whole file, where it is given at all.
    void quickAnswers()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, quick);
        // A named zone with a fixed offset, used for dates given without one.
        const QTimeZone zone("Asia/Kolkata");
        // A file shorter than 64 KB is passed whole.
        const QByteArray prefix = file.left(64 * 1024);
        const std::optional<Answer> a = Dates::QuickJpegDate(bytes(prefix), std::size_t(prefix.size()), zone);
        // Whether an answer is given must match the row; when one is, it must equal ReadContents
        // on the whole file.
        QCOMPARE(a.has_value(), quick);
        if (a)
            QCOMPARE(describe(*a), describe(Dates::ReadContents(bytes(file), std::size_t(file.size()), zone)));
    }

    // The sample files made by the formats' own tools, each read both ways.
    void samplesAgreeWithExiv2()
    {
        // The sample directory is a path given to the compiler as a macro.
        const QDir samples(QStringLiteral(STAMPWRIGHT_DATES_SAMPLES));
        const QStringList names = samples.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.tif")}, QDir::Files);
        // Requiring at least eight files makes a missing or empty directory fail instead of
        // passing with nothing read.
        QVERIFY(names.size() >= 8);
        for (const QString &name : names) {
            QFile file(samples.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            // The file name is added to both sides so that a mismatch shows which sample failed.
            QCOMPARE(describe(Dates::ReadExif(bytes(data), std::size_t(data.size()), QTimeZone(3600))) + u' ' + name,
                     describe(Dates::ReadExifWithExiv2(bytes(data), std::size_t(data.size()), QTimeZone(3600))) + u' '
                         + name);
            // A quick answer is optional; when one is given for a sample, it must equal the full
            // read of the file.
            if (const auto quick = Dates::QuickJpegDate(bytes(data), std::size_t(data.size()), QTimeZone(3600)))
                QCOMPARE(describe(*quick) + u' ' + name,
                         describe(Dates::ReadContents(bytes(data), std::size_t(data.size()), QTimeZone(3600))) + u' '
                             + name);
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestExifWalk)
#include "tst_exifwalk.moc"
