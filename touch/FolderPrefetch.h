#pragma once

#include "platform/UniqueFd.h"
#include "touch/NameWarmer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

// Folders a walk over a slow volume is about to enter, opened and listed a
// little ahead on threads of their own: on a network share each step of
// entering a folder (opening it, reading its entries) is a round trip, and
// one folder after another they add up to more than the folders' files take.
//
// Nothing here changes anything: a folder is opened for reading (no final
// link followed, O_NOATIME where allowed) and its entries read, that is all.
// Whatever cannot be done so (a folder that may not be read, one its owner
// must first open up for itself, a read that fails) is left to the walk,
// which does it in its turn as it always did.
// The walk still looks at the folder by name right before it enters it and
// takes what was opened ahead only if it is that very folder.
//
// Once a folder is listed, its entries' names are looked up ahead
// (NameWarmer), last first as the walk takes them: on many FUSE volumes the
// walk's own first looks in a folder, many at once, would wait in line.
class FolderPrefetch
{
public:
    // At most this many folders asked for and not yet taken or dropped.
    static constexpr std::size_t MostAhead = 32;
    // Entries read ahead per folder at the most; the walk reads the rest.
    static constexpr std::size_t MostListed = 256 * 1024;

    struct Opened {
        UniqueFd fd;
        struct stat st {};         // as it was before its entries were read
        std::vector<char> entries; // getdents64 records, as read
        bool complete = false;     // the end of the folder was reached
        // Its names are looked up ahead until this goes: kept by the walk
        // while it is in the folder.
        NameWarmer::Ticket warming;
    };

    FolderPrefetch() = default;
    ~FolderPrefetch();
    FolderPrefetch(const FolderPrefetch &) = delete;
    FolderPrefetch &operator=(const FolderPrefetch &) = delete;

    // Asks for child `index`, named `name`, of the folder numbered `serial`,
    // which is open as `dirfd` (the descriptor is duplicated: the caller may
    // close its own).
    void Ask(int dirfd, unsigned long serial, std::size_t index, const char *name);
    // How many are asked for and not yet taken or dropped.
    std::size_t Outstanding() const;
    // The child opened and listed, waiting for it while it is under way;
    // empty when it was not asked for or could not be opened ahead.
    std::optional<Opened> Take(unsigned long serial, std::size_t index);
    // Lets go of everything asked for children of the folder `serial`.
    void Drop(unsigned long serial);

private:
    struct Task {
        std::shared_ptr<UniqueFd> dir;
        std::string name;
        bool running = false;
        bool done = false;
        std::optional<Opened> result;
    };
    using Key = std::pair<unsigned long, std::size_t>;

    static std::optional<Opened> open(int dirfd, const char *name);
    void loop();
    void warm(Opened &opened);

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::map<Key, std::shared_ptr<Task>> m_tasks;
    std::deque<Key> m_queue;
    std::vector<std::thread> m_threads;
    std::shared_ptr<UniqueFd> m_dir; // a duplicate of the folder asked about last
    unsigned long m_dirSerial = 0;
    bool m_quit = false;
    NameWarmer m_warmer;
};
