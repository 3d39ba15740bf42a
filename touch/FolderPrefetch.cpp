#include "touch/FolderPrefetch.h"

#include "touch/FolderChain.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

FolderPrefetch::~FolderPrefetch()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_queue.clear();
    }
    m_work.notify_all();
    for (std::thread &t : m_threads)
        t.join();
    m_warmer.Stop();
}

void FolderPrefetch::Ask(int dirfd, unsigned long serial, std::size_t index, const char *name)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const Key key {serial, index};
    if (m_tasks.count(key) || m_tasks.size() >= MostAhead)
        return;
    if (!m_dir || m_dirSerial != serial) {
        UniqueFd own(::fcntl(dirfd, F_DUPFD_CLOEXEC, 0));
        if (!own)
            return;
        m_dir = std::make_shared<UniqueFd>(std::move(own));
        m_dirSerial = serial;
    }
    auto task = std::make_shared<Task>();
    task->dir = m_dir;
    task->name = name;
    m_tasks.emplace(key, task);
    m_queue.push_back(key);
    // One thread per folder in flight, made as they are first needed.
    if (m_threads.size() < MostAhead && m_threads.size() < m_tasks.size()) {
        try {
            m_threads.emplace_back([this] { loop(); });
        } catch (const std::system_error &) {
            if (m_threads.empty()) {
                // No thread at all: the walk does it all itself.
                m_queue.pop_back();
                m_tasks.erase(key);
                return;
            }
        }
    }
    lock.unlock();
    m_work.notify_one();
}

std::size_t FolderPrefetch::Outstanding() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

std::optional<FolderPrefetch::Opened> FolderPrefetch::Take(unsigned long serial, std::size_t index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto found = m_tasks.find(Key {serial, index});
    if (found == m_tasks.end())
        return std::nullopt;
    const std::shared_ptr<Task> task = found->second;
    m_tasks.erase(found);
    if (!task->running) {
        // Not started yet: the walk does it itself at once.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (*it == Key {serial, index}) {
                m_queue.erase(it);
                break;
            }
        }
        return std::nullopt;
    }
    m_finished.wait(lock, [&] { return task->done; });
    return std::move(task->result);
}

void FolderPrefetch::Drop(unsigned long serial)
{
    std::vector<std::shared_ptr<Task>> dropped; // closed outside the lock
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            if (it->first.first == serial) {
                dropped.push_back(it->second);
                it = m_tasks.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (it->first == serial)
                it = m_queue.erase(it);
            else
                ++it;
        }
        if (m_dirSerial == serial)
            m_dir.reset();
    }
    // A task under way keeps what it opens until it finishes, then lets go
    // of it with its last owner.
}

std::optional<FolderPrefetch::Opened> FolderPrefetch::open(int dirfd, const char *name)
{
    UniqueFd fd = FolderChain::OpenToRead(dirfd, name);
    if (!fd)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    // A folder of this user's that it may not read and search is opened up
    // for its owner by the walk, which lists it then.
    const uid_t euid = ::geteuid();
    if (euid != 0 && st.st_uid == euid && (st.st_mode & (S_IRUSR | S_IXUSR)) != (S_IRUSR | S_IXUSR))
        return std::nullopt;
    Opened opened;
    opened.st = st;
    std::vector<char> buffer(64 * 1024);
    while (opened.entries.size() < MostListed) {
        const ssize_t n = ::getdents64(fd.get(), buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt; // read again by the walk, which reports it
        if (n == 0) {
            opened.complete = true;
            break;
        }
        opened.entries.insert(opened.entries.end(), buffer.data(), buffer.data() + n);
    }
    opened.fd = std::move(fd);
    return opened;
}

void FolderPrefetch::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_quit)
            return;
        const Key key = m_queue.front();
        m_queue.pop_front();
        const auto found = m_tasks.find(key);
        if (found == m_tasks.end())
            continue;
        const std::shared_ptr<Task> task = found->second;
        task->running = true;
        lock.unlock();
        std::optional<Opened> result;
        try {
            result = open(task->dir->get(), task->name.c_str());
        } catch (const std::bad_alloc &) {
            // A listing too big for the memory left: the walk reads it itself.
        }
        if (result)
            warm(*result);
        lock.lock();
        task->result = std::move(result);
        task->done = true;
        task->dir.reset();
        m_finished.notify_all();
    }
}

void FolderPrefetch::warm(Opened &opened)
{
    // On the thread that listed the folder, without the lock.
    std::vector<std::string> names;
    try {
        names = NameWarmer::Names(opened.entries.data(), opened.entries.size());
    } catch (const std::bad_alloc &) {
        return; // the walk looks them up itself
    }
    // The walk takes the last entry first.
    std::reverse(names.begin(), names.end());
    auto done = std::make_shared<std::atomic<bool>>(false);
    opened.warming = NameWarmer::Ticket(done);
    m_warmer.Add(opened.fd.get(), std::move(names), std::move(done));
}
