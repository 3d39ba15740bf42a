// Colours that stand out from what they are drawn on, and widgets that keep
// them when the palette changes (the desktop turning dark or light).
#include "dialogs/Contrast.h"
#include "dialogs/PaletteFollower.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QtTest>

namespace {

// A light palette (Fusion's) or a dark one, as a desktop theme gives it.
QPalette palette(bool dark)
{
    QPalette p = QApplication::style()->standardPalette();
    if (dark) {
        p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        p.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        p.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    }
    return p;
}

// Sets the application's palette and lets Qt hand it to the widgets (it
// posts the news to them).
void setPalette(bool dark)
{
    QApplication::setPalette(palette(dark));
    QCoreApplication::processEvents();
}

QColor halfway(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

class TstColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
    void cleanup() { setPalette(false); }

    void ratio_data();
    void ratio();
    void darkPalette();
    void readable_data();
    void readable();
    void textColourFollowsThePalette();
    void followingEndsWithTheFollower();
};

void TstColours::ratio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<int>("hundredths");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 2100;
    QTest::newRow("one colour") << QColor(0x2a, 0x82, 0xda) << QColor(0x2a, 0x82, 0xda) << 100;
    // The grey that just misses 4.5:1 on white.
    QTest::newRow("grey on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 448;
    QTest::newRow("blue on dark grey") << QColor(0, 0, 255) << QColor(0x35, 0x35, 0x35) << 143;
}

// The contrast ratio, either way round.
void TstColours::ratio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(int, hundredths);
    QCOMPARE(qRound(Contrast::Ratio(a, b) * 100), hundredths);
    QCOMPARE(qRound(Contrast::Ratio(b, a) * 100), hundredths);
}

// A palette is dark by its window colour.
void TstColours::darkPalette()
{
    QVERIFY(!Contrast::IsDark(palette(false)));
    QVERIFY(Contrast::IsDark(palette(true)));
    QPalette p = palette(false);
    p.setColor(QPalette::Window, QColor(0x5a, 0x5a, 0x5a));
    QVERIFY(Contrast::IsDark(p));
    p.setColor(QPalette::Window, QColor(0xb0, 0xb0, 0xb0));
    QVERIFY(!Contrast::IsDark(p));
}

void TstColours::readable_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("kept");
    const QColor light(0xef, 0xef, 0xef);
    const QColor dark(0x35, 0x35, 0x35);
    QTest::newRow("blue on light") << QColor(0, 0, 255) << light << 4.5 << true;
    QTest::newRow("red on light, bold") << QColor(255, 0, 2) << light << 3.0 << true;
    QTest::newRow("blue on dark") << QColor(0, 0, 255) << dark << 4.5 << false;
    QTest::newRow("red on dark") << QColor(255, 0, 2) << dark << 4.5 << false;
    QTest::newRow("link blue on dark") << QColor(0x2a, 0x82, 0xda) << dark << 4.5 << false;
    QTest::newRow("yellow on light") << QColor(0xff, 0xd5, 0x4a) << light << 4.5 << false;
    QTest::newRow("the window's own colour") << dark << dark << 4.5 << false;
    QTest::newRow("more than black on white gives") << QColor(0x80, 0x80, 0x80) << QColor(Qt::white) << 22.0
                                                    << false;
}

// A colour that reads is kept; one that does not is made lighter on a dark
// background and darker on a light one, just until it reads, keeping its
// hue. What cannot be reached ends at black or white.
void TstColours::readable()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QFETCH(bool, kept);

    const QColor result = Contrast::Readable(colour, background, ratio);
    if (kept) {
        QCOMPARE(result, colour);
        return;
    }
    const bool darkBackground = Contrast::Luminance(background) < 0.18;
    if (ratio > 21) {
        QCOMPARE(result, darkBackground ? QColor(Qt::white) : QColor(Qt::black));
        return;
    }
    QVERIFY2(Contrast::Ratio(result, background) >= ratio,
             qPrintable(QStringLiteral("%1 on %2").arg(result.name(), background.name())));
    if (darkBackground)
        QVERIFY(Contrast::Luminance(result) > Contrast::Luminance(colour));
    else
        QVERIFY(Contrast::Luminance(result) < Contrast::Luminance(colour));
    if (colour.hsvSaturation() > 0 && colour != background)
        QVERIFY2(std::abs(result.hsvHue() - colour.hsvHue()) <= 4,
                 qPrintable(QStringLiteral("%1 from %2").arg(result.name(), colour.name())));
    // Nearest: no more than a step short of the ratio.
    QVERIFY2(Contrast::Ratio(result, background) < ratio * 1.15,
             qPrintable(QStringLiteral("%1 on %2").arg(result.name(), background.name())));
}

// A label's text colour comes from the palette of the moment; each pick
// starts from the application's text colour, so switching back and forth
// gives the same colours again and never drifts.
void TstColours::textColourFollowsThePalette()
{
    setPalette(false);
    QLabel label(QStringLiteral("a note"));
    int picks = 0;
    PaletteFollower::TextColour(&label, [&picks](const QPalette &p) {
        ++picks;
        return halfway(p.color(QPalette::WindowText), p.color(QPalette::Window));
    });
    const QColor onLight = halfway(palette(false).color(QPalette::WindowText), palette(false).color(QPalette::Window));
    const QColor onDark = halfway(palette(true).color(QPalette::WindowText), palette(true).color(QPalette::Window));
    QVERIFY(picks > 0);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        QCOMPARE(label.palette().color(group, QPalette::WindowText), onLight);
    for (int round = 0; round < 3; ++round) {
        setPalette(true);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            QCOMPARE(label.palette().color(group, QPalette::WindowText), onDark);
        // The rest of the palette is the application's.
        QCOMPARE(label.palette().color(QPalette::Window), palette(true).color(QPalette::Window));
        setPalette(false);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            QCOMPARE(label.palette().color(group, QPalette::WindowText), onLight);
    }
}

// Work done after each change, until its follower is deleted.
void TstColours::followingEndsWithTheFollower()
{
    QLabel label;
    int done = 0;
    QObject *follower = PaletteFollower::Follow(&label, [&done] { ++done; });
    QCOMPARE(done, 1);
    QCOMPARE(follower->parent(), &label);
    setPalette(true);
    QCOMPARE(done, 2);
    delete follower;
    setPalette(false);
    QCOMPARE(done, 2);
}

QTEST_MAIN(TstColours)
#include "tst_colours.moc"
