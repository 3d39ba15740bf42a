#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Where the run journals live: one file per run in Brackenfold/Stampwright/
// of the user's state folder, private to the user, the oldest dropped beyond
// the limits.
namespace JournalFolder {

constexpr int KeptRuns = 100;
constexpr qint64 KeptBytes = 500LL * 1024 * 1024;

// $XDG_STATE_HOME (else ~/.local/state)/Brackenfold/Stampwright.
QByteArray Folder();
// The journal files, oldest first: in the order their runs began, whatever
// the clock did meanwhile.
QList<QByteArray> Journals();

// Makes the folder if needed (0700, ours) and opens it in `dirfd`. 0 or errno.
[[nodiscard]] int OpenFolder(UniqueFd &dirfd);

// Makes the folder if needed (0700, ours), drops the oldest journals of
// finished runs beyond the limits and creates a new journal file (0600)
// beginning with `header`, open for writing in `fd` and held (flock) by it.
// It is never seen unheld: it is made under a name the listing passes over,
// held, then renamed into place. Its number is greater than that of every
// journal before it. 0 or errno.
[[nodiscard]] int Create(UniqueFd &fd, QByteArray &path, const QByteArray &header);

// Whether the journal open at `fd` is held by the run still writing it or a
// restore at work on it.
bool Held(int fd);
// The same for the journal at `path`.
bool Busy(const QByteArray &path);
// Opens the journal at `path` for writing and holds it (flock) for as long as
// the descriptor is open; none when it cannot be opened or somebody holds it
// (`busy`).
UniqueFd Hold(const QByteArray &path, bool &busy);

} // namespace JournalFolder
