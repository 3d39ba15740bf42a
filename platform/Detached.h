#pragma once

#include "platform/UniqueFd.h"

#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

// Runs `work` on a thread of its own, or here when no thread can be had.
template<typename Work>
void RunDetached(Work work)
{
    try {
        std::thread(work).detach();
    } catch (const std::system_error &) {
        work();
    }
}

// Hands what was written to `fd` to the disk on a thread of its own, which
// then closes it.
inline void SyncDetached(UniqueFd fd)
{
    auto held = std::make_shared<UniqueFd>(std::move(fd));
    RunDetached([held] { (void)::fdatasync(held->get()); });
}
