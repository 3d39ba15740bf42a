#pragma once

class QWidget;

// Marks a control that has the keyboard focus where the style shows none, or
// one that cannot be told from another state: the default button (the one
// Return presses) has the outline the style gives the focused button, and it
// gets the style's focus frame inside; a list shows the focus only on its
// current row, hidden in the selection's colour, and gets a line of that
// colour inside its frame.
namespace FocusMark {

// From now on, for as long as the control lives.
void AddTo(QWidget *control);

} // namespace FocusMark
