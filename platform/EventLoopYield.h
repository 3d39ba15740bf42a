#pragma once

#include <functional>

// Long loops on the GUI thread call YieldToEventLoop() once per pass, so the
// window stays responsive and Stop can reach a running touch. The GUI installs
// a hook that processes pending events; without one a yield does nothing.
void YieldToEventLoop();

// Installs the hook (an empty function removes it).
void SetYieldHook(std::function<void()> hook);
