#pragma once

#include <QSize>

class QDialog;
class QLabel;
class QWidget;

// Pieces the message windows share: their frame, the icon canvas and the
// message label.
namespace DialogFrame {

// Title bar without close, minimise or zoom buttons, fixed to the given size
// and centred on the main screen.
void SetUp(QDialog *dialog, QSize size);

// The 48 x 48 canvas ("Canvas1") that shows a picture from its top left corner.
QLabel *MakeCanvas(QWidget *parent);

// The multi-line message label ("stMsg"). Its size is fixed, so a long
// message wraps and is cut off at the bottom instead of growing the window.
QLabel *MakeMessage(QWidget *parent, QSize size);

} // namespace DialogFrame
