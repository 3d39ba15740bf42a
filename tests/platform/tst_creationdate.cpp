/*
 * Checks CreationDate's conversion between a timespec and a count of 100-nanosecond ticks from
 * 1601, the byte encodings of three attributes that hold such a count, and its answer for an
 * ordinary local volume. ToTicks and FromTicks are driven at both ends of the range, through
 * rounding, and through times that don't fit, where the output must stay as it was. Encode and
 * Decode are held against fixed hex strings, so each is the mirror of the other. The last test
 * makes a file, a symlink to it and, where the file system allows, a user attribute named like the
 * SMB client's, then expects Volumes to report no attribute by path, by link and by descriptor.
 */
#include "platform/CreationDate.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using CreationDate::Attribute;

// Registered so that Attribute can be a QTest data column in bytes_data.
Q_DECLARE_METATYPE(CreationDate::Attribute)

// The creation-date attributes' encodings, and what a volume without a
// settable creation date is found to be.
class TstCreationDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticksOfTime_data();
    void ticksOfTime();
    void timeOfTicks_data();
    void timeOfTicks();
    void bytes_data();
    void bytes();
    void decodeWantsEightBytes();
    void localVolumeHasNone();
};

namespace {

constexpr qint64 Unix1601 = -11644473600LL; // 1601-01-01 00:00 UTC in seconds since 1970
// Ticks from 1601 to 1970: the 11644473600 seconds of Unix1601 times ten million ticks of 100 ns
// each.
constexpr quint64 T1970 = 116444736000000000ULL;

// Lower-case hex of exactly eight bytes, the length of every encoded value, for comparison with
// the expected strings.
QByteArray hex(const unsigned char *bytes) { return QByteArray(reinterpret_cast<const char *>(bytes), 8).toHex(); }

} // namespace

void TstCreationDate::ticksOfTime_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("nanoseconds");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<quint64>("ticks");

    QTest::newRow("1601, the count's zero") << Unix1601 << 0LL << true << 0ULL;
    QTest::newRow("1970") << 0LL << 0LL << true << T1970;
    QTest::newRow("2009-12-24 17:30:47 UTC") << 1261675847LL << 0LL << true << T1970 + 12616758470000000ULL;
    // Rounding goes to the nearest 100 ns tick with halves going up: 49 ns is under half a tick,
    // 50 ns is exactly half.
    QTest::newRow("49 ns rounds down") << 0LL << 49LL << true << T1970;
    QTest::newRow("50 ns rounds up") << 0LL << 50LL << true << T1970 + 1;
    QTest::newRow("149 ns is one tick") << 0LL << 149LL << true << T1970 + 1;
    QTest::newRow("150 ns is two ticks") << 0LL << 150LL << true << T1970 + 2;
    // 999999999 ns rounds to 10000000 ticks, a whole second, so the result is one second after
    // 1970.
    QTest::newRow("rounding carries into the next second") << 0LL << 999999999LL << true << T1970 + 10000000;
    // -1 s plus 500000000 ns is half a second before 1970, which is 5000000 ticks below T1970.
    QTest::newRow("before 1970") << -1LL << 500000000LL << true << T1970 - 5000000;
    // MaxTicks is 2^63-1, as the big-endian bytes row shows. Divided by ten million it is
    // 922337203685.4775807 s after 1601; less 11644473600 s, that gives 910692730085 s and
    // 477580700 ns.
    QTest::newRow("last tick") << 910692730085LL << 477580700LL << true << CreationDate::MaxTicks;
    QTest::newRow("one second before 1601") << Unix1601 - 1 << 999999900LL << false << 0ULL;
    // One tick past MaxTicks is refused, even though it is still within the same second.
    QTest::newRow("just beyond the last tick") << 910692730085LL << 477580800LL << false << 0ULL;
    QTest::newRow("a second beyond it") << 910692730086LL << 0LL << false << 0ULL;
    QTest::newRow("far future") << std::numeric_limits<qint64>::max() << 0LL << false << 0ULL;
    QTest::newRow("far past") << std::numeric_limits<qint64>::min() << 0LL << false << 0ULL;
    // Nanoseconds outside 0 to 999999999 are refused, not carried into the seconds.
    QTest::newRow("negative nanoseconds") << 0LL << -1LL << false << 0ULL;
    QTest::newRow("a whole second of nanoseconds") << 0LL << 1000000000LL << false << 0ULL;
}

void TstCreationDate::ticksOfTime()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, nanoseconds);
    QFETCH(bool, fits);
    QFETCH(quint64, ticks);
    const struct timespec time = {time_t(seconds), long(nanoseconds)};
    // A sentinel value that a refused conversion must leave untouched.
    quint64 got = 12345;
    QCOMPARE(CreationDate::ToTicks(time, got), fits);
    if (fits)
        QCOMPARE(got, ticks);
    else
        QCOMPARE(got, 12345ULL); // left alone
}

void TstCreationDate::timeOfTicks_data()
{
    QTest::addColumn<quint64>("ticks");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("nanoseconds");

    QTest::newRow("1601") << 0ULL << true << Unix1601 << 0LL;
    QTest::newRow("1970") << T1970 << true << 0LL << 0LL;
    QTest::newRow("one tick after 1970") << T1970 + 1 << true << 0LL << 100LL;
    // One tick before 1970 is expressed as -1 s plus 999999900 ns, so tv_nsec stays non-negative.
    QTest::newRow("one tick before 1970") << T1970 - 1 << true << -1LL << 999999900LL;
    QTest::newRow("last tick") << CreationDate::MaxTicks << true << 910692730085LL << 477580700LL;
    // A count with the top bit set is above MaxTicks and is refused.
    QTest::newRow("top bit set") << CreationDate::MaxTicks + 1 << false << 0LL << 0LL;
    QTest::newRow("all bits set") << ~0ULL << false << 0LL << 0LL;
}

void TstCreationDate::timeOfTicks()
{
    QFETCH(quint64, ticks);
    QFETCH(bool, fits);
    QFETCH(qint64, seconds);
    QFETCH(qint64, nanoseconds);
    struct timespec time {};
    QCOMPARE(CreationDate::FromTicks(ticks, time), fits);
    if (!fits)
        return;
    QCOMPARE(qint64(time.tv_sec), seconds);
    QCOMPARE(qint64(time.tv_nsec), nanoseconds);
    // Back again to the same count.
    quint64 back = 0;
    // For each count that fits, converting back gives the same count, because FromTicks yields
    // whole 100 ns steps that ToTicks doesn't round away.
    QVERIFY(CreationDate::ToTicks(time, back));
    QCOMPARE(back, ticks);
}

void TstCreationDate::bytes_data()
{
    QTest::addColumn<Attribute>("attribute");
    QTest::addColumn<quint64>("ticks");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ntfs_crtime, 1970") << Attribute::NtfsCrtime << T1970 << QByteArray("00803ed5deb19d01");
    // Each big-endian row is the byte reversal of the little-endian row for the same count.
    QTest::newRow("ntfs_crtime_be, 1970") << Attribute::NtfsCrtimeBe << T1970 << QByteArray("019db1ded53e8000");
    QTest::newRow("ntfs_crtime, 1601") << Attribute::NtfsCrtime << 0ULL << QByteArray("0000000000000000");
    QTest::newRow("ntfs_crtime_be, last tick") << Attribute::NtfsCrtimeBe << CreationDate::MaxTicks
                                               << QByteArray("7fffffffffffffff");
    QTest::newRow("ntfs_crtime, last tick") << Attribute::NtfsCrtime << CreationDate::MaxTicks
                                            << QByteArray("ffffffffffffff7f");
    // The SMB client's value is in the machine's own byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    QTest::newRow("cifs creationtime, 1970") << Attribute::CifsCreationTime << T1970 << QByteArray("00803ed5deb19d01");
    QTest::newRow("cifs creationtime, one tick") << Attribute::CifsCreationTime << 1ULL << QByteArray("0100000000000000");
#else
    QTest::newRow("cifs creationtime, 1970") << Attribute::CifsCreationTime << T1970 << QByteArray("019db1ded53e8000");
    QTest::newRow("cifs creationtime, one tick") << Attribute::CifsCreationTime << 1ULL << QByteArray("0000000000000001");
#endif
}

void TstCreationDate::bytes()
{
    QFETCH(Attribute, attribute);
    QFETCH(quint64, ticks);
    QFETCH(QByteArray, expected);
    unsigned char encoded[8] = {};
    CreationDate::Encode(attribute, ticks, encoded);
    QCOMPARE(hex(encoded), expected);
    quint64 decoded = 0;
    const QByteArray raw = QByteArray::fromHex(expected);
    // Decoding the expected bytes must give back the count that was encoded, so Encode and Decode
    // agree for each attribute.
    QVERIFY(CreationDate::Decode(attribute, raw.constData(), size_t(raw.size()), decoded));
    QCOMPARE(decoded, ticks);
}

void TstCreationDate::decodeWantsEightBytes()
{
    // Nine bytes that can all be read, so the 9-byte case fails on length alone and not on a short
    // buffer.
    const unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const Attribute attribute : {Attribute::NtfsCrtime, Attribute::NtfsCrtimeBe, Attribute::CifsCreationTime}) {
        quint64 ticks = 7;
        QVERIFY(!CreationDate::Decode(attribute, bytes, 0, ticks));
        QVERIFY(!CreationDate::Decode(attribute, bytes, 4, ticks));
        QVERIFY(!CreationDate::Decode(attribute, bytes, 9, ticks));
        // After all three refused lengths, the output still holds its earlier value.
        QCOMPARE(ticks, 7ULL);
    }
}

void TstCreationDate::localVolumeHasNone()
{
    // A local file system keeps no settable creation date, even where an
    // item carries a stored user attribute of the SMB client's name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("f")));
    const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("l")));
    QFile f(QFile::decodeName(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(::symlink("f", link.constData()), 0);
    unsigned char value[8];
    CreationDate::Encode(Attribute::CifsCreationTime, T1970, value);
    // setxattr can fail where the file system takes no user attributes; stored records that, and
    // the read-back check below runs only when it succeeded.
    const bool stored = ::setxattr(file.constData(), "user.cifs.creationtime", value, sizeof value, 0) == 0;

    struct stat st {};
    QCOMPARE(::lstat(file.constData(), &st), 0);
    CreationDate::Volumes volumes;
    // Asked by path relative to the working directory, both for the file and for the link, the
    // answer is None.
    QCOMPARE(volumes.At(st.st_dev, AT_FDCWD, file.constData(), false), Attribute::None);
    QCOMPARE(volumes.At(st.st_dev, AT_FDCWD, link.constData(), true), Attribute::None);
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    // A second Volumes object, asked through a folder descriptor with a name relative to that
    // folder, and then about the descriptor itself.
    CreationDate::Volumes fresh;
    QCOMPARE(fresh.At(st.st_dev, folder, "l", true), Attribute::None);
    QCOMPARE(fresh.OnFd(st.st_dev, folder), Attribute::None);
    ::close(folder);
    if (stored) {
        // The stored attribute is left as it was.
        quint64 ticks = 0;
        // GetAt returns 0 when it reads the value, and the ticks must be the ones written before.
        QCOMPARE(CreationDate::GetAt(Attribute::CifsCreationTime, AT_FDCWD, file.constData(), ticks), 0);
        QCOMPARE(ticks, T1970);
    }
    // Setting the NTFS attribute where there is none fails.
    QVERIFY(CreationDate::SetAt(Attribute::NtfsCrtime, AT_FDCWD, file.constData(), T1970) != 0);
}

QTEST_GUILESS_MAIN(TstCreationDate)
#include "tst_creationdate.moc"
