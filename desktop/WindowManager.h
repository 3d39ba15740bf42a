#pragma once

class QWindow;

// Minimising and restoring a top-level window the way the X11 window manager
// expects it (ICCCM 4.1.4), where Qt's own way leaves traces: Qt writes
// "start minimised" into the window's WM_HINTS when the program minimises it
// and keeps it there when the window manager restores it, so the window,
// once hidden, shows again minimised; and Qt 6.4 takes a maximised or full
// screen window out of that state and puts it back when minimising or
// restoring it, which the window manager carries out and Qt then misreads.
// Each function does nothing and returns false where there is no X11
// connection (offscreen, Wayland) or the window has not been created.
namespace WindowManager {

// Asks the window manager to minimise the shown window (WM_CHANGE_STATE,
// IconicState), its maximised or full screen state left as it is.
bool Minimise(QWindow *window);

// Brings the minimised window back (mapping it), in the state the window
// manager kept for it.
bool Restore(QWindow *window);

// Makes the next showing of the hidden window map it in its normal state,
// whatever state it was minimised in before (WM_HINTS initial state).
bool MapNormal(QWindow *window);

} // namespace WindowManager
