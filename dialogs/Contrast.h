#pragma once

#include <QColor>

class QPalette;

// How well one colour stands out from another, measured as a contrast ratio of
// relative luminance (sRGB, as WCAG 2 defines both), and colours moved just far
// enough to stand out.
namespace Contrast {

// Normal text needs this much against its background to be read with ease.
constexpr double Text = 4.5;
// Bold text, and the outline of a shape a person must make out.
constexpr double BoldText = 3.0;

// Relative luminance of a colour, 0 (black) to 1 (white).
double Luminance(const QColor &colour);

// Contrast ratio of two colours, 1 (the same) to 21 (black and white).
double Ratio(const QColor &a, const QColor &b);

// Whether a palette is dark: white stands out more from its window colour
// than black does.
bool IsDark(const QPalette &palette);

// `colour` itself where it has at least `ratio` against `background`; else
// the colour mixed with white (on a dark background) or black (on a light
// one) just far enough to have it, so its hue stays recognisable.
QColor Readable(const QColor &colour, const QColor &background, double ratio);

} // namespace Contrast
