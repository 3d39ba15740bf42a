#pragma once

#include <QPixmap>
#include <QString>

// The program's pictures. Each is read from its PNG file in the resources
// folder on first use and kept for the rest of the run. A file that cannot be
// read gives a null pixmap, and the next use tries to read it again.
//
// On a screen scaled above 100% the drawing made at twice the size is read
// instead ("48@2x.png" beside "48.png"), marked with a device pixel ratio of 2
// so that it takes the same room on screen and stays sharp.
namespace Pictures {

QPixmap App48();    // "48.png", the application icon
QPixmap App32();    // "32.png", the application icon at 32 pixels
QPixmap info_48();  // "006.png", notices
QPixmap alert_48(); // "002.png", alerts
QPixmap help_48();  // "035.png", questions
QPixmap prefs24();  // "121.png"
QPixmap folder24(); // "113.png"
QPixmap cog24();    // "072.png"
QPixmap stop24();   // "058.png"
QPixmap add24();    // "078.png"
QPixmap del24();    // "076.png"

// Reads the picture of the given file name from the resources folder, or takes
// the one kept from an earlier read, for the screen's device pixel ratio.
QPixmap Load(const QString &fileName);

// The same for a given device pixel ratio: above 1 the double-size file is
// read, or the plain one while that is missing.
QPixmap Load(const QString &fileName, qreal devicePixelRatio);

// The name of the double-size drawing of a picture file: "48.png" gives
// "48@2x.png".
QString DoubleSizeName(const QString &fileName);

// Drops every kept picture, so the next use reads its file again (for tests
// that move the resources folder).
void Forget();

} // namespace Pictures
