#pragma once

// Installs the GUI's yield hook: a yield hands control to the event loop
// only when at least intervalMs milliseconds have passed since it last did.
// Processing events costs about as much as touching a file, so a walk runs
// at file-system speed while the window still repaints and Stop still lands
// within a few milliseconds.
void InstallGuiYieldHook(int intervalMs = 5);
