#pragma once

#include <QPixmap>
#include <QString>

class QLabel;

// The program's pictures. Each is read from its PNG file in the resources
// folder on first use and kept for the rest of the run. A file that cannot be
// read gives a null pixmap, and the next use tries to read it again.
//
// On a screen scaled above 100% the drawing made at twice the size is read
// instead ("48@2x.png" beside "48.png"), marked with a device pixel ratio of 2
// so that it takes the same room on screen and stays sharp.
//
// With a dark palette (white stands out more from the window colour than
// black) each picture is read from its drawing for dark windows, whose edges
// are light where the plain drawing's are dark ("078-dark.png" beside
// "078.png", with its own "078-dark@2x.png"); a picture without one is shown
// as it is. Widgets that show a picture take it anew when the palette changes
// (Show() does this for a label).
namespace Pictures {

// Which drawing of a picture: the one for light windows or for dark ones.
enum class Ground { Light, Dark };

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
// the one kept from an earlier read, for the screen's device pixel ratio and
// the application's palette.
QPixmap Load(const QString &fileName);

// The same for a given device pixel ratio: above 1 the double-size file is
// read, or the plain one while that is missing.
QPixmap Load(const QString &fileName, qreal devicePixelRatio);

// The same for a given ground: for Dark the drawing for dark windows, or the
// plain one while that is missing.
QPixmap Load(const QString &fileName, qreal devicePixelRatio, Ground ground);

// The drawing the application's palette calls for.
Ground GroundOfPalette();

// Shows `picture` (one of the constants above) on the label, and shows it
// afresh whenever the label's palette changes.
void Show(QLabel *label, QPixmap (*picture)());

// The name of the double-size drawing of a picture file: "48.png" gives
// "48@2x.png".
QString DoubleSizeName(const QString &fileName);

// The name of the drawing for dark windows: "48.png" gives "48-dark.png".
QString DarkName(const QString &fileName);

// Drops every kept picture, so the next use reads its file again (for tests
// that move the resources folder).
void Forget();

} // namespace Pictures
