#pragma once

#include "platform/CreationDate.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

// The run journal's file format: a magic line, then a row of records, each
// with a header (CRC-32 of what follows it, the length of its fields, its
// type) and its fields in the machine's byte order. A torn last record fails
// its checksum and is ignored with everything after it.
namespace JournalFormat {

constexpr char Magic[8] = {'S', 'W', 'J', 'R', 'N', 'L', '1', '\n'};
constexpr size_t HeaderSize = 9; // crc32, length, type
// The largest a record's fields may be: the writer refuses a longer record,
// the reader takes one of this size and no more.
constexpr quint32 MaxRecord = 64 * 1024 * 1024;

enum Type : unsigned char {
    // When, the options word, and the rows listed in the record itself
    // (journals of earlier versions; now none: they follow as ListedRec).
    StartRec = 1,
    RowRec,
    EnterRec,
    WidenRec,
    FolderTimesRec,
    LeaveRec,
    ItemRec,
    EndRec,
    FailureRec,
    RestoredRec,
    // As FolderTimesRec and ItemRec, with the creation date the volume's
    // attribute had and gets; older journals have none of these.
    FolderCreationRec,
    ItemCreationRec,
    // As ItemRec and ItemCreationRec, for a file that had more than one name
    // (hard links): a restore looks for its other records first.
    LinkedItemRec,
    LinkedItemCreationRec,
    // Rows of the run's list, as many as fit in one record.
    ListedRec,
    // The modes of the folders an interrupted run left opened were put back.
    RecoveredRec,
    // The times the volume kept of an item or a folder whose record comes
    // before (at the offset it names), where they differ from those asked
    // for: what the run gave it. Written after the change; older journals
    // have none of these.
    KeptRec = 17,
    // The volume behind a device number the run met, written before the
    // first record of an item on it: the number, whether the volume's inode
    // numbers outlive a mount (bit 0), its identity and its mount point.
    // Older journals have none: their items are known by device and inode.
    VolumeRec = 18,
    // A restore is about to give a folder of the user's u+x for itself
    // (where to find it, and the mode to put back), or has put it back.
    RestoreWidenRec = 19,
};

// CRC-32 of zlib and PNG.
quint32 Crc32(const char *data, size_t size);

// Whether the journal at `path` ends with a whole record that settles its
// run: the end of the run, a restore, or the recovery of the folder modes a
// run left opened. Only the last bytes are read; false says nothing either
// way (the journal must then be read through).
bool SettledAtEnd(const QByteArray &path);

// Fills in the header (checksum, length, type) in front of the fields of a
// record gathered after HeaderSize bytes of `record`.
void Frame(std::string &record, unsigned char type);
// A new record's buffer: room for the header, no fields yet.
inline void Begin(std::string &record) { record.assign(HeaderSize, '\0'); }

template<typename T>
void Put(std::string &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}
void PutBytes(std::string &out, const char *data, size_t size);
void PutTimes(std::string &out, const struct timespec t[2]);
void PutCreation(std::string &out, const CreationDate::Change &creation);
inline qint64 Nanoseconds(const struct timespec &t) { return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// Reads the fields of one record; a field past its end marks it bad.
struct Fields {
    const char *p = nullptr;
    const char *end = nullptr;
    bool bad = false;

    template<typename T>
    T Get()
    {
        T value {};
        if (size_t(end - p) < sizeof value) {
            bad = true;
            return value;
        }
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
        return value;
    }
    std::string Bytes();
    void Times(struct timespec t[2]);
    void Creation(CreationDate::Change &c);
};

// Reads a journal's complete records one by one, through a buffer that
// grows only to the largest record: memory does not grow with the run.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray &path);
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    bool Ok() const { return m_ok; }
    // The end of the last complete record.
    off_t Good() const { return m_good; }
    // Reads on from `offset`, the start of a record found before.
    void Seek(off_t offset);
    // The next record; its fields stay valid until the next call.
    bool Next(unsigned char &type, Fields &fields);

private:
    // At least `n` bytes from m_pos in the buffer; false at the end of the file.
    bool fill(size_t n);

    UniqueFd m_fd;
    bool m_ok = false;
    off_t m_good = 0;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
};

} // namespace JournalFormat
