#pragma once

#include "desktop/Launcher.h"
#include "desktop/SingleInstance.h"
#include "tests/common/ScopedSeams.h"

#include <QString>

#include <utility>

namespace ScopedSeamsDetail {
inline void installOpener(Launcher::Opener opener) { Launcher::SetOpener(std::move(opener)); }
inline void installSocketPath(QString path) { SingleInstance::SetSocketPath(path); }
} // namespace ScopedSeamsDetail

// Files and addresses handed to the desktop go to the function instead (a
// stand-in that records them).
using ScopedOpener = ScopedSeam<Launcher::Opener, &ScopedSeamsDetail::installOpener>;
// The single instance listens and knocks at this socket path.
using ScopedSocketPath = ScopedSeam<QString, &ScopedSeamsDetail::installSocketPath>;
