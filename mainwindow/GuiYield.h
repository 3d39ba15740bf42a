#pragma once

#include <functional>

// Installs the GUI's yield hook: a yield hands control to the event loop
// only when at least intervalMs milliseconds have passed since it last did.
// Processing events costs about as much as touching a file, so a walk runs
// at file-system speed while the window still repaints and Stop still lands
// within a few milliseconds.
void InstallGuiYieldHook(int intervalMs = 5);

// Work the window holds back while a long loop runs (scrolling the list,
// telling the view of changed rows), done right before each turn of the
// event loop the hook gives, so it is done at the pace of the repaints and
// not once per item. An empty function removes it.
void SetBeforeEventsHook(std::function<void()> hook);
// Runs the held-back work now.
void RunBeforeEventsHook();
