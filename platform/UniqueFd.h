#pragma once

#include <unistd.h>

#include <utility>

// The owner of one open file descriptor: it is closed when the owner goes out
// of scope or is given another, so no early return or exception leaks it.
class UniqueFd
{
public:
    UniqueFd() noexcept = default;
    // Takes over `fd` (negative for none).
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    // The descriptor, still owned here; -1 when there is none.
    int get() const noexcept { return m_fd; }
    explicit operator bool() const noexcept { return m_fd >= 0; }
    // Gives up ownership without closing and returns the descriptor.
    int release() noexcept { return std::exchange(m_fd, -1); }
    // Closes the descriptor held, if any, and takes over `fd`.
    void reset(int fd = -1) noexcept
    {
        const int old = std::exchange(m_fd, fd);
        // close() is not retried on EINTR: on Linux the descriptor is gone either way.
        if (old >= 0 && old != fd)
            ::close(old);
    }

private:
    int m_fd = -1;
};
