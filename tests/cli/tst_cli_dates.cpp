// stampwright-cli's ways of taking the dates from the items themselves (their
// names, their contents, their own dates shifted), as a real process on real
// trees: the exact dates each item gets, what is left alone and listed, the
// folders' dates, the dry run's sources, and Undo after each way.

#include "tests/cli/CliTestSupport.h"
#include "tests/touch/TouchTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

using namespace TouchTest;
using CliTest::Result;

namespace {

constexpr struct timespec BaseAtime = {1000000000, 123456789};
constexpr struct timespec BaseMtime = {1100000000, 987654321};

bool setBase(const QString &item)
{
    const struct timespec t[2] = {BaseAtime, BaseMtime};
    return ::utimensat(AT_FDCWD, enc(item).constData(), t, AT_SYMLINK_NOFOLLOW) == 0;
}

struct timespec at(qint64 seconds, long nanoseconds = 0) { return {time_t(seconds), nanoseconds}; }

} // namespace

class TstCliDates : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }

    Result run(const QStringList &args, const QByteArray &tz = QByteArray())
    {
        QProcess p;
        QProcessEnvironment environment = CliTest::Environment(m_dir->path(), path(u"state"_qs));
        if (!tz.isEmpty())
            environment.insert(u"TZ"_qs, QString::fromLatin1(tz));
        p.setProcessEnvironment(environment);
        p.setWorkingDirectory(m_dir->path());
        p.start(QStringLiteral(STAMPWRIGHT_CLI), args);
        return CliTest::Finish(p, 120000);
    }

    // Files (and folders, ending in "/") below the test's folder, every item
    // at the base times, folders last.
    bool make(const QStringList &items)
    {
        for (const QString &item : items) {
            if (item.endsWith(u'/') ? !QDir().mkpath(path(item)) : (!QDir().mkpath(QFileInfo(path(item)).path()) || !makeFile(enc(path(item)))))
                return false;
        }
        for (const QString &item : items) {
            if (!setBase(path(item)))
                return false;
        }
        return true;
    }

    static bool hasTimes(const QString &item, const struct timespec &atime, const struct timespec &mtime)
    {
        const struct stat st = lstatOf(item);
        if (!sameTime(st.st_atim, atime) || !sameTime(st.st_mtim, mtime)) {
            qWarning().noquote() << item << "has" << showTime(st.st_atim) << showTime(st.st_mtim) << "expected"
                                 << showTime(atime) << showTime(mtime);
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The date in a name, to the nanosecond, in the zone given; a name
    // without one leaves the item exactly as it is, listed, exit 0.
    void fromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qint64>("seconds"); // -1: no date, left alone
        QTest::addColumn<int>("nanoseconds");
        // 2019-07-01 12:00:00 UTC is 1561982400.
        QTest::newRow("camera, UTC") << u"IMG_20190701_120000.jpg"_qs << u"UTC"_qs << qint64(1561982400) << 0;
        QTest::newRow("camera, +02:00") << u"IMG_20190701_120000.jpg"_qs << u"+02:00"_qs << qint64(1561982400 - 7200) << 0;
        QTest::newRow("zone by name, summer") << u"VID_20190701_120000.mp4"_qs << u"Europe/Berlin"_qs << qint64(1561982400 - 7200) << 0;
        QTest::newRow("pixel, UTC always") << u"PXL_20190701_120000123.jpg"_qs << u"+05:00"_qs << qint64(1561982400) << 123000000;
        QTest::newRow("messenger, a date only") << u"IMG-20190701-WA0001.jpg"_qs << u"UTC"_qs << qint64(1561939200) << 0;
        QTest::newRow("epoch milliseconds") << u"mmexport1561982400250.jpg"_qs << u"+03:00"_qs << qint64(1561982400) << 250000000;
        QTest::newRow("before 1970") << u"IMG_19650301_080000.jpg"_qs << u"UTC"_qs << qint64(-152640000) << 0;
        QTest::newRow("counter") << u"IMG_1234.jpg"_qs << u"UTC"_qs << qint64(-1) << 0;
        QTest::newRow("month 13") << u"IMG_20191301_120000.jpg"_qs << u"UTC"_qs << qint64(-1) << 0;
    }
    void fromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, zone);
        QFETCH(qint64, seconds);
        QFETCH(int, nanoseconds);
        QVERIFY(make({u"tree/"_qs, u"tree/"_qs + name}));
        const Result r = run({u"-m"_qs, u"--from-name"_qs, u"--zone"_qs, zone, u"tree"_qs});
        QCOMPARE(r.status, 0);
        const QString item = path(u"tree/"_qs + name);
        if (seconds == -1) {
            QVERIFY(hasTimes(item, BaseAtime, BaseMtime));
            QVERIFY2(r.err.contains(QByteArray("tree/" + name.toUtf8() + ": left as it is: no date in the name")), r.err.constData());
        } else {
            // Only the modification date was chosen: the access time stays.
            QVERIFY(hasTimes(item, BaseAtime, at(seconds, nanoseconds)));
            QVERIFY2(r.err.isEmpty(), r.err.constData());
        }
        // The folder keeps its dates unless asked otherwise.
        QVERIFY(hasTimes(path(u"tree"_qs), BaseAtime, BaseMtime));
    }

    // Folders get the newest or oldest date among everything they hold, set
    // after their contents; or keep their own.
    void folders_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("outer"); // the tree's folder
        QTest::addColumn<qint64>("inner"); // tree/a
        const qint64 y2019 = 1561982400, y2020 = 1577934245, y2018 = 1514782800;
        QTest::newRow("newest") << u"newest"_qs << y2020 << y2020;
        QTest::newRow("oldest") << u"oldest"_qs << y2018 << y2019;
        QTest::newRow("keep") << u"keep"_qs << qint64(-1) << qint64(-1);
        Q_UNUSED(y2019);
    }
    void folders()
    {
        QFETCH(QString, how);
        QFETCH(qint64, outer);
        QFETCH(qint64, inner);
        // tree/a/IMG_20190701_120000.jpg, tree/a/b/IMG_20200102_030405.jpg,
        // tree/IMG_20180101_050000.jpg, and a file without a date.
        QVERIFY(make({u"tree/"_qs, u"tree/a/"_qs, u"tree/a/b/"_qs, u"tree/a/IMG_20190701_120000.jpg"_qs,
                      u"tree/a/b/IMG_20200102_030405.jpg"_qs, u"tree/IMG_20180101_050000.jpg"_qs, u"tree/notes.txt"_qs}));
        const Result r = run({u"--from-name"_qs, u"--zone"_qs, u"UTC"_qs, u"--folders"_qs, how, u"tree"_qs});
        QCOMPARE(r.status, 0);
        const struct timespec d2020 = at(1577934245);
        QVERIFY(hasTimes(path(u"tree/a/b/IMG_20200102_030405.jpg"_qs), d2020, d2020));
        QVERIFY(hasTimes(path(u"tree/notes.txt"_qs), BaseAtime, BaseMtime));
        auto expect = [](qint64 s) { return s < 0 ? std::pair {BaseAtime, BaseMtime} : std::pair {at(s), at(s)}; };
        QVERIFY(hasTimes(path(u"tree"_qs), expect(outer).first, expect(outer).second));
        QVERIFY(hasTimes(path(u"tree/a"_qs), expect(inner).first, expect(inner).second));
        // tree/a/b holds one dated file: newest and oldest are that one.
        const auto b = how == u"keep" ? expect(-1) : expect(1577934245);
        QVERIFY(hasTimes(path(u"tree/a/b"_qs), b.first, b.second));

        // Undo gives every item, folders included, the dates it had.
        const Result u = run({u"--undo"_qs});
        QCOMPARE(u.status, 0);
        for (const QString &item : {u"tree"_qs, u"tree/a"_qs, u"tree/a/b"_qs, u"tree/a/IMG_20190701_120000.jpg"_qs,
                                    u"tree/a/b/IMG_20200102_030405.jpg"_qs, u"tree/IMG_20180101_050000.jpg"_qs})
            QVERIFY(hasTimes(path(item), BaseAtime, BaseMtime));
    }

    // The dry run prints where each date comes from, and the items it would
    // leave alone with the reason, and changes nothing.
    void dryRunSaysTheSource()
    {
        QVERIFY(make({u"tree/"_qs, u"tree/IMG_20190701_120000.jpg"_qs, u"tree/notes.txt"_qs}));
        const Result r = run({u"-n"_qs, u"--json"_qs, u"--from-name"_qs, u"--zone"_qs, u"UTC"_qs, u"tree"_qs});
        QCOMPARE(r.status, 0);
        QJsonObject dated, skipped;
        for (const QByteArray &line : r.out.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(u"path").toString().endsWith(u"IMG_20190701_120000.jpg"))
                dated = o;
            else if (o.value(u"path").toString().endsWith(u"notes.txt"))
                skipped = o;
        }
        QCOMPARE(dated.value(u"source").toString(), u"name"_qs);
        QCOMPARE(dated.value(u"modification").toObject().value(u"after").toString(), u"2019-07-01T12:00:00+00:00"_qs);
        QCOMPARE(skipped.value(u"skipped").toBool(), true);
        QCOMPARE(skipped.value(u"reason").toString(), u"no date in the name"_qs);
        QVERIFY(hasTimes(path(u"tree/IMG_20190701_120000.jpg"_qs), BaseAtime, BaseMtime));

        const Result text = run({u"-n"_qs, u"--from-name"_qs, u"--zone"_qs, u"UTC"_qs, u"tree/IMG_20190701_120000.jpg"_qs});
        QCOMPARE(text.status, 0);
        QVERIFY2(text.out.endsWith(" (from name)\n"), text.out.constData());
    }

    // Each chosen date moves from its own value by the offset, to the
    // nanosecond; a date moved out of range fails that item alone.
    void shift_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<qint64>("byNanoseconds");
        QTest::newRow("two hours forward, both dates") << QStringList() << u"+2:00"_qs << qint64(7200) * 1000000000;
        QTest::newRow("a day and a half hour back") << QStringList() << u"-1d 02:30:00"_qs << -qint64(86400 + 9000) * 1000000000;
        QTest::newRow("days only") << QStringList() << u"+3d"_qs << qint64(3 * 86400) * 1000000000;
        QTest::newRow("a fraction, modification only") << QStringList {u"-m"_qs} << u"-0:00:00.5"_qs << qint64(-500000000);
        QTest::newRow("creation only") << QStringList {u"-c"_qs} << u"+0:01"_qs << qint64(60) * 1000000000;
    }
    void shift()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, offset);
        QFETCH(qint64, byNanoseconds);
        QVERIFY(make({u"tree/"_qs, u"tree/a.txt"_qs}));
        const Result r = run(dates + QStringList {u"--shift"_qs, offset, u"tree"_qs});
        QCOMPARE(r.status, 0);
        auto moved = [byNanoseconds](struct timespec t) {
            const qint64 ns = qint64(t.tv_sec) * 1000000000 + t.tv_nsec + byNanoseconds;
            return at(ns / 1000000000, long(ns % 1000000000));
        };
        const bool creation = !dates.contains(u"-m"_qs);
        const bool modification = !dates.contains(u"-c"_qs);
        for (const QString &item : {u"tree"_qs, u"tree/a.txt"_qs})
            QVERIFY(hasTimes(path(item), creation ? moved(BaseAtime) : BaseAtime, modification ? moved(BaseMtime) : BaseMtime));
        QVERIFY(run({u"--undo"_qs}).status == 0);
        for (const QString &item : {u"tree"_qs, u"tree/a.txt"_qs})
            QVERIFY(hasTimes(path(item), BaseAtime, BaseMtime));
    }
    // A file with names in two folders, listed again as a row of its own
    // beside the folder that holds it: moved once, and given back by Undo.
    void shiftOnceForAFileMetTwice()
    {
        QVERIFY(make({u"tree/a/x.txt"_qs, u"tree/b/"_qs, u"tree/a/"_qs, u"tree/"_qs}));
        QCOMPARE(::link(enc(path(u"tree/a/x.txt"_qs)).constData(), enc(path(u"tree/b/y.txt"_qs)).constData()), 0);
        QVERIFY(setBase(path(u"tree/b"_qs)));
        const Result r = run({u"-m"_qs, u"--shift"_qs, u"+1:00"_qs, u"tree"_qs, u"tree/b/y.txt"_qs, u"tree/a"_qs});
        QCOMPARE(r.status, 0);
        for (const QString &item : {u"tree"_qs, u"tree/a"_qs, u"tree/b"_qs, u"tree/a/x.txt"_qs})
            QVERIFY(hasTimes(path(item), BaseAtime, at(BaseMtime.tv_sec + 3600, BaseMtime.tv_nsec)));
        QCOMPARE(run({u"--undo"_qs}).status, 0);
        for (const QString &item : {u"tree"_qs, u"tree/a"_qs, u"tree/b"_qs, u"tree/a/x.txt"_qs})
            QVERIFY(hasTimes(path(item), BaseAtime, BaseMtime));
    }
    void shiftOutOfRange()
    {
        QVERIFY(make({u"tree/"_qs, u"tree/late.txt"_qs, u"tree/early.txt"_qs}));
        // The last second of 9999, or the last one the volume holds (ext4
        // ends in 2446): two hours more are past what the program or the
        // volume can hold.
        const struct timespec late[2] = {BaseAtime, at(253402300799)};
        QCOMPARE(::utimensat(AT_FDCWD, enc(path(u"tree/late.txt"_qs)).constData(), late, AT_SYMLINK_NOFOLLOW), 0);
        const struct timespec held = lstatOf(path(u"tree/late.txt"_qs)).st_mtim;
        QVERIFY(held.tv_sec > 253402300799 - 7200 || held.tv_sec < 20000000000);
        const Result r = run({u"-m"_qs, u"--shift"_qs, u"+2:00"_qs, u"tree"_qs});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("tree/late.txt: could not "), r.err.constData());
        QVERIFY(hasTimes(path(u"tree/late.txt"_qs), BaseAtime, held));
        QVERIFY(hasTimes(path(u"tree/early.txt"_qs), BaseAtime, at(BaseMtime.tv_sec + 7200, BaseMtime.tv_nsec)));
        // Where the volume holds the program's last date, the program's own
        // range is what fails it, before anything is written.
        if (held.tv_sec == 253402300799)
            QVERIFY2(r.err.contains("tree/late.txt: could not find the item's date: the shifted date is outside"), r.err.constData());
    }

    // The dates files record about themselves, read by the reader processes:
    // exact to the nanosecond, with their zone or in the zone given; a file
    // without a date is left alone, a damaged one fails; Undo takes it back.
    void fromContents()
    {
        const QString samples = QStringLiteral(STAMPWRIGHT_DATES_SAMPLES);
        const QList<std::pair<QString, QString>> files = {
            {u"exif-offset-subsec.jpg"_qs, samples + u"/exif-offset-subsec.jpg"_qs},
            {u"exif-local.jpg"_qs, samples + u"/exif-local.jpg"_qs},
            {u"exif-zero-date.jpg"_qs, samples + u"/exif-zero-date.jpg"_qs},
            {u"damaged.jpg"_qs, samples + u"/damaged.jpg"_qs},
            {u"clip.mov"_qs, samples + u"/media/quicktime-key.mov"_qs},
            {u"notes.odt"_qs, samples + u"/media/odf-nanoseconds.odt"_qs},
        };
        QVERIFY(QDir().mkpath(path(u"tree"_qs)));
        for (const auto &[name, from] : files) {
            QVERIFY2(QFile::copy(from, path(u"tree/"_qs + name)), qPrintable(from));
            QVERIFY(setBase(path(u"tree/"_qs + name)));
        }
        QVERIFY(setBase(path(u"tree"_qs)));
        const Result r = run({u"-m"_qs, u"--from-metadata"_qs, u"--zone"_qs, u"+01:00"_qs, u"tree"_qs});
        QCOMPARE(r.status, 1); // the damaged file
        QVERIFY2(r.err.contains("tree/damaged.jpg: could not find the item's date: the file is damaged"), r.err.constData());
        QVERIFY2(r.err.contains("tree/exif-zero-date.jpg: left as it is: no date in the file"), r.err.constData());
        // 14:30:05.5 at +02:00; 18:00:00.05 in the zone given; 12:00 at
        // +02:00 from Apple's key, not the movie header's 09:00 UTC; 12:00
        // and nine digits of a second, in the zone given.
        QVERIFY(hasTimes(path(u"tree/exif-offset-subsec.jpg"_qs), BaseAtime, at(1623760205, 500000000)));
        QVERIFY(hasTimes(path(u"tree/exif-local.jpg"_qs), BaseAtime, at(1577206800, 50000000)));
        QVERIFY(hasTimes(path(u"tree/clip.mov"_qs), BaseAtime, at(1561975200)));
        QVERIFY(hasTimes(path(u"tree/notes.odt"_qs), BaseAtime, at(1561978800, 123456789)));
        QVERIFY(hasTimes(path(u"tree/exif-zero-date.jpg"_qs), BaseAtime, BaseMtime));
        QVERIFY(hasTimes(path(u"tree/damaged.jpg"_qs), BaseAtime, BaseMtime));

        QCOMPARE(run({u"--undo"_qs}).status, 0);
        for (const auto &[name, from] : files)
            QVERIFY(hasTimes(path(u"tree/"_qs + name), BaseAtime, BaseMtime));
    }

    // Without --zone, a date recorded without one is the machine's local
    // time, also when the machine's zone is one Qt's list of zones leaves
    // out (a machine set to UTC calls its zone Etc/UTC).
    void machineZone_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<qint64>("seconds");
        // 2019-12-24 18:00:00.05 as written in the photo.
        QTest::newRow("Etc/UTC") << QByteArray("Etc/UTC") << qint64(1577210400);
        QTest::newRow("Etc/GMT-2") << QByteArray("Etc/GMT-2") << qint64(1577203200);
        QTest::newRow("Europe/Berlin") << QByteArray("Europe/Berlin") << qint64(1577206800);
    }

    void machineZone()
    {
        QFETCH(QByteArray, tz);
        QFETCH(qint64, seconds);
        QVERIFY(QFile::copy(QStringLiteral(STAMPWRIGHT_DATES_SAMPLES) + u"/exif-local.jpg"_qs, path(u"photo.jpg"_qs)));
        QVERIFY(setBase(path(u"photo.jpg"_qs)));
        const Result r = run({u"-m"_qs, u"--from-metadata"_qs, u"photo.jpg"_qs}, tz);
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(hasTimes(path(u"photo.jpg"_qs), BaseAtime, at(seconds, 50000000)));
    }

    // Only regular files are read: a FIFO named like a photo is passed over
    // (opening it would block the run), and so is a link.
    void contentsReadOnlyRegularFiles()
    {
        QVERIFY(make({u"tree/"_qs, u"tree/a.txt"_qs}));
        QCOMPARE(::mkfifo(enc(path(u"tree/x.jpg"_qs)).constData(), 0644), 0);
        QCOMPARE(::symlink("a.txt", enc(path(u"tree/link.jpg"_qs)).constData()), 0);
        QVERIFY(setBase(path(u"tree"_qs)));
        const Result r = run({u"--from-metadata"_qs, u"--folders"_qs, u"newest"_qs, u"tree"_qs});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("tree/x.jpg: left as it is: not a regular file"), r.err.constData());
        QVERIFY2(r.err.contains("tree/link.jpg: left as it is: not a regular file"), r.err.constData());
        QVERIFY2(r.err.contains("tree/a.txt: left as it is: "), r.err.constData());
        // Nothing had a date: the folder keeps its own.
        QVERIFY(hasTimes(path(u"tree"_qs), BaseAtime, BaseMtime));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad offset") << QStringList {u"--shift"_qs, u"soon"_qs, u"tree"_qs} << u"invalid --shift: soon"_qs;
        QTest::newRow("bad zone") << QStringList {u"--from-name"_qs, u"--zone"_qs, u"Mars/Olympus"_qs, u"tree"_qs} << u"invalid --zone: Mars/Olympus"_qs;
        QTest::newRow("bad folders") << QStringList {u"--from-name"_qs, u"--folders"_qs, u"middle"_qs, u"tree"_qs} << u"invalid --folders: middle"_qs;
        QTest::newRow("zone without a way") << QStringList {u"--zone"_qs, u"UTC"_qs, u"tree"_qs} << u"--zone and --folders need"_qs;
        QTest::newRow("two ways") << QStringList {u"--from-name"_qs, u"--shift"_qs, u"+1d"_qs, u"tree"_qs} << u"choose one of"_qs;
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QVERIFY(make({u"tree/"_qs, u"tree/IMG_20190701_120000.jpg"_qs}));
        const Result r = run(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QVERIFY(hasTimes(path(u"tree/IMG_20190701_120000.jpg"_qs), BaseAtime, BaseMtime));
    }
};

QTEST_GUILESS_MAIN(TstCliDates)
#include "tst_cli_dates.moc"
