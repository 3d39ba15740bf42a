#pragma once

class QWidget;

// Draws the style's focus frame inside a control while it has the keyboard
// focus, where the style shows none or one that cannot be told from another
// state: the default button (the one Return presses) has the outline the
// style gives the focused button, and a list whose current row is selected
// hides the focus frame in the selection's colour.
namespace FocusMark {

// From now on, for as long as the control lives.
void AddTo(QWidget *control);

} // namespace FocusMark
