// The Exif and HEIC readers on real sample files (tests/dates/data, made by
// make-samples.sh there) and on JPEGs the test writes its own fields into
// with exiv2: which field wins, offsets, fractions, the zone of a date
// written without one, zero and blank dates, damaged and cut-short files.

#include "dates/ContentDates.h"
#include "dates/ContentReaders.h"
#include "dates/DateRange.h"

#include <QtTest>

// exiv2 0.27 hands out std::auto_ptr (Image::AutoPtr), deprecated since C++11.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

using Dates::Answer;
using Dates::Kind;

// Registered so that QTest::addColumn and QFETCH can carry the two enum class types as values in
// the data tables below.
Q_DECLARE_METATYPE(Answer::Kind)
Q_DECLARE_METATYPE(Kind)

namespace {

// The bytes of a sample file from the folder the build names in STAMPWRIGHT_DATES_SAMPLES (joined
// to "/" by string literal concatenation). A missing or unreadable sample ends the whole test
// program through qFatal rather than failing one row, because every row that uses the file would
// be meaningless.
QByteArray sample(const QString &name)
{
    QFile file(QStringLiteral(STAMPWRIGHT_DATES_SAMPLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample %s: %s", qPrintable(name), qPrintable(file.errorString()));
    return file.readAll();
}

// The readers take unsigned bytes. The pointer belongs to `data` and is valid only while that
// QByteArray lives and stays unchanged, so callers pass a named array, never a temporary that dies
// first.
const unsigned char *bytes(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }

// The plain 16x16 JPEG with the given fields ("Exif.Photo.DateTimeOriginal=...",
// "Xmp.xmp.CreateDate=...") written into it by exiv2.
QByteArray jpegWith(const QStringList &fields)
{
    // Every field test starts from the same plain sample, so a row's answer depends only on the
    // fields it lists.
    const QByteArray plain = sample(QStringLiteral("no-exif.jpg"));
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(plain.constData()),
                                                            long(plain.size()));
    // The existing metadata is read first so that writeMetadata keeps it and adds the row's fields
    // to it instead of starting from nothing.
    image->readMetadata();
    for (const QString &field : fields) {
        // The key is everything before the first '='. The value is everything after it, further
        // '=' signs included, so "Xmp.xmp.CreateDate=2020-01-02T03:04:05Z" splits into the key
        // "Xmp.xmp.CreateDate" and the value "2020-01-02T03:04:05Z".
        const std::string key = field.section(QLatin1Char('='), 0, 0).toStdString();
        const std::string value = field.section(QLatin1Char('='), 1).toStdString();
        // The prefix alone chooses the store: keys that start with "Xmp." go to the XMP packet and
        // every other key goes to Exif.
        if (field.startsWith(QLatin1String("Xmp.")))
            image->xmpData()[key] = value;
        else
            image->exifData()[key] = value;
    }
    // The image was opened from memory, so the edited file is written to the image's in-memory io.
    // Reading it back means rewinding to the start and reading io.size() bytes.
    image->writeMetadata();
    Exiv2::BasicIo &io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf written = io.read(long(io.size()));
    // Copied into a QByteArray because the DataBuf frees its buffer when it goes out of scope at
    // the end of the function.
    return QByteArray(reinterpret_cast<const char *>(written.pData_), written.size_);
}

// A zone ID unknown to this machine's time zone database ends the run, as a missing sample does.
// Without this, an invalid QTimeZone would quietly turn every row's expected instant into a wrong
// one.
QTimeZone zoneNamed(const QByteArray &id)
{
    const QTimeZone zone(id);
    if (!zone.isValid())
        qFatal("no time zone %s on this machine", id.constData());
    return zone;
}

// Checks one answer against a table row. Only the fields that belong to the kind are compared: for
// a date, the instant to the nanosecond and the source; for no date, the reason; for a failure,
// the start of the reason and the error. The seconds and nanoseconds of the other two kinds are
// placeholders and are not compared. A failed QCOMPARE returns from this helper only, which is
// enough here because each caller calls it last.
void compareAnswer(const Answer &got, Answer::Kind kind, qint64 seconds, qint64 nanoseconds, const QString &text)
{
    QCOMPARE(got.kind, kind);
    switch (kind) {
    case Answer::Kind::Date:
        QCOMPARE(qint64(got.when.tv_sec), seconds);
        QCOMPARE(qint64(got.when.tv_nsec), nanoseconds);
        QCOMPARE(got.source, text);
        break;
    case Answer::Kind::NoDate:
        QCOMPARE(got.reason, text);
        break;
    // Besides starting with `text`, the reason must be more than two characters longer than it, so
    // a bare prefix with no library text after it does not pass.
    case Answer::Kind::Failed:
        // The library's own words follow the reader's.
        QVERIFY2(got.reason.startsWith(text) && got.reason.size() > text.size() + 2, qPrintable(got.reason));
        QCOMPARE(got.error, EIO);
        break;
    }
}

} // namespace

// Three table-driven tests (real samples, fields written by exiv2, and files cut at every length),
// plus one test of stderr.
class TstExifDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samples_data();
    void samples();
    void fields_data();
    void fields();
    void cutShortAnywhere_data();
    void cutShortAnywhere();
    void libraryLogStaysSilent();
};

// Each row names a sample, the local zone the reader is given, the kind the first bytes must be
// recognised as, and the expected answer.
void TstExifDates::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<Kind>("fileKind");
    QTest::addColumn<Answer::Kind>("kind");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("nanoseconds");
    // The table's seconds are Unix seconds, negative before 1970, and the nanoseconds are the
    // fraction of that second.
    QTest::addColumn<QString>("text");  // the source, or the reason

    const auto date = Answer::Kind::Date;
    const auto none = Answer::Kind::NoDate;
    const auto failed = Answer::Kind::Failed;
    const QString noDate = QStringLiteral("no date in the file");
    const QString damaged = QStringLiteral("the file is damaged: ");
    const QString original = QStringLiteral("Exif DateTimeOriginal");

    // 2021-06-15 14:30:05.5 +02:00; its CreateDate and ModifyDate lose.
    QTest::newRow("offset and fraction") << "exif-offset-subsec.jpg" << QByteArray("UTC-08:00") << Kind::Exif << date
                                         << qint64(1623760205) << qint64(500000000) << original + " +02:00";
    // 2019-12-24 18:00:00.05 in the zone given.
    QTest::newRow("no offset, zone +01:00") << "exif-local.jpg" << QByteArray("UTC+01:00") << Kind::Exif << date
                                            << qint64(1577206800) << qint64(50000000) << original;
    // The same local reading as the row above, nine hours further west, so the instant is
    // 1577206800 + 32400 = 1577239200.
    QTest::newRow("no offset, zone -08:00") << "exif-local.jpg" << QByteArray("UTC-08:00") << Kind::Exif << date
                                            << qint64(1577239200) << qint64(50000000) << original;
    // 2020-02-29 23:15:00 -5:00 is 2020-03-01 04:15 UTC.
    QTest::newRow("unpadded offset") << "exif-unpadded-offset.jpg" << QByteArray("UTC") << Kind::Exif << date
                                     << qint64(1583036100) << qint64(0) << original + " -05:00";
    // 2018-03-10 08:00:00.123456789 -05:00; OffsetTimeOriginal (+09:00) is
    // not the CreateDate's.
    QTest::newRow("CreateDate only") << "exif-createdate.jpg" << QByteArray("UTC") << Kind::Exif << date
                                     << qint64(1520686800) << qint64(123456789)
                                     << QStringLiteral("Exif CreateDate -05:00");
    // A DateTimeOriginal exiv2 cannot reach; the CreateDate 2010-10-10
    // 10:10:10 +03:00 beside it.
    QTest::newRow("unreachable entry") << "exif-bad-entry.jpg" << QByteArray("UTC") << Kind::Exif << date
                                       << qint64(1286694610) << qint64(0) << QStringLiteral("Exif CreateDate +03:00");
    // 1965-03-18 11:34:51.999999999, local.
    QTest::newRow("before 1970, zone +03:00") << "exif-before-1970.jpg" << QByteArray("UTC+03:00") << Kind::Exif
                                              << date << qint64(-151169109) << qint64(999999999) << original;
    // The same reading in New York, which is at -05:00 that March, eight hours west of +03:00:
    // -151169109 + 28800 = -151140309.
    QTest::newRow("before 1970, New York") << "exif-before-1970.jpg" << QByteArray("America/New_York") << Kind::Exif
                                           << date << qint64(-151140309) << qint64(999999999) << original;
    // Readings of all zeros or blanks count as no date, not as a failure.
    QTest::newRow("zero and blank dates") << "exif-zero-date.jpg" << QByteArray("UTC") << Kind::Exif << none
                                          << qint64(0) << qint64(0) << noDate;
    QTest::newRow("JPEG without Exif") << "no-exif.jpg" << QByteArray("UTC") << Kind::Exif << none << qint64(0)
                                       << qint64(0) << noDate;
    // A file damaged in its Exif is a failure whose reason starts with `damaged`, unlike a file
    // that simply has no date.
    QTest::newRow("JPEG cut in its Exif") << "damaged.jpg" << QByteArray("UTC") << Kind::Exif << failed << qint64(0)
                                          << qint64(0) << damaged;
    // 2016-01-02 03:04:05 +01:00 in a big-endian TIFF.
    QTest::newRow("TIFF") << "exif-bigendian.tif" << QByteArray("UTC") << Kind::Exif << date << qint64(1451700245)
                          << qint64(0) << original + " +01:00";
    // XMP 2017-07-04T09:08:07.25-07:00.
    QTest::newRow("PNG with XMP") << "xmp.png" << QByteArray("UTC+05:00") << Kind::Exif << date << qint64(1499184487)
                                  << qint64(250000000) << QStringLiteral("XMP DateTimeOriginal -07:00");
    // 2015-05-05 05:05:05 with OffsetTime +05:30.
    QTest::newRow("WebP") << "exif.webp" << QByteArray("UTC") << Kind::Exif << date << qint64(1430782505) << qint64(0)
                          << original + " +05:30";
    // 2023-11-05 01:30:00.25 -4:00.
    QTest::newRow("HEIC") << "exif.heic" << QByteArray("UTC") << Kind::Heif << date << qint64(1699162200)
                          << qint64(250000000) << original + " -04:00";
    // 2009-09-09 09:09:09 +09:00, the TIFF header after "Exif\0\0".
    QTest::newRow("HEIC, Exif after its signature")
        << "exif-after-signature.heic" << QByteArray("UTC") << Kind::Heif << date << qint64(1252454949) << qint64(0)
        << original + " +09:00";
    // The same date as the row above, from a HEIC whose Exif item has its signature at offset 0.
    QTest::newRow("HEIC, Exif after its signature at 0")
        << "exif-signature-at-zero.heic" << QByteArray("UTC") << Kind::Heif << date << qint64(1252454949) << qint64(0)
        << original + " +09:00";
    // The zone given (+02:00) is not used here because the XMP date carries its own +00:00.
    QTest::newRow("HEIC with XMP") << "xmp.heic" << QByteArray("UTC+02:00") << Kind::Heif << date
                                   << qint64(1391400306) << qint64(0) << QStringLiteral("XMP CreateDate +00:00");
    QTest::newRow("HEIC without Exif") << "no-exif.heic" << QByteArray("UTC") << Kind::Heif << none << qint64(0)
                                       << qint64(0) << noDate;
    // A HEIC cut short fails with the same prefix as a damaged JPEG.
    QTest::newRow("HEIC cut short") << "damaged.heic" << QByteArray("UTC") << Kind::Heif << failed << qint64(0)
                                    << qint64(0) << damaged;
    // CreateDate 2012-12-12 12:12:12, local.
    QTest::newRow("AVIF") << "exif.avif" << QByteArray("UTC+09:00") << Kind::Exif << date << qint64(1355281932)
                          << qint64(0) << QStringLiteral("Exif CreateDate");
}

// Through ReadContents, so each file also goes to the reader its first
// bytes call for.
void TstExifDates::samples()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, zone);
    QFETCH(Kind, fileKind);
    QFETCH(Answer::Kind, kind);
    QFETCH(qint64, seconds);
    QFETCH(qint64, nanoseconds);
    QFETCH(QString, text);

    // `data` is kept named because `bytes` returns a pointer into it.
    const QByteArray data = sample(file);
    // The recognition by first bytes is checked on its own first, so a wrong dispatch is reported
    // as a wrong kind rather than as a wrong date.
    QCOMPARE(Dates::KindOf(bytes(data), std::size_t(data.size())), fileKind);
    compareAnswer(Dates::ReadContents(bytes(data), std::size_t(data.size()), zoneNamed(zone)), kind, seconds,
                  nanoseconds, text);
}

// Rows here give exiv2 fields rather than files, so one field at a time can be varied around a
// fixed DateTimeOriginal.
void TstExifDates::fields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<Answer::Kind>("kind");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("nanoseconds");
    QTest::addColumn<QString>("text");

    const auto date = Answer::Kind::Date;
    const auto none = Answer::Kind::NoDate;
    const QString noDate = QStringLiteral("no date in the file");
    // Every row that uses `dto` shares this local reading of 2021-06-15 14:30:05.
    const QString dto = QStringLiteral("Exif.Photo.DateTimeOriginal=2021:06:15 14:30:05");
    // Worked offsets from at2 = 1623760205 (+02:00): at1 at +01:00 is one hour later, 1623763805;
    // at3 at +03:00 is one hour earlier, 1623756605; atMinus5 is seven hours later, 1623785405;
    // at0530 is three and a half hours earlier, 1623747605.
    const QString original = QStringLiteral("Exif DateTimeOriginal");
    // 2021-06-15 14:30:05 at +02:00, and the same reading at other offsets.
    const qint64 at2 = 1623760205, atMinus5 = 1623785405, at0530 = 1623747605, at1 = 1623763805, at3 = 1623756605;
    // The local zone of most rows. A reading with no usable offset therefore lands on at1.
    const QByteArray plus1 = "UTC+01:00";

    QTest::newRow("offset +02:00") << QStringList{dto, "Exif.Photo.OffsetTimeOriginal=+02:00"} << plus1 << date << at2
                                   << qint64(0) << original + " +02:00";
    // An unpadded hour is accepted, and the source always shows the offset padded to "+02:00".
    QTest::newRow("offset +2:00") << QStringList{dto, "Exif.Photo.OffsetTimeOriginal=+2:00"} << plus1 << date << at2
                                  << qint64(0) << original + " +02:00";
    QTest::newRow("offset -5:00") << QStringList{dto, "Exif.Photo.OffsetTimeOriginal=-5:00"} << plus1 << date
                                  << atMinus5 << qint64(0) << original + " -05:00";
    QTest::newRow("offset +0530") << QStringList{dto, "Exif.Photo.OffsetTimeOriginal=+0530"} << plus1 << date
                                  << at0530 << qint64(0) << original + " +05:30";
    // A blank or impossible offset, such as +25:00, is dropped and the date is read in the local
    // zone, with no offset named in the source.
    QTest::newRow("blank offset: local") << QStringList{dto, "Exif.Photo.OffsetTimeOriginal=   :  "} << plus1 << date
                                         << at1 << qint64(0) << original;
    QTest::newRow("offset +25:00: local") << QStringList{dto, "Exif.Photo.OffsetTimeOriginal=+25:00"} << plus1 << date
                                          << at1 << qint64(0) << original;
    QTest::newRow("OffsetTime stands in") << QStringList{dto, "Exif.Photo.OffsetTime=+03:00"} << plus1 << date << at3
                                          << qint64(0) << original + " +03:00";
    QTest::newRow("OffsetTimeOriginal first")
        << QStringList{dto, "Exif.Photo.OffsetTime=+03:00", "Exif.Photo.OffsetTimeOriginal=+02:00"} << plus1 << date
        << at2 << qint64(0) << original + " +02:00";
    QTest::newRow("dashes in the date") << QStringList{"Exif.Photo.DateTimeOriginal=2021-06-15 14:30:05"} << plus1
                                        << date << at1 << qint64(0) << original;

    // Each pair is a SubSecTimeOriginal and the nanoseconds it must give. The digits are read as a
    // decimal fraction ("5" gives half a second, "05" gives 0.05 s), surrounding spaces are
    // ignored, and only the first nine digits count ("1234567891" gives 123456789). Text that is
    // not plain digits ("12a", "-5", "0.5") gives 0, while the date itself is still taken.
    const QStringList fractions[] = {{"5", "500000000"},       {"05", "50000000"},       {"123456789", "123456789"},
                                     {" 7 ", "700000000"},     {"1234567891", "123456789"}, {"12a", "0"},
                                     {"-5", "0"},              {"0.5", "0"}};
    for (const QStringList &f : fractions) {
        QTest::addRow("fraction \"%s\"", qPrintable(f[0]))
            << QStringList{dto, "Exif.Photo.SubSecTimeOriginal=" + f[0]} << plus1 << date << at1 << f[1].toLongLong()
            << original;
    }

    // 2021-06-15 14:31:00 -04:00 as the CreateDate; the fields of the
    // original date are not its own.
    const QStringList createDate{"Exif.Photo.DateTimeDigitized=2021:06:15 14:31:00",
                                 "Exif.Photo.OffsetTimeDigitized=-04:00", "Exif.Photo.OffsetTimeOriginal=+09:00",
                                 "Exif.Photo.SubSecTimeOriginal=5"};
    // Invalid DateTimeOriginal values: zeros, blanks, 30 February, hour 24, no seconds, and text.
    // Each one must fall through to the CreateDate next to it. 14:31:00 -04:00 is 18:31:00 UTC,
    // which is 6 h 55 s after at2, so 1623760205 + 21655 = 1623781860. The listed
    // OffsetTimeOriginal and SubSecTimeOriginal must not be applied to it.
    for (const char *original : {"0000:00:00 00:00:00", "    :  :     :  :  ", "2021:02:30 10:00:00",
                                 "2021:06:15 24:00:00", "2021:06:15 14:30", "garbage"}) {
        QTest::addRow("DateTimeOriginal \"%s\": CreateDate", original)
            << (createDate + QStringList{QStringLiteral("Exif.Photo.DateTimeOriginal=") + QLatin1String(original)})
            << plus1 << date << qint64(1623781860) << qint64(0) << QStringLiteral("Exif CreateDate -04:00");
    }

    // XMP after the Exif dates.
    const QString xmpOriginal = QStringLiteral("XMP DateTimeOriginal");
    // An Exif CreateDate beats an XMP DateTimeOriginal, so the order is Exif first, then XMP.
    QTest::newRow("Exif CreateDate before XMP")
        << QStringList{"Exif.Photo.DateTimeDigitized=2021:06:15 14:30:05", "Xmp.exif.DateTimeOriginal=2017-07-04T09:08:07"}
        << plus1 << date << at1 << qint64(0) << QStringLiteral("Exif CreateDate");
    QTest::newRow("XMP without zone: local") << QStringList{"Xmp.exif.DateTimeOriginal=2017-07-04T09:08:07"} << plus1
                                             << date << qint64(1499155687) << qint64(0) << xmpOriginal;
    QTest::newRow("XMP to the minute") << QStringList{"Xmp.exif.DateTimeOriginal=2017-07-04T09:08+02:00"} << plus1
                                       << date << qint64(1499152080) << qint64(0) << xmpOriginal + " +02:00";
    QTest::newRow("XMP DateTimeOriginal before CreateDate")
        << QStringList{"Xmp.xmp.CreateDate=2020-01-02T03:04:05Z", "Xmp.exif.DateTimeOriginal=2017-07-04T09:08:07"}
        << plus1 << date << qint64(1499155687) << qint64(0) << xmpOriginal;
    // An XMP date with no time of day does not count, and the CreateDate is used instead. "Z" is
    // reported as +00:00.
    QTest::newRow("XMP day without time") << QStringList{"Xmp.exif.DateTimeOriginal=2017-07-04",
                                                         "Xmp.xmp.CreateDate=2020-01-02T03:04:05Z"}
                                          << plus1 << date << qint64(1577934245) << qint64(0)
                                          << QStringLiteral("XMP CreateDate +00:00");
    // A year alone gives no date.
    QTest::newRow("XMP year only") << QStringList{"Xmp.xmp.CreateDate=2017"} << plus1 << none << qint64(0)
                                   << qint64(0) << noDate;

    // The zone's own rules: in Berlin 02:30 is skipped on 28 March 2021
    // (03:30 CEST, after the clocks moved on) and shown twice on 31 October
    // 2021 (the first, CEST).
    QTest::newRow("skipped reading") << QStringList{"Exif.Photo.DateTimeOriginal=2021:03:28 02:30:00"}
                                     << QByteArray("Europe/Berlin") << date << qint64(1616895000) << qint64(0)
                                     << original;
    QTest::newRow("reading shown twice") << QStringList{"Exif.Photo.DateTimeOriginal=2021:10:31 02:30:00"}
                                         << QByteArray("Europe/Berlin") << date << qint64(1635640200) << qint64(0)
                                         << original;
    // With no offset in the file, Berlin's summer time (+02:00) applies, so the result matches the
    // explicit +02:00 row.
    QTest::newRow("Berlin in summer") << QStringList{dto} << QByteArray("Europe/Berlin") << date << at2 << qint64(0)
                                      << original;

    // The ends of the range of dates the program sets.
    QTest::newRow("first second") << QStringList{"Exif.Photo.DateTimeOriginal=0001:01:01 00:00:00",
                                                 "Exif.Photo.OffsetTimeOriginal=+00:00"}
                                  << plus1 << date << Dates::FirstSecond << qint64(0) << original + " +00:00";
    // Midnight of year 1 at +01:00 is an hour before Dates::FirstSecond, which is outside the
    // range, so the answer is no date rather than a failure.
    QTest::newRow("before the first second") << QStringList{"Exif.Photo.DateTimeOriginal=0001:01:01 00:00:00",
                                                            "Exif.Photo.OffsetTimeOriginal=+01:00"}
                                             << plus1 << none << qint64(0) << qint64(0) << noDate;
    // 9999-12-31 23:59:59 at -01:00 is already in year 10000 in UTC, past the last second.
    QTest::newRow("after the last second") << QStringList{"Exif.Photo.DateTimeOriginal=9999:12:31 23:59:59",
                                                          "Exif.Photo.OffsetTimeOriginal=-01:00"}
                                           << plus1 << none << qint64(0) << qint64(0) << noDate;
}

void TstExifDates::fields()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, zone);
    QFETCH(Answer::Kind, kind);
    QFETCH(qint64, seconds);
    QFETCH(qint64, nanoseconds);
    QFETCH(QString, text);

    // ReadExif is called directly, without ReadContents, because every row here is a JPEG and only
    // the Exif logic is under test.
    const QByteArray jpeg = jpegWith(fields);
    compareAnswer(Dates::ReadExif(bytes(jpeg), std::size_t(jpeg.size()), zoneNamed(zone)), kind, seconds,
                  nanoseconds, text);
}

// These samples all hold a date, so every prefix of each one is checked against a file that should
// give a date when whole.
void TstExifDates::cutShortAnywhere_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"exif-offset-subsec.jpg", "exif-bigendian.tif", "xmp.png", "exif.webp", "exif.heic",
                             "xmp.heic", "exif.avif"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// A file cut at any length is outside input like any other: the reader
// answers (a date, no date, or a failure that says why) and never reads past
// the end, which the sanitizer build would catch. A cut may take a field
// with it (a TIFF's offset lies past its date), so a date found is only held
// to the shape of every date.
void TstExifDates::cutShortAnywhere()
{
    QFETCH(QString, file);
    const QByteArray whole = sample(file);
    const QTimeZone zone = zoneNamed("UTC");
    static const QRegularExpression source(QStringLiteral("^(Exif|XMP) (DateTimeOriginal|CreateDate)( [+-]\\d\\d:\\d\\d)?$"));
    // The loop runs from length 0 (an empty buffer) to the whole file, with one full read for
    // every length.
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        // A copy of exactly that length, so any read past it is out of bounds.
        const QByteArray cut(whole.constData(), length);
        // Files ending in .heic go to the HEIF reader. Every other file goes to the Exif reader,
        // AVIF included, which samples() shows is recognised as Exif.
        const Answer a = (file.endsWith(QLatin1String(".heic")) ? Dates::ReadHeif : Dates::ReadExif)(
            bytes(cut), std::size_t(cut.size()), zone);
        switch (a.kind) {
        case Answer::Kind::Date:
            // The date must lie in the program's range and its source must be one of the four
            // field names, optionally followed by a padded offset. The instant itself may differ
            // from the whole file's.
            QVERIFY2(Dates::InRange(a.when) && source.match(a.source).hasMatch(),
                     qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(a.source)));
            break;
        case Answer::Kind::NoDate:
        case Answer::Kind::Failed:
            // No date and a failure both need a reason that is not empty.
            QVERIFY2(!a.reason.isEmpty(), qPrintable(QStringLiteral("cut at %1").arg(length)));
            break;
        }
    }
}

// The reader process answers through its results; exiv2 complains about a
// bad entry on its own log (stderr, unless silenced), libheif never.
void TstExifDates::libraryLogStaysSilent()
{
    // stderr is pointed at a temporary file while the readers run, so anything a library prints to
    // it can be caught.
    QTemporaryFile capture;
    QVERIFY(capture.open());
    // Flushed before the switch, so output buffered earlier is not counted against the readers.
    std::fflush(stderr);
    // A copy of the real stderr, used to put it back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    QVERIFY(saved >= 0);
    QVERIFY(::dup2(capture.handle(), STDERR_FILENO) >= 0);
    const QTimeZone zone = zoneNamed("UTC");
    QList<Answer::Kind> kinds;
    // The files a library might complain about: an entry exiv2 cannot reach, two damaged files,
    // and zero dates.
    for (const char *file : {"exif-bad-entry.jpg", "damaged.jpg", "damaged.heic", "exif-zero-date.jpg"}) {
        const QByteArray data = sample(QString::fromLatin1(file));
        kinds << Dates::ReadContents(bytes(data), std::size_t(data.size()), zone).kind;
    }
    // Flushed again before stderr is put back, so the readers' buffered output reaches the capture
    // file. The real stderr is restored before any comparison, so a failure message goes to the
    // console and not into the capture.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The expected kinds in the order the files are listed. This also shows each file was actually
    // read.
    QCOMPARE(kinds, (QList<Answer::Kind>{Answer::Kind::Date, Answer::Kind::Failed, Answer::Kind::Failed,
                                          Answer::Kind::NoDate}));
    // Read by name: the descriptor's position moved with every write to it.
    QFile written(capture.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

// A QCoreApplication is enough, since nothing here draws.
QTEST_GUILESS_MAIN(TstExifDates)
#include "tst_exifdates.moc"
