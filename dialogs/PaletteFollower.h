#pragma once

#include <QColor>

#include <functional>

class QObject;
class QPalette;
class QWidget;

// Work a widget redoes when its palette changes: the desktop switching between
// a light and a dark theme hands every widget a new palette while it is open.
namespace PaletteFollower {

// Calls `redo` now, and again each time the widget's palette has changed, for
// as long as the widget and the returned follower (a child of the widget,
// deleted to stop following) live.
QObject *Follow(QWidget *widget, std::function<void()> redo);

// Gives the widget's text (its foreground role, in the active and inactive
// window) the colour `pick` makes of the palette, now and after each change.
// `pick` sees the widget's palette with the text colour the application's
// palette gives such a widget, never the colour picked before.
void TextColour(QWidget *widget, std::function<QColor(const QPalette &)> pick);

} // namespace PaletteFollower
