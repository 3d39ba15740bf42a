#pragma once

#include <cstddef>
#include <functional>

// Requests to a slow volume (a network share, a FUSE file system) each wait
// for a round trip; the server answers many at once. These run a stretch of
// such requests on a few threads at a time.
namespace ParallelRequests {

// How many requests are kept in flight: 32, or what the environment's
// STAMPWRIGHT_REQUESTS_IN_FLIGHT says (1 to 64; 1 walks one request at a
// time, for measurements).
int InFlight();

// Calls `request(i)` for i from 0 to count - 1, on up to InFlight threads,
// each index once, taken in order. The calling thread meanwhile yields to
// its event loop (YieldToEventLoop) and asks `stop()` now and then; once it
// says so, no further index is started. Returns how many indices were
// started: each below that has finished, none from it on was called.
// `request` must touch nothing but what its index owns.
std::size_t Run(std::size_t count, const std::function<void(std::size_t)> &request,
                const std::function<bool()> &stop);

// Whether the volume of the open item `fd` is one where each request is a
// round trip: NFS, SMB/CIFS, FUSE, 9p, Ceph, AFS and the like.
bool SlowVolume(int fd);
// Test seam: every volume slow (1), none (0), or as it is (-1, the default).
void SetSlowVolumes(int how);

} // namespace ParallelRequests
