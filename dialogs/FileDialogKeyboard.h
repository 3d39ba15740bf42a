#pragma once

class QFileDialog;

// The program's file dialogs (Qt's own widgets, not the desktop's dialog) as
// the keyboard meets them.
namespace FileDialogKeyboard {

// The accept button, the dialog's default, and the list of places show when
// they have the keyboard focus (FocusMark).
void SetUp(QFileDialog *dialog);

// Tab and Shift+Tab in the bottom rows, read as they are laid out: the name
// field, the accept button beside it, then the type popup and Cancel below.
// The dialogs' focusNextPrevChild() asks this first; false when the focus is
// not in those rows or leaves them (the dialog's own order goes on from there).
bool FocusNextInRows(QFileDialog *dialog, bool next);

} // namespace FileDialogKeyboard
