#include "platform/ParallelRequests.h"

#include "platform/EventLoopYield.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <vector>

namespace ParallelRequests {

int InFlight()
{
    static const int n = [] {
        bool ok = false;
        const int asked = qEnvironmentVariableIntValue("STAMPWRIGHT_REQUESTS_IN_FLIGHT", &ok);
        return ok ? std::clamp(asked, 1, 64) : 32;
    }();
    return n;
}

namespace {

// One call of Run(): its indices, and the threads that work on it.
struct Job {
    std::size_t count = 0;
    const std::function<void(std::size_t)> *request = nullptr;
    std::atomic<std::size_t> next {0};
    std::atomic<bool> stopping {false};
    std::size_t wanted = 0; // threads it may still take on
    std::size_t active = 0; // threads working on it now
};

// Threads kept for the walks' requests: a walk asks for a stretch of
// requests per folder, and making 32 threads for each stretch cost about as
// much as a round trip. Threads are made as calls need them (up to what the
// calls under way want together) and kept until the program ends.
class Pool
{
public:
    ~Pool()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    // Puts `job` in the queue with enough threads to take it on; false when
    // no thread could be had at all.
    bool Add(Job &job)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(&job);
        std::size_t wanted = 0;
        for (const Job *j : m_jobs)
            wanted += j->wanted;
        while (m_idle + m_made < wanted && m_threads.size() < MaxThreads) {
            try {
                m_threads.emplace_back([this] { loop(); });
                ++m_made;
            } catch (const std::system_error &) {
                break;
            }
        }
        m_work.notify_all();
        return !m_threads.empty();
    }

    // Takes `job` out of the queue (no thread takes it on any more) and
    // waits for the threads on it to leave it.
    void Finish(Job &job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), &job), m_jobs.end());
        job.wanted = 0;
        m_left.wait(lock, [&] { return job.active == 0; });
    }

    // Whether every index of `job` has been handed out or it was stopped,
    // and no thread works on it.
    bool Done(Job &job, std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_left.wait_for(lock, wait, [&] {
            return job.active == 0 && (job.next.load() >= job.count || job.stopping.load());
        });
    }

private:
    static constexpr std::size_t MaxThreads = 256;

    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        --m_made;
        ++m_idle;
        for (;;) {
            Job *job = nullptr;
            m_work.wait(lock, [&] {
                if (m_quit)
                    return true;
                for (Job *j : m_jobs) {
                    if (j->wanted > 0) {
                        job = j;
                        return true;
                    }
                }
                return false;
            });
            if (m_quit)
                return;
            --job->wanted;
            ++job->active;
            --m_idle;
            lock.unlock();
            for (;;) {
                if (job->stopping.load(std::memory_order_relaxed))
                    break;
                const std::size_t i = job->next.fetch_add(1);
                if (i >= job->count)
                    break;
                (*job->request)(i);
            }
            lock.lock();
            ++m_idle;
            --job->active;
            m_left.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_left;
    std::vector<Job *> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0; // threads waiting for a job
    std::size_t m_made = 0; // threads made that have not started waiting yet
    bool m_quit = false;
};

Pool &pool()
{
    static Pool p;
    return p;
}

} // namespace

std::size_t Run(std::size_t count, const std::function<void(std::size_t)> &request, const std::function<bool()> &stop)
{
    if (count == 0)
        return 0;
    Job job;
    job.count = count;
    job.request = &request;
    job.wanted = std::min<std::size_t>(count, std::size_t(InFlight()));
    if (!pool().Add(job)) {
        // No thread to be had: this one does the work.
        pool().Finish(job);
        for (std::size_t i = 0; i < count; ++i) {
            if (stop && stop())
                return i;
            request(i);
        }
        return count;
    }
    // Responsive while they run: the window's events, and Stop.
    while (!pool().Done(job, std::chrono::milliseconds(10))) {
        YieldToEventLoop();
        if (stop && stop())
            job.stopping.store(true);
    }
    pool().Finish(job);
    // Every index handed out below `count` was called; the counter passed
    // `count` (or stopped short of it) once per thread that looked again.
    return std::min(job.next.load(), count);
}

namespace {
int &slowOverride()
{
    static int how = -1;
    return how;
}
} // namespace

bool SlowVolume(int fd)
{
    if (slowOverride() >= 0)
        return slowOverride() == 1;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    // The kernel's numbers for these file systems (linux/magic.h and the
    // file systems' own headers).
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:       // NFS
    case 0x517BUL:       // SMB
    case 0xFF534D42UL:   // CIFS
    case 0xFE534D42UL:   // SMB2 (the smb3 client)
    case 0x65735546UL:   // FUSE (sshfs, rclone, gvfs and the like)
    case 0x01021997UL:   // 9p (v9fs)
    case 0x00C36400UL:   // Ceph
    case 0x5346414FUL:   // AFS
    case 0x6B414653UL:   // kAFS
    case 0x73757245UL:   // Coda
    case 0x47504653UL:   // GPFS
    case 0x0BD00BD0UL:   // Lustre
        return true;
    default:
        return false;
    }
}

void SetSlowVolumes(int how) { slowOverride() = how; }

} // namespace ParallelRequests
