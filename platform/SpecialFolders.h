#pragma once

#include <QString>

// Where the program keeps and finds things.
namespace SpecialFolders {

// The user's configuration folder (~/.config), where the "Brackenfold" folder lives.
QString PreferencesFolder();
// The user's Documents folder.
QString DocumentsFolder();
// The program's resources (pictures, help.pdf), found relative to the folder
// that holds the executable, never to the current folder: installed,
// PREFIX/share/stampwright beside PREFIX/bin; in the build tree, the folder
// "Resources" beside bin/. When neither exists, the installed location.
QString ResourcesFolder();
// What is wrong with the resources folder as a line for the log (the folder or
// the user manual missing, naming the path), or an empty text when all is there.
QString ResourcesProblem();

// Test seams: an empty text restores the default.
void SetPreferencesFolder(const QString &path);
void SetDocumentsFolder(const QString &path);
void SetResourcesFolder(const QString &path);

} // namespace SpecialFolders
