#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// Items about to get their times set, looked at (lstat) a little ahead by a
// thread of its own: one thread sets times while the other finds out what
// the next items have. Items are taken in the order they were added.
//
// The thread that adds and takes never waits for the looking thread to get
// to an item: an item not looked at yet when its turn comes is looked at by
// whoever claims it first. So the looks cost no more than looking inline,
// however little time the other thread gets.
//
// `Entry` holds what the caller needs of an item and has the fields the
// looking thread uses: `dirfd` and `folder` (set by Next()), `Name()`, and
// `st` and `error` (set by the look).
//
// Entries of one folder share its `folder` number: the looking thread opens
// a handle of its own on it, since two threads working through one open
// folder contend for it on every call. A folder's handle must stay open
// until its entries are taken or dropped.
template<typename Entry, size_t Size = 512>
class LookAhead
{
    static_assert((Size & (Size - 1)) == 0, "a power of two");

public:
    LookAhead() = default;
    ~LookAhead()
    {
        Drop();
        if (!m_thread.joinable())
            return;
        m_quit.store(true);
        wake();
        m_thread.join();
        if (m_own >= 0)
            ::close(m_own);
    }
    LookAhead(const LookAhead &) = delete;
    LookAhead &operator=(const LookAhead &) = delete;

    size_t Count() const { return size_t(m_added.load(std::memory_order_relaxed) - m_taken); }
    bool Empty() const { return Count() == 0; }
    bool Full() const { return Count() == Size; }
    // How many of the entries not taken, from the oldest on, have been
    // looked at already (up to `most`).
    size_t Ready(size_t most) const
    {
        const size_t count = std::min(most, Count());
        size_t n = 0;
        while (n < count && m_slots[(m_taken + n) % Size].state.load(std::memory_order_acquire) == Looked)
            ++n;
        return n;
    }

    // The entry to fill next, in the open folder `dirfd`; Add() hands it on.
    // Only when not Full().
    Entry &Next(int dirfd, quint64 folder)
    {
        Entry &e = m_slots[m_added.load(std::memory_order_relaxed) % Size].entry;
        e.dirfd = dirfd;
        e.folder = folder;
        e.error = 0;
        return e;
    }
    void Add()
    {
        if (!m_thread.joinable() && !m_noThread) {
            try {
                m_thread = std::thread(&LookAhead::loop, this);
            } catch (const std::system_error &) {
                m_noThread = true; // all looked at when taken, then
            }
        }
        const quint64 added = m_added.load(std::memory_order_relaxed);
        m_slots[added % Size].state.store(New, std::memory_order_release);
        m_added.store(added + 1);
        // Woken for a stretch of entries, not for each: added one by one,
        // each would cost both threads a call to the kernel.
        if (!m_noThread && m_sleeping.load() && added + 1 - m_sleptAt.load(std::memory_order_relaxed) >= WakeFor)
            wake();
    }

    // The `i`-th entry not taken yet, looked at (here, if nobody has yet).
    Entry &Peek(size_t i = 0)
    {
        Slot &slot = m_slots[(m_taken + i) % Size];
        int state = New;
        if (slot.state.compare_exchange_strong(state, Claimed, std::memory_order_acquire)) {
            lookAt(slot.entry.dirfd, slot.entry);
            slot.state.store(Looked, std::memory_order_release);
        } else if (state == Claimed) {
            // In the middle of it on the other thread: one look's time.
            awaitLook(slot);
        }
        return slot.entry;
    }
    // Looks at the `n` oldest entries not taken that nobody has looked at
    // yet, through `run(n, look)`, which calls look(i) for i below n (on
    // several threads, for a slow volume). Peek() then finds them looked at.
    template<typename Run>
    void LookAtMany(size_t n, Run run)
    {
        n = std::min(n, Count());
        run(n, [this](size_t i) {
            Slot &slot = m_slots[(m_taken + i) % Size];
            int state = New;
            if (slot.state.compare_exchange_strong(state, Claimed, std::memory_order_acquire)) {
                lookAt(slot.entry.dirfd, slot.entry);
                slot.state.store(Looked, std::memory_order_release);
            }
        });
    }

    // Keeps the looking thread off the `n` oldest entries not taken, which
    // the caller looks at itself (on a slow volume, many at once): those it
    // has not come to are marked looked at without a look, from the newest
    // back, so the thread, going forwards, soon finds nothing left to claim;
    // a look it has begun is waited for. Only the fields set before Add()
    // may be read of them afterwards.
    void Seize(size_t n)
    {
        n = std::min(n, Count());
        for (size_t i = n; i-- > 0;) {
            Slot &slot = m_slots[(m_taken + i) % Size];
            int state = New;
            if (!slot.state.compare_exchange_strong(state, Looked, std::memory_order_acq_rel) && state == Claimed)
                awaitLook(slot);
        }
    }

    // The `i`-th entry not taken, as it was added, without looking at it:
    // only the fields set before Add() may be read (a look may be under way).
    const Entry &Added(size_t i) const { return m_slots[(m_taken + i) % Size].entry; }

    // Lets the `n` oldest entries go; each was Peek()ed.
    void Take(size_t n = 1)
    {
        for (size_t i = 0; i < n; ++i)
            m_slots[(m_taken + i) % Size].state.store(Free, std::memory_order_relaxed);
        m_taken += n;
    }

    // Lets every entry go: those not looked at yet are not looked at.
    void Drop()
    {
        const quint64 added = m_added.load(std::memory_order_relaxed);
        for (quint64 n = m_taken; n < added; ++n) {
            Slot &slot = m_slots[n % Size];
            int state = New;
            if (!slot.state.compare_exchange_strong(state, Free, std::memory_order_acquire)) {
                if (state == Claimed)
                    awaitLook(slot);
                slot.state.store(Free, std::memory_order_relaxed);
            }
        }
        m_taken = added;
    }

private:
    enum State : int { Free, New, Claimed, Looked };
    static constexpr quint64 Jump = 32;
    static constexpr quint64 WakeFor = 64;
    struct Slot {
        std::atomic<int> state {Free};
        Entry entry {};
    };

    static void awaitLook(const Slot &slot)
    {
        for (int spin = 0; slot.state.load(std::memory_order_acquire) == Claimed; ++spin) {
            if (spin >= 64)
                std::this_thread::yield();
        }
    }

    void wake()
    {
        m_sleeping.store(0);
        m_sleeping.notify_one();
    }

    static void lookAt(int dirfd, Entry &e)
    {
        e.error = ::fstatat(dirfd, e.Name(), &e.st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }

    void loop()
    {
        quint64 next = 0;
        quint64 ownFolder = 0;
        bool ownOpen = false;
        for (;;) {
            const quint64 added = m_added.load(std::memory_order_acquire);
            if (m_quit.load())
                return;
            if (next >= added) {
                // Asleep until Add() has added a stretch more (entries
                // short of one are looked at by whoever takes them). The
                // flag is raised before the last look at m_added, so Add()
                // sees it for any entry added after that look.
                m_sleptAt.store(added, std::memory_order_relaxed);
                m_sleeping.store(1);
                if (m_added.load() == added && !m_quit.load())
                    m_sleeping.wait(1);
                m_sleeping.store(0);
                continue;
            }
            Slot &slot = m_slots[next++ % Size];
            int state = New;
            if (!slot.state.compare_exchange_strong(state, Claimed, std::memory_order_acquire)) {
                // The other thread caught up and looks for itself: going on
                // right behind it, each would wait for the other's look of
                // the next item. A stretch further on, neither does.
                if (state != Free)
                    next += Jump;
                continue;
            }
            Entry &e = slot.entry;
            if (!ownOpen || e.folder != ownFolder) {
                if (m_own >= 0)
                    ::close(m_own);
                m_own = ::openat(e.dirfd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
                ownFolder = e.folder;
                ownOpen = true;
            }
            lookAt(m_own >= 0 ? m_own : e.dirfd, e);
            slot.state.store(Looked, std::memory_order_release);
        }
    }

    std::array<Slot, Size> m_slots {};
    std::atomic<quint64> m_added {0};
    std::atomic<int> m_sleeping {0}; // the looking thread waits for entries
    std::atomic<quint64> m_sleptAt {0}; // ... the first of which is this one
    quint64 m_taken = 0;
    int m_own = -1; // the looking thread's handle on the entries' folder
    std::atomic<bool> m_quit {false};
    bool m_noThread = false;
    std::thread m_thread;
};
