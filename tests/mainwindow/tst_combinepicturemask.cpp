/*
 * Checks that `Globals::CombinePictureMask` turns a mask's grey level into the picture's alpha
 * while keeping its colour: black stays opaque and white becomes clear. It also checks that
 * `Globals::MaskOf` yields a mask that rebuilds an image's own transparency through the same call.
 */
#include "mainwindow/CombinePictureMask.h"

#include <QtTest>

#include <cstdlib>

class TstCombinePictureMask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maskGivesTransparency_data();
    void maskGivesTransparency();
    void maskOfRoundTrips();
};

void TstCombinePictureMask::maskGivesTransparency_data()
{
    QTest::addColumn<QColor>("maskColour");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("black keeps the pixel") << QColor(Qt::black) << 255 << 0;
    QTest::newRow("white clears it") << QColor(Qt::white) << 0 << 0;
    // The grey level of a mask pixel comes from Qt's colour conversion, whose
    // rounding may differ by a step between CPUs.
    QTest::newRow("grey half") << QColor(128, 128, 128) << 127 << 1;
}

// The mask is filled with one colour, so any pixel stands for all. The tolerance column allows the
// grey row's one-step rounding.
void TstCombinePictureMask::maskGivesTransparency()
{
    QFETCH(QColor, maskColour);
    QFETCH(int, alpha);
    QFETCH(int, tolerance);
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(QColor(200, 10, 20));
    QImage mask(16, 16, QImage::Format_RGB32);
    mask.fill(maskColour);
    const QImage out = Globals::CombinePictureMask(icon, mask);
    QCOMPARE(out.size(), QSize(16, 16));
    QCOMPARE(out.depth(), 32);
    const QRgb px = out.pixel(5, 9);
    QVERIFY2(std::abs(qAlpha(px) - alpha) <= tolerance, qPrintable(QString::number(qAlpha(px))));
    // Only the alpha depends on the mask; red and green must pass through unchanged.
    QCOMPARE(qRed(px), 200);
    QCOMPARE(qGreen(px), 10);
}

void TstCombinePictureMask::maskOfRoundTrips()
{
    // An icon with its own transparency keeps it through its mask.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // Only x 0 to 7 of row 3 are opaque blue. The checks probe inside that run, further along the
    // same row, and another row.
    for (int x = 0; x < 8; ++x)
        icon.setPixel(x, 3, qRgba(0, 0, 255, 255));
    const QImage out = Globals::CombinePictureMask(icon, Globals::MaskOf(icon));
    QCOMPARE(qAlpha(out.pixel(2, 3)), 255);
    QCOMPARE(qBlue(out.pixel(2, 3)), 255);
    QCOMPARE(qAlpha(out.pixel(12, 3)), 0);
    QCOMPARE(qAlpha(out.pixel(2, 10)), 0);
}

QTEST_GUILESS_MAIN(TstCombinePictureMask)
#include "tst_combinepicturemask.moc"
