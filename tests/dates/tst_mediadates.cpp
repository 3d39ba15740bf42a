// The dates of video, audio, PDF and office files, read from the real sample
// files that tests/dates/data/make-media-samples.sh makes with the formats'
// own tools: the exact instant each gives, its source, and the files that
// give no date or are damaged.

#include "dates/ContentDates.h"
#include "dates/ContentReaders.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using Dates::Answer;
using Dates::Kind;

Q_DECLARE_METATYPE(Answer::Kind)
Q_DECLARE_METATYPE(Dates::Kind)

namespace {

// Three hours west of UTC all year: a date without a zone lands three hours
// later in UTC, which no offset written in a file gives by chance.
const QTimeZone Given(-3 * 3600);

QByteArray Sample(const QString &name)
{
    QFile file(QStringLiteral(STAMPWRIGHT_MEDIA_SAMPLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample %s missing: %s", qPrintable(name), qPrintable(file.errorString()));
    return file.readAll();
}

const unsigned char *Bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

QStringList *g_messages = nullptr;

void Record(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages->append(message);
}

// Everything written to the process's stderr while `run` runs, and every Qt
// message (which QtTest would print on stdout, the reader process on stderr).
template <typename F>
QByteArray Stderr(F run)
{
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler testlib = qInstallMessageHandler(Record);
    QTemporaryFile capture;
    if (!capture.open())
        qFatal("no temporary file");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    qInstallMessageHandler(testlib);
    g_messages = nullptr;
    capture.seek(0);
    return capture.readAll() + messages.join(u'\n').toUtf8();
}

constexpr qint64 July1st10Utc = 1561975200; // 2019-07-01 10:00:00 UTC

} // namespace

class TestMediaDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void samples_data();
    void samples();
    void zoneGivenCountsOnlyWithoutOffset();
    void nothingReachesStderr();
    void truncatedFilesNeverCrash_data();
    void truncatedFilesNeverCrash();
};

void TestMediaDates::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Answer::Kind>("answer");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<long>("nanoseconds");
    // The source for a date; the start of the reason otherwise.
    QTest::addColumn<QString>("text");

    const auto date = [](const char *file, Kind kind, qint64 seconds, long ns, const char *source) {
        QTest::newRow(file) << QString::fromLatin1(file) << kind << Answer::Kind::Date << seconds << ns
                            << QString::fromLatin1(source);
    };
    const auto none = [](const char *file, Kind kind, const char *reason = "no date in the file") {
        QTest::newRow(file) << QString::fromLatin1(file) << kind << Answer::Kind::NoDate << qint64(0) << 0L
                            << QString::fromLatin1(reason);
    };
    const auto damaged = [](const char *file, Kind kind) {
        QTest::newRow(file) << QString::fromLatin1(file) << kind << Answer::Kind::Failed << qint64(0) << 0L
                            << QStringLiteral("the file is damaged: ");
    };
    const qint64 local12 = July1st10Utc + 5 * 3600; // 12:00 three hours west
    const qint64 local1230 = July1st10Utc + 5 * 3600 + 30 * 60;

    // QuickTime family: Apple's key before the movie header (which says 09:00).
    date("quicktime-key.mov", Kind::Media, July1st10Utc, 0, "QuickTime creation date +02:00");
    date("quicktime-key-no-offset.mov", Kind::Media, local12, 0, "QuickTime creation date");
    date("movie-header.mp4", Kind::Media, July1st10Utc, 0, "movie header");
    date("movie-header.3gp", Kind::Media, July1st10Utc, 0, "movie header");
    date("movie-header.m4a", Kind::Media, July1st10Utc, 0, "movie header");
    date("movie-header-1950.mp4", Kind::Media, -631151999, 0, "movie header");
    none("movie-header-zero.mp4", Kind::Media);
    damaged("movie-header-cut.mp4", Kind::Media);
    // Matroska: UTC to the nanosecond, signed around 2001.
    date("matroska.mkv", Kind::Media, July1st10Utc, 123456000, "Matroska DateUTC");
    date("matroska-1969.webm", Kind::Media, -14182940, 250000000, "Matroska DateUTC");
    none("matroska-zero.mkv", Kind::Media);
    none("matroska-no-date.mkv", Kind::Media);
    damaged("matroska-cut.mkv", Kind::Media);
    // Audio tags: the zone given.
    date("id3v24.mp3", Kind::Media, local1230 + 15, 0, "ID3 TDRC");
    date("id3v23.mp3", Kind::Media, local1230, 0, "ID3 TYER+TDAT");
    none("id3v23-year.mp3", Kind::Media);
    date("vorbis.flac", Kind::Media, local1230 + 15, 0, "Vorbis DATE");
    date("vorbis-day.ogg", Kind::Media, July1st10Utc - 7 * 3600, 0, "Vorbis DATE");
    date("vorbis-1969.opus", Kind::Media, -14172140, 0, "Vorbis DATE");
    none("vorbis-year.flac", Kind::Media);
    none("no-tags.flac", Kind::Media);
    damaged("vorbis-cut.flac", Kind::Media);
    date("id3-chunk.wav", Kind::Media, local1230 + 15, 0, "ID3 TDRC");
    // PDF.
    date("pdf-offset.pdf", Kind::Pdf, July1st10Utc, 0, "PDF CreationDate +02:00");
    date("pdf-utf16.pdf", Kind::Pdf, July1st10Utc, 0, "PDF CreationDate +02:00");
    date("pdf-no-zone.pdf", Kind::Pdf, local12, 0, "PDF CreationDate");
    date("pdf-utc.pdf", Kind::Pdf, July1st10Utc, 0, "PDF CreationDate +00:00");
    date("pdf-minutes-west.pdf", Kind::Pdf, July1st10Utc + 7 * 3600 + 30 * 60, 0, "PDF CreationDate -05:30");
    date("pdf-1950.pdf", Kind::Pdf, -631151999, 0, "PDF CreationDate +00:00");
    none("pdf-zero.pdf", Kind::Pdf);
    none("pdf-no-date.pdf", Kind::Pdf);
    none("pdf-no-info.pdf", Kind::Pdf);
    damaged("pdf-damaged.pdf", Kind::Pdf);
    // Office documents.
    date("ooxml-utc.docx", Kind::Office, July1st10Utc, 0, "OOXML created +00:00");
    date("ooxml-offset.xlsx", Kind::Office, July1st10Utc, 0, "OOXML created +02:00");
    date("ooxml-elsewhere.pptx", Kind::Office, July1st10Utc, 0, "OOXML created +00:00");
    none("ooxml-empty.docx", Kind::Office);
    damaged("ooxml-bomb.docx", Kind::Office);
    damaged("ooxml-cut.docx", Kind::Office);
    date("odf-nanoseconds.odt", Kind::Office, local12, 123456789, "ODF creation-date");
    date("odf-1950.ods", Kind::Office, -631152000 + 3 * 3600, 0, "ODF creation-date");
    none("odf-no-date.odp", Kind::Office);
    none("plain.zip", Kind::Office, "a zip archive, not an office document");
}

void TestMediaDates::samples()
{
    QFETCH(QString, file);
    QFETCH(Kind, kind);
    QFETCH(Answer::Kind, answer);
    QFETCH(qint64, seconds);
    QFETCH(long, nanoseconds);
    QFETCH(QString, text);

    const QByteArray bytes = Sample(file);
    QCOMPARE(Dates::KindOf(Bytes(bytes), std::size_t(bytes.size())), kind);
    const Answer a = Dates::ReadContents(Bytes(bytes), std::size_t(bytes.size()), Given);
    QVERIFY2(a.kind == answer, qPrintable(QStringLiteral("got %1 (%2)").arg(int(a.kind)).arg(a.reason)));
    switch (answer) {
    case Answer::Kind::Date:
        QCOMPARE(qint64(a.when.tv_sec), seconds);
        QCOMPARE(a.when.tv_nsec, nanoseconds);
        QCOMPARE(a.source, text);
        break;
    case Answer::Kind::NoDate:
        QCOMPARE(a.reason, text);
        break;
    case Answer::Kind::Failed:
        QVERIFY2(a.reason.startsWith(text) && a.reason.size() > text.size(), qPrintable(a.reason));
        QCOMPARE(a.error, EIO);
        break;
    }
}

// A date written with its offset names one instant in every zone; a date
// without one moves with the zone it is read in.
void TestMediaDates::zoneGivenCountsOnlyWithoutOffset()
{
    const QTimeZone east(9 * 3600);
    for (const char *withOffset : {"quicktime-key.mov", "pdf-offset.pdf", "ooxml-offset.xlsx"}) {
        const QByteArray b = Sample(QString::fromLatin1(withOffset));
        const Answer west = Dates::ReadContents(Bytes(b), std::size_t(b.size()), Given);
        const Answer eastern = Dates::ReadContents(Bytes(b), std::size_t(b.size()), east);
        QCOMPARE(eastern.kind, Answer::Kind::Date);
        QCOMPARE(eastern.when.tv_sec, west.when.tv_sec);
    }
    for (const char *local : {"quicktime-key-no-offset.mov", "id3v24.mp3", "vorbis.flac", "pdf-no-zone.pdf",
                              "odf-nanoseconds.odt"}) {
        const QByteArray b = Sample(QString::fromLatin1(local));
        const Answer west = Dates::ReadContents(Bytes(b), std::size_t(b.size()), Given);
        const Answer eastern = Dates::ReadContents(Bytes(b), std::size_t(b.size()), east);
        QCOMPARE(eastern.kind, Answer::Kind::Date);
        QCOMPARE(qint64(west.when.tv_sec - eastern.when.tv_sec), qint64(12 * 3600));
        QCOMPARE(eastern.when.tv_nsec, west.when.tv_nsec);
    }
}

// The libraries keep their complaints about damaged files to themselves.
void TestMediaDates::nothingReachesStderr()
{
    const QStringList files{"movie-header-cut.mp4", "matroska-cut.mkv", "vorbis-cut.flac", "pdf-damaged.pdf",
                            "ooxml-cut.docx", "ooxml-bomb.docx", "quicktime-key.mov", "id3v23.mp3"};
    int answered = 0;
    const QByteArray written = Stderr([&] {
        for (const QString &file : files) {
            const QByteArray b = Sample(file);
            Dates::ReadContents(Bytes(b), std::size_t(b.size()), Given);
            ++answered;
        }
    });
    QCOMPARE(answered, files.size());
    QCOMPARE(written, QByteArray());
}

// Every sample cut at many lengths: an answer, never a crash, and a date only
// where the cut left one (a movie cut before Apple's key still holds its
// movie header: that date, from there).
void TestMediaDates::truncatedFilesNeverCrash_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"quicktime-key.mov", "movie-header.mp4", "matroska.mkv", "id3v24.mp3", "vorbis.flac",
                             "vorbis-day.ogg", "vorbis-1969.opus", "pdf-offset.pdf", "ooxml-utc.docx",
                             "odf-nanoseconds.odt"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void TestMediaDates::truncatedFilesNeverCrash()
{
    QFETCH(QString, file);
    const QByteArray whole = Sample(file);
    const Answer full = Dates::ReadContents(Bytes(whole), std::size_t(whole.size()), Given);
    QCOMPARE(full.kind, Answer::Kind::Date);
    for (qsizetype n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so a read past them is caught by ASan.
        const QByteArray cut(whole.constData(), n);
        const Answer a = Dates::ReadContents(Bytes(cut), std::size_t(cut.size()), Given);
        if (a.kind == Answer::Kind::Date && a.source == full.source) {
            QCOMPARE(a.when.tv_sec, full.when.tv_sec);
            QCOMPARE(a.when.tv_nsec, full.when.tv_nsec);
        } else if (a.kind == Answer::Kind::Date) {
            QCOMPARE(a.source, QStringLiteral("movie header"));
        } else {
            QVERIFY(!a.reason.isEmpty());
        }
    }
}

QTEST_GUILESS_MAIN(TestMediaDates)
#include "tst_mediadates.moc"
