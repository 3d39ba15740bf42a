// The run journal's reader on arbitrary records. The input is a row of
// records (a type, a length, the fields), each framed with a correct
// checksum so the fields themselves get explored; one record may be given a
// wrong checksum and the file may end in a torn record. Reading must not
// change the file, must give the same summary twice, and must call the run
// interrupted exactly when no complete end or restore record comes before
// the first bad one.

#include "fuzz/FuzzSupport.h"

#include "touch/RunJournal.h"
#include "touch/RunRestore.h"
#include "touch/TouchOutcome.h"

#include <QFile>

using FuzzSupport::Input;

namespace {

// Record types of the format, as written by the journal.
constexpr uint8_t EndRecord = 8;
constexpr uint8_t RestoredRecord = 10;

quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data) {
        c ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray framed(uint8_t type, const QByteArray &fields)
{
    QByteArray body;
    const quint32 length = quint32(fields.size());
    body.append(reinterpret_cast<const char *>(&length), 4);
    body.append(char(type));
    body.append(fields);
    const quint32 crc = crc32(body);
    return QByteArray(reinterpret_cast<const char *>(&crc), 4) + body;
}

QString journalPath() { return FuzzSupport::PrivateFolder() + QStringLiteral("/run.journal"); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool sameSummary(const RunJournal::Summary &a, const RunJournal::Summary &b)
{
    if (a.failures.size() != b.failures.size())
        return false;
    for (qsizetype i = 0; i < a.failures.size(); ++i) {
        if (a.failures[i].row != b.failures[i].row || a.failures[i].inside != b.failures[i].inside
            || a.failures[i].error != b.failures[i].error)
            return false;
    }
    return a.state == b.state && a.when == b.when && a.options == b.options && a.rows == b.rows && a.items == b.items
        && a.openFolders == b.openFolders && a.failureCount == b.failureCount && a.restoredWhen == b.restoredWhen
        && a.restore.restored == b.restore.restored && a.restore.changed == b.restore.changed
        && a.restore.gone == b.restore.gone && a.restore.failed == b.restore.failed
        && a.restore.modes == b.restore.modes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const uint8_t mode = in.Byte();
    const int spoiled = (mode & 2) ? in.Byte() : -1; // the record given a wrong checksum
    QByteArray file("SWJRNL1\n");
    bool ended = false;
    bool restored = false;
    bool good = true;
    int records = 0;
    while (!in.Empty()) {
        const uint8_t type = in.Byte() % 20; // every record type, and 0 that is none
        const QByteArray fields = in.Bytes(in.U16() % 1024);
        QByteArray record = framed(type, fields);
        if (records == spoiled) {
            record[0] = char(record[0] ^ 0x5A);
            good = false;
        }
        if (good && type == EndRecord)
            ended = true;
        if (good && type == RestoredRecord)
            restored = true;
        file += record;
        ++records;
    }
    if (mode & 1) {
        // Killed while writing one more record: a part of it.
        const QByteArray torn = framed(EndRecord, QByteArray(9, '\1'));
        file += torn.left(1 + (mode >> 2) % (torn.size() - 1));
    }
    {
        QFile f(journalPath());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(file) == file.size());
    }

    const QByteArray path = QFile::encodeName(journalPath());
    const RunJournal::Summary first = RunRestore::Read(path);
    const RunJournal::Summary second = RunRestore::Read(path);
    FUZZ_CHECK(readFile(journalPath()) == file);
    FUZZ_CHECK(sameSummary(first, second));
    FUZZ_CHECK(first.state != RunJournal::State::Unreadable && first.state != RunJournal::State::Running);
    // A restored run reads Restored also without an end of its own.
    FUZZ_CHECK((ended || restored) == (first.state != RunJournal::State::Interrupted));
    FUZZ_CHECK(first.items >= 0 && first.items <= records);
    FUZZ_CHECK(first.openFolders >= 0 && first.openFolders <= records);
    FUZZ_CHECK(first.failures.size() <= TouchOutcome::KeptFailures);
    FUZZ_CHECK(first.failureCount >= first.failures.size());
    // Items left as they were are among the failures.
    FUZZ_CHECK(first.unchanged >= 0 && first.unchanged <= first.failureCount);
    return 0;
}
