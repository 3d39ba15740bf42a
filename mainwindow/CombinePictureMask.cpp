/*
 * Converts between a picture with alpha and a separate grey mask in which black means opaque and
 * white means transparent.
 */
#include "mainwindow/CombinePictureMask.h"

#include <QPainter>

QImage Globals::CombinePictureMask(const QImage &icon, const QImage &mask)
{
    QImage result(icon.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    {
        QPainter p(&result);
        // Source mode copies the icon's own alpha as well, instead of blending it over the
        // transparent fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, icon.convertToFormat(QImage::Format_ARGB32));
    }
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Mask grey 64 gives alpha 191. Format_ARGB32 is not premultiplied, so the colour
            // channels can stay as they are.
            const int coverage = (x < grey.width() && y < grey.height()) ? 255 - grey.constScanLine(y)[x] : 255;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), coverage);
        }
    }
    return result;
}

QImage Globals::MaskOf(const QImage &picture)
{
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *dst = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            dst[x] = uchar(255 - qAlpha(src[x]));
    }
    return mask;
}
