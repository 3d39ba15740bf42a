#pragma once

#include "settings/Settings.h"

#include <QString>

// The preferences the run tests touch with: no question first, both dates,
// files and folders, one specific date and time (24 December 2009, 18:30);
// `remove` says whether touched rows leave the list.
inline void WriteRunSettings(bool remove)
{
    using Settings::Key;
    Settings::WriteBool(Key::ConfirmTouch, false);
    Settings::WriteBool(Key::Remove, remove);
    Settings::WriteBool(Key::Creation, true);
    Settings::WriteBool(Key::Modified, true);
    Settings::WriteInt(Key::What, 0);
    Settings::WriteInt(Key::How, 1);
    Settings::WriteText(Key::Date, QStringLiteral("24-12-2009"));
    Settings::WriteText(Key::Time, QStringLiteral("18:30"));
}
