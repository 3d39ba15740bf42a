#pragma once

#include <functional>

// Long loops on the GUI thread call YieldToEventLoop() once per pass, so the
// window stays responsive and Stop can reach a running touch. The GUI installs
// a hook that processes pending events; without one a yield does nothing.
void YieldToEventLoop();

// Installs the hook (an empty function removes it).
void SetYieldHook(std::function<void()> hook);

// How many yields may have let other code run: every call of an installed
// hook counts, unless the hook called YieldLetNothingRun(). Code that holds
// on to what it looked up (an open folder) between yields keeps it only
// while this count stays the same.
unsigned long YieldCount();

// Called by a hook that returns without running anything (a throttled hook
// between its time slices).
void YieldLetNothingRun();
