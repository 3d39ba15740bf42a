#pragma once

#include "platform/UniqueFd.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Names about to be looked at on a slow volume, looked up a little ahead,
// one thread per folder, many folders at once.
//
// On many FUSE volumes the kernel looks up one new name of a folder at a
// time, however many threads ask: looks made many at once in one folder
// wait in line there, one round trip after another. A name looked up once
// is known afterwards (or only checked again, which goes many at once), so
// names looked up ahead, folder by folder in parallel, are quick to look at
// by the time their turn comes.
//
// A name is looked up and nothing more: opened O_PATH (no final link
// followed, nothing read, a FIFO never blocks, no time of it changes) and
// closed at once. Whatever fails is passed over: the caller's own look
// finds it out in its turn.
class NameWarmer
{
public:
    // Folders looked up at once, at the most.
    static constexpr std::size_t MostAtOnce = 32;

    // Ends the looking up of a folder's names when it goes (or end() is
    // called): the folder's walk is over, or it was never walked.
    class Ticket
    {
    public:
        Ticket() = default;
        explicit Ticket(std::shared_ptr<std::atomic<bool>> done) : m_done(std::move(done)) {}
        Ticket(Ticket &&other) noexcept = default;
        Ticket &operator=(Ticket &&other) noexcept
        {
            if (this != &other) {
                end();
                m_done = std::move(other.m_done);
            }
            return *this;
        }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        ~Ticket() { end(); }
        void end()
        {
            if (m_done)
                m_done->store(true);
            m_done.reset();
        }

    private:
        std::shared_ptr<std::atomic<bool>> m_done;
    };

    NameWarmer() = default;
    ~NameWarmer();
    NameWarmer(const NameWarmer &) = delete;
    NameWarmer &operator=(const NameWarmer &) = delete;

    // Looks up `names` in the folder open as `dirfd` (duplicated: the caller
    // may close its own), in their order, until `done` is set (when given).
    void Add(int dirfd, std::vector<std::string> names, std::shared_ptr<std::atomic<bool>> done = {});
    // The same in the folder `path`, opened (O_PATH) when its turn comes.
    void Add(std::string path, std::vector<std::string> names, std::shared_ptr<std::atomic<bool>> done = {});
    // Stops every lookup not yet begun and waits for those under way.
    void Stop();

    // What a folder's getdents64 records name, "." and ".." left out.
    static std::vector<std::string> Names(const char *records, std::size_t size);

private:
    struct Folder {
        UniqueFd fd;
        std::string path; // opened by the thread, when there is no fd
        std::vector<std::string> names;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void add(Folder folder);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<Folder> m_folders;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    bool m_quit = false;
    std::atomic<bool> m_stop {false};
};
