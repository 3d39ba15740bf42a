#pragma once

#include <functional>

// Installs the GUI's yield hook: a yield hands control to the event loop
// only when at least intervalMs milliseconds have passed since it last did.
// Processing events costs about as much as touching a file, so a walk runs
// at file-system speed while the window still repaints and Stop still lands
// within a few milliseconds. The work held back for the view (below) is
// done before such a turn when viewIntervalMs have passed since it last
// was: the list then moves 25 times a second, as smoothly as the eye
// follows, and does not repaint on every turn.
void InstallGuiYieldHook(int intervalMs = 5, int viewIntervalMs = 40);

// Work the window holds back while a long loop runs (scrolling the list,
// telling the view of changed rows), done right before a turn of the event
// loop the hook gives, so it is done at the pace of the repaints and not
// once per item. An empty function removes it.
void SetBeforeEventsHook(std::function<void()> hook);
// Runs the held-back work now.
void RunBeforeEventsHook();
