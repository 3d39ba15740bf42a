/*
 * Opens each listed name of queued folders, with O_PATH and no symlink followed, and closes it
 * again at once, on worker threads of its own, at most MostAtOnce of them. Add() queues a folder
 * either by a duplicate of a descriptor or by a path the worker opens itself, and add() starts a
 * thread only when none is idle. Stop() empties the queue and joins the threads. A folder's names
 * stop being opened once Stop() has run or its shared done flag is raised.
 */
#include "touch/NameWarmer.h"

#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <system_error>
#include <unistd.h>

NameWarmer::~NameWarmer() { Stop(); }

void NameWarmer::Stop()
{
    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_folders.clear();
        // The threads are joined only after the lock is released, since each loop() needs the
        // mutex to wake and see m_quit.
        threads.swap(m_threads);
    }
    // m_stop also ends a loop already working through a folder's names outside the lock.
    m_stop.store(true);
    m_work.notify_all();
    for (std::thread &t : threads)
        t.join();
}

std::vector<std::string> NameWarmer::Names(const char *records, std::size_t size)
{
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < size;) {
        const auto *entry = reinterpret_cast<const struct dirent64 *>(records + pos);
        // d_reclen gives the offset of the next dirent64 record in the buffer.
        pos += entry->d_reclen;
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.emplace_back(name);
    }
    return names;
}

void NameWarmer::Add(int dirfd, std::vector<std::string> names, std::shared_ptr<std::atomic<bool>> done)
{
    Folder folder;
    // A duplicate stays valid after the caller closes its own descriptor; if it cannot be made,
    // the folder is not queued at all.
    folder.fd = UniqueFd(::fcntl(dirfd, F_DUPFD_CLOEXEC, 0));
    if (!folder.fd)
        return;
    folder.names = std::move(names);
    folder.done = std::move(done);
    add(std::move(folder));
}

void NameWarmer::Add(std::string path, std::vector<std::string> names, std::shared_ptr<std::atomic<bool>> done)
{
    Folder folder;
    folder.path = std::move(path);
    folder.names = std::move(names);
    folder.done = std::move(done);
    add(std::move(folder));
}

void NameWarmer::add(Folder folder)
{
    if (folder.names.empty())
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_quit)
        return;
    m_folders.push_back(std::move(folder));
    // A thread is started only when none is waiting; for example, with two threads both busy and
    // MostAtOnce not reached, a third starts.
    if (m_idle == 0 && m_threads.size() < MostAtOnce) {
        try {
            m_threads.emplace_back([this] { loop(); });
        } catch (const std::system_error &) {
            // With no thread at all the folder is dropped; with at least one, it stays queued for
            // the existing ones.
            if (m_threads.empty()) {
                m_folders.pop_back(); // looked up by the caller's own looks
                return;
            }
        }
    }
    m_work.notify_one();
}

void NameWarmer::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // add() reads m_idle to decide whether another thread is needed.
        ++m_idle;
        m_work.wait(lock, [this] { return m_quit || !m_folders.empty(); });
        --m_idle;
        if (m_quit)
            return;
        Folder folder = std::move(m_folders.front());
        m_folders.pop_front();
        lock.unlock();
        // If opening by path fails, the names loop below breaks at once.
        if (!folder.fd && !folder.path.empty())
            folder.fd = UniqueFd(::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        for (const std::string &name : folder.names) {
            if (!folder.fd || m_stop.load(std::memory_order_relaxed)
                || (folder.done && folder.done->load(std::memory_order_relaxed)))
                break;
            const int fd = ::openat(folder.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        folder = {}; // closed outside the lock
        lock.lock();
    }
}
