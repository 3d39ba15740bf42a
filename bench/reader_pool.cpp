// Reads the dates of small files through the reader pool and, for reference,
// in this process (open, map, Dates::ReadContents), on the same files; prints
// files per second of each and the pool's share of the in-process rate. The
// pool runs with its default number of processes, keeping Capacity() tickets
// in flight, and with one process asked one file at a time.
//
//   bench_reader_pool [files] [rounds]      defaults: 5000 files, 3 rounds

#include "dates/ContentDates.h"
#include "dates/ReaderPool.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file's name within the temporary folder and its stat, taken when it was written, which the
// pool is given along with the name.
struct Item {
    QByteArray name;
    struct stat st;
};

// The file is opened relative to the folder's descriptor without following a symlink, mapped
// whole, read, and unmapped. The result is false if the open, the fstat or the mapping fails, or
// if the answer is a failure.
bool inProcess(int dirfd, const Item &item, const QTimeZone &zone)
{
    UniqueFd fd(::openat(dirfd, item.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0)
        return false;
    void *map = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (map == MAP_FAILED)
        return false;
    const Dates::Answer a = Dates::ReadContents(static_cast<const unsigned char *>(map), std::size_t(st.st_size), zone);
    ::munmap(map, std::size_t(st.st_size));
    return a.kind != Dates::Answer::Kind::Failed;
}

// Files per second; every answer must be other than a failure.
template<typename Work>
double rate(std::size_t files, Work work)
{
    QElapsedTimer timer;
    timer.start();
    const std::size_t good = work();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (good != files)
        std::fprintf(stderr, "bench_reader_pool: %zu of %zu files failed\n", files - good, files);
    return double(files) / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    // The folder is opened once, so every read in all three methods goes through openat with the
    // short name.
    UniqueFd dirfd(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A real photo's Exif: DateTimeOriginal with its offset and fraction.
    QFile sample(QStringLiteral(STAMPWRIGHT_SAMPLE_PHOTO));
    if (!sample.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_reader_pool: no sample photo %s\n", STAMPWRIGHT_SAMPLE_PHOTO);
        return 1;
    }
    const QByteArray content = sample.readAll();
    std::vector<Item> items;
    // Each file is a byte-for-byte copy of the sample, named photo-0.jpg, photo-1.jpg and so on.
    // Its stat is taken without following symlinks.
    for (int i = 0; i < count; ++i) {
        Item item{QByteArray("photo-") + QByteArray::number(i) + ".jpg", {}};
        QFile f(dir.filePath(QString::fromLatin1(item.name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return 1;
        f.close();
        ::fstatat(dirfd.get(), item.name.constData(), &item.st, AT_SYMLINK_NOFOLLOW);
        items.push_back(item);
    }
    const QTimeZone zone("Europe/Berlin");
    std::printf("reader: %s\n", QFile::encodeName(Dates::ReaderProgram()).constData());

    // Each method keeps its best rate over the rounds.
    double local = 0, pooled = 0, single = 0;
    int processes = 0, window = 0;
    for (int round = 0; round < rounds; ++round) {
        local = std::max(local, rate(items.size(), [&] {
            std::size_t good = 0;
            for (const Item &item : items)
                good += inProcess(dirfd.get(), item, zone);
            return good;
        }));
        pooled = std::max(pooled, rate(items.size(), [&] {
            // The pool is made inside the timed work, so starting its processes counts against its
            // rate.
            Dates::ReaderPool pool;
            pool.SetZone(zone);
            // These record the pool's figures for the report line.
            processes = pool.Processes();
            window = pool.Capacity();
            std::size_t good = 0;
            std::deque<Dates::ReaderPool::Ticket> window;
            for (const Item &item : items) {
                // At most Capacity() tickets are outstanding. When that many are waiting, the
                // oldest answer is taken before the next file is asked, so answers are taken in
                // the order asked.
                if (int(window.size()) == pool.Capacity()) {
                    good += pool.Take(window.front()).kind != Dates::Answer::Kind::Failed;
                    window.pop_front();
                }
                window.push_back(pool.Ask(dirfd.get(), item.name.constData(), item.st));
            }
            // The tickets still waiting when the files run out are taken here.
            for (const auto &t : window)
                good += pool.Take(t).kind != Dates::Answer::Kind::Failed;
            return good;
        }));
        single = std::max(single, rate(items.size(), [&] {
            // One process, and Read asks and waits for each file in turn, so no two reads overlap.
            Dates::ReaderPool pool(1);
            pool.SetZone(zone);
            std::size_t good = 0;
            for (const Item &item : items)
                good += pool.Read(dirfd.get(), item.name.constData(), item.st).kind != Dates::Answer::Kind::Failed;
            return good;
        }));
    }
    std::printf("%d files, best of %d rounds\n", count, rounds);
    std::printf("in process:                        %10.0f files/s\n", local);
    // The share is the pool's rate divided by the in-process rate: 0.50 means half as many files
    // per second.
    std::printf("pool, %d processes, window %d:     %10.0f files/s  (%.2f of in process)\n", processes, window, pooled,
                pooled / local);
    std::printf("pool, 1 process, one at a time:    %10.0f files/s  (%.2f of in process)\n", single, single / local);
    return 0;
}
