#pragma once

#include "settings/SupPrefs.h"
#include "tests/common/ScopedSeams.h"

#include <QString>

namespace ScopedSeamsDetail {
inline void installPrefsFile(QString path) { SupPrefs::SetFileNameForTesting(path); }
} // namespace ScopedSeamsDetail

// The preferences are kept in this file instead of the one in the
// preferences folder.
using ScopedPrefsFile = ScopedSeam<QString, &ScopedSeamsDetail::installPrefsFile>;
