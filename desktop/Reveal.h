#pragma once

#include <QString>

// Revealing items in the file manager.
namespace SupMisc {

// Shows the folder selected in its parent through the file manager's
// org.freedesktop.FileManager1 service; without that service the parent folder
// is opened with the default file manager. True when the hand-over succeeded.
bool ShowFolderInFinder(const QString &path);

// As ShowFolderInFinder for any item, a symbolic link revealed as itself;
// false for an item that does not exist (looked at without following links).
bool ShowFileInFinder(const QString &path);

} // namespace SupMisc

namespace Reveal {
// How long a reveal waits for the file manager, which may have to start first.
inline constexpr int CallTimeoutMs = 8000;
} // namespace Reveal
