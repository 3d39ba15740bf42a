/*
 * Reads and writes the journal's records. Each record is a CRC-32 (4 bytes), the length of its
 * fields (4), a type byte and then the fields, and the CRC covers the length, the type and the
 * fields. A writer builds a record in a string that already holds room for the header, appends
 * fields with the Put helpers and then calls Frame. A reader opens a RecordReader, which checks
 * the magic, then calls Next repeatedly and decodes each record's Fields, which mark themselves
 * bad on overrun. SettledAtEnd looks only at the file's last bytes.
 */
#include "touch/JournalFormat.h"

#include "touch/Crc32.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JournalFormat {

quint32 Crc32(const char *data, size_t size) { return ::Crc32::Update(0, data, size); }

// A run counts as settled when the file ends with a whole, intact record of a settling kind. Each
// kind is tried at its own length; an end record, for example, needs the last HeaderSize + 9
// bytes.
bool SettledAtEnd(const QByteArray &path)
{
    const UniqueFd file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0)
        return false;
    const int fd = file.get();
    // The records that settle a run, by the length of their fields: the end
    // (stopped, failures), the recovery (modes), the restore (when, and six
    // counts; five in journals of earlier versions).
    const struct {
        unsigned char type;
        quint32 length;
    } settling[] = {{EndRec, 1 + 8}, {RecoveredRec, 8}, {RestoredRec, 7 * 8}, {RestoredRec, 6 * 8}};
    char tail[HeaderSize + 7 * 8];
    for (const auto &s : settling) {
        const size_t size = HeaderSize + s.length;
        if (st.st_size < off_t(size))
            continue;
        ssize_t got;
        do
            got = ::pread(fd, tail, size, st.st_size - off_t(size));
        while (got < 0 && errno == EINTR);
        // A failed or short read ends the check as unsettled instead of going on to the next kind.
        if (got != ssize_t(size))
            return false;
        quint32 crc, length;
        std::memcpy(&crc, tail, 4);
        std::memcpy(&length, tail + 4, 4);
        if (length == s.length && static_cast<unsigned char>(tail[8]) == s.type && Crc32(tail + 4, 5 + length) == crc)
            return true;
    }
    return false;
}

void Frame(std::string &record, unsigned char type)
{
    // `record` must already begin with HeaderSize bytes of header before its fields, since the
    // length counts only the fields.
    const quint32 length = quint32(record.size() - HeaderSize);
    std::memcpy(record.data() + 4, &length, 4);
    record[8] = char(type);
    const quint32 crc = Crc32(record.data() + 4, record.size() - 4);
    std::memcpy(record.data(), &crc, 4);
}

void PutBytes(std::string &out, const char *data, size_t size)
{
    Put<quint32>(out, quint32(size));
    out.append(data, size);
}

void PutTimes(std::string &out, const struct timespec t[2])
{
    for (int i = 0; i < 2; ++i) {
        Put<qint64>(out, t[i].tv_sec);
        Put<qint64>(out, t[i].tv_nsec);
    }
}

void PutCreation(std::string &out, const CreationDate::Change &creation)
{
    Put<quint8>(out, quint8(creation.attribute));
    Put<quint64>(out, creation.oldTicks);
    Put<quint64>(out, creation.newTicks);
}

std::string Fields::Bytes()
{
    const quint32 n = Get<quint32>();
    // The length is checked against what is left before copying, so a damaged length cannot read
    // past `end`. Once set, `bad` stays set.
    if (bad || size_t(end - p) < n) {
        bad = true;
        return {};
    }
    std::string s(p, n);
    p += n;
    return s;
}

void Fields::Times(struct timespec t[2])
{
    for (int i = 0; i < 2; ++i) {
        t[i].tv_sec = Get<qint64>();
        t[i].tv_nsec = Get<qint64>();
    }
}

void Fields::Creation(CreationDate::Change &c)
{
    c.attribute = CreationDate::Attribute(Get<quint8>());
    c.oldTicks = Get<quint64>();
    c.newTicks = Get<quint64>();
}

RecordReader::RecordReader(const QByteArray &path)
    : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC))
    , m_buffer(256 * 1024)
{
    m_ok = m_fd && fill(sizeof Magic) && std::memcmp(m_buffer.data(), Magic, sizeof Magic) == 0;
    m_pos = sizeof Magic;
    // `m_good` is the file offset just past the last record read whole and intact, starting right
    // after the magic.
    m_good = sizeof Magic;
}

void RecordReader::Seek(off_t offset)
{
    m_ok = m_ok && ::lseek(m_fd.get(), offset, SEEK_SET) == offset;
    m_pos = m_end = 0;
    m_good = offset;
}

bool RecordReader::Next(unsigned char &type, Fields &fields)
{
    if (!m_ok || !fill(HeaderSize))
        return false;
    const char *header = m_buffer.data() + m_pos;
    quint32 crc, length;
    std::memcpy(&crc, header, 4);
    std::memcpy(&length, header + 4, 4);
    // A length above MaxRecord is taken as damage, so a garbled header cannot make the buffer grow
    // without limit.
    if (length > MaxRecord || !fill(HeaderSize + length))
        return false;
    // This pointer is taken again because fill may have moved or reallocated the buffer.
    const char *record = m_buffer.data() + m_pos;
    // The checksum covers the length, the type and the fields.
    if (Crc32(record + 4, 5 + length) != crc)
        return false;
    type = static_cast<unsigned char>(record[8]);
    fields = Fields {record + HeaderSize, record + HeaderSize + length};
    m_pos += HeaderSize + length;
    m_good += off_t(HeaderSize + length);
    return true;
}

bool RecordReader::fill(size_t n)
{
    if (m_end - m_pos >= n)
        return true;
    // Unread bytes move to the buffer's start so the read appends after them. The buffer grows
    // only for a record larger than it.
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
    m_end -= m_pos;
    m_pos = 0;
    if (m_buffer.size() < n)
        m_buffer.resize(n);
    while (m_end < n) {
        const ssize_t got = ::read(m_fd.get(), m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (got < 0 && errno == EINTR)
            continue;
        // Reaching the end of the file before `n` bytes, as with a cut-off last record, fails the
        // same way a read error does.
        if (got <= 0)
            return false;
        m_end += size_t(got);
    }
    return true;
}

} // namespace JournalFormat
