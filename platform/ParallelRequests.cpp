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

std::size_t Run(std::size_t count, const std::function<void(std::size_t)> &request, const std::function<bool()> &stop)
{
    if (count == 0)
        return 0;
    std::atomic<std::size_t> next {0};
    std::atomic<bool> stopping {false};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;

    const auto work = [&] {
        for (;;) {
            if (stopping.load(std::memory_order_relaxed))
                break;
            const std::size_t i = next.fetch_add(1);
            if (i >= count)
                break;
            request(i);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0)
            finished.notify_all();
    };

    std::vector<std::thread> threads;
    const std::size_t wanted = std::min<std::size_t>(count, std::size_t(InFlight()));
    threads.reserve(wanted);
    for (std::size_t t = 0; t < wanted; ++t) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++running;
        }
        try {
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            // No more threads to be had: those there are do the work (and
            // with none, this thread does).
            const std::lock_guard<std::mutex> lock(mutex);
            --running;
            break;
        }
    }
    if (threads.empty()) {
        ++running;
        work();
    }

    // Responsive while they run: the window's events, and Stop.
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; }))
                break;
        }
        YieldToEventLoop();
        if (stop && stop())
            stopping.store(true);
    }
    for (std::thread &t : threads)
        t.join();
    // Every index handed out below `count` was called; the counter passed
    // `count` (or stopped short of it) once per thread that looked again.
    return std::min(next.load(), count);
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
