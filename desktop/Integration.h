#pragma once

#include <QString>

// What the list's commands hand to the rest of the desktop, one item at a time.
// The main window loops over its rows, rebuilds each path, and yields after each row.
namespace SupMisc {

// Opens an existing item with its default application, handed over as a file URL;
// false for a missing item (looked at without following links) or a failed hand-over.
bool OpenItem(const QString &path);

// Reveals an existing item: a folder with ShowFolderInFinder, anything else (a
// symbolic link included, even one to a folder) with ShowFileInFinder; false for a missing item.
bool RevealItem(const QString &path);

// Opens a file in the PDF viewer, that is the default application for PDF files.
bool OpenWithPreview(const QString &path);

} // namespace SupMisc

namespace Globals {

enum class HelpOutcome { Opened, Missing, Failed };

// Opens the user manual "help.pdf" of the resources folder in the PDF viewer.
HelpOutcome DoHelp();

// The notice for an outcome, empty for Opened.
QString HelpOutcomeText(HelpOutcome outcome);

} // namespace Globals
