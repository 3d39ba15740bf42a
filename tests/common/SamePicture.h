#pragma once

#include <QImage>
#include <QString>

#include <cstdlib>

// Compares two pictures the way a person sees them: same size, and each pixel's
// channels within `tolerance` steps, compared premultiplied (as they are drawn).
// Qt's conversions through premultiplied alpha round differently on CPUs with
// different SIMD paths, so a picture read from a file and the same file shown
// by a widget may differ by a step in a semi-transparent pixel; unpremultiplied,
// one step at a low alpha grows into many. Returns an empty text when they
// match, else what differs first.
inline QString SamePicture(const QImage &shown, const QImage &expected, int tolerance = 2)
{
    if (shown.isNull() != expected.isNull())
        return shown.isNull() ? QStringLiteral("no picture shown") : QStringLiteral("a picture shown where none was expected");
    if (shown.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height());
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) > tolerance || std::abs(qRed(p) - qRed(q)) > tolerance
                || std::abs(qGreen(p) - qGreen(q)) > tolerance || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                return QStringLiteral("pixel (%1,%2) is %3, expected %4")
                    .arg(x).arg(y).arg(p, 8, 16, QLatin1Char('0')).arg(q, 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

// QVERIFY2 form: fails the test with what differs.
#define QVERIFY_SAME_PICTURE(shown, expected)                                                                          \
    do {                                                                                                               \
        const QString why_ = SamePicture((shown), (expected));                                                         \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                                    \
    } while (false)
