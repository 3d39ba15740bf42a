#pragma once

#include <QImage>

namespace Globals {

// The icon drawn into a new 32-bit picture of its size, with the transparency
// the mask gives: black leaves a pixel opaque, white makes it transparent, grey
// partly transparent. Where the mask is smaller than the icon, pixels stay opaque.
QImage CombinePictureMask(const QImage &icon, const QImage &mask);

// The mask of a picture with transparency: its alpha as grey (opaque black).
QImage MaskOf(const QImage &picture);

} // namespace Globals
