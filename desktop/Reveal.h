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

// While one lives, the reveals it spans count as one command (an inner one
// joins the outer): without a file manager service each folder that holds
// revealed items is opened once, and a later item in a folder already opened
// gets that opening's result.
class OneCommand
{
public:
    OneCommand();
    ~OneCommand();
    OneCommand(const OneCommand &) = delete;
    OneCommand &operator=(const OneCommand &) = delete;
};

// How long a reveal waits for the file manager, which may have to start first.
inline constexpr int CallTimeoutMs = 8000;
} // namespace Reveal
