#pragma once

#include <QString>

// Where the program keeps and finds things.
namespace SpecialFolders {

// The user's configuration folder (~/.config), where the "Brackenfold" folder lives.
QString PreferencesFolder();
// The user's Documents folder.
QString DocumentsFolder();
// The folder "Resources" beside the folder that holds the executable.
QString ResourcesFolder();

// Test seams: an empty text restores the default.
void SetPreferencesFolder(const QString &path);
void SetDocumentsFolder(const QString &path);
void SetResourcesFolder(const QString &path);

} // namespace SpecialFolders
