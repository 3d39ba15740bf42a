#pragma once

// The two process-wide flags. Both are false when the process starts; the
// start-up handler clears them again.
namespace Globals {

// A touch run is in progress: every command but Stop is disabled, nothing is
// added to the list, and the main window refuses to close.
extern bool Touching;
// The user pressed Stop; the running touch run and its folder walk end at the next yield.
extern bool Aborted;

} // namespace Globals
