// Draws the program's icons with QPainter and writes them as PNG files.
// Everything is drawn from paths (no fonts), so the output depends on nothing
// but this file and Qt. Run through the "icons" build target, which writes
// into resources/icons/ of the source tree; the PNG files are committed.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Every picture is drawn on a 48-unit square and scaled to its pixel size, so
// the 32-pixel application icon is the same drawing as the 48-pixel one.
using Drawing = std::function<void(QPainter &)>;

QImage render(int size, const Drawing &draw)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    draw(p);
    p.end();
    return img;
}

QColor rgb(const char *hex) { return QColor(QString::fromLatin1(hex)); }

// A round badge with a soft top-down shading and a darker rim.
void badge(QPainter &p, const QPointF &c, qreal r, const QColor &light, const QColor &dark)
{
    QLinearGradient g(c.x(), c.y() - r, c.x(), c.y() + r);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(130), 1.5));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// --- application icon: a clock face with a rubber stamp in front of it ------

void clockFace(QPainter &p, bool detailed)
{
    const QPointF c(20, 20);
    badge(p, c, 18, rgb("#5b8fd6"), rgb("#1f4f99"));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb("#fdfbf4"));
    p.drawEllipse(c, 14.5, 14.5);
    // Hour marks: all twelve when there is room, the quarters otherwise.
    for (int h = 0; h < 12; ++h) {
        if (!detailed && h % 3 != 0)
            continue;
        const qreal a = qDegreesToRadians(h * 30.0);
        const bool major = h % 3 == 0;
        const qreal r1 = major ? 10.5 : 12.0;
        p.setPen(QPen(rgb("#33425c"), major ? 2.0 : 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() + r1 * qSin(a), c.y() - r1 * qCos(a)),
                   QPointF(c.x() + 13.2 * qSin(a), c.y() - 13.2 * qCos(a)));
    }
    // Ten past ten.
    auto hand = [&](qreal degrees, qreal length, qreal width) {
        const qreal a = qDegreesToRadians(degrees);
        p.setPen(QPen(rgb("#1c2434"), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, QPointF(c.x() + length * qSin(a), c.y() - length * qCos(a)));
    };
    hand(305, 7.5, 2.6);
    hand(60, 10.5, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb("#c62828"));
    p.drawEllipse(c, 1.8, 1.8);
}

void rubberStamp(QPainter &p)
{
    // The imprint under the stamp, then the stamp: rubber pad, block, neck, knob.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(198, 40, 40, 90));
    p.drawRoundedRect(QRectF(23, 43.5, 24, 3.5), 1.5, 1.5);

    QLinearGradient block(0, 34, 0, 42);
    block.setColorAt(0, rgb("#e0524a"));
    block.setColorAt(1, rgb("#a31f1f"));
    p.setPen(QPen(rgb("#6e1212"), 1.2));
    p.setBrush(block);
    p.drawRoundedRect(QRectF(24, 34, 22, 8), 1.5, 1.5);
    p.setBrush(rgb("#3a3a3a"));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(25, 42, 20, 2));

    QLinearGradient wood(31, 0, 39, 0);
    wood.setColorAt(0, rgb("#c58a4a"));
    wood.setColorAt(0.5, rgb("#e6b47a"));
    wood.setColorAt(1, rgb("#9c6430"));
    p.setPen(QPen(rgb("#6b3f16"), 1.0));
    p.setBrush(wood);
    QPainterPath neck;
    neck.moveTo(32.5, 34);
    neck.cubicTo(33.5, 30, 32, 28, 32, 26);
    neck.lineTo(38, 26);
    neck.cubicTo(38, 28, 36.5, 30, 37.5, 34);
    neck.closeSubpath();
    p.drawPath(neck);
    QRadialGradient knob(33.5, 21.5, 7);
    knob.setColorAt(0, rgb("#f2c894"));
    knob.setColorAt(1, rgb("#a8692f"));
    p.setBrush(knob);
    p.drawEllipse(QPointF(35, 22.5), 5.5, 5);
}

Drawing appIcon(bool detailed)
{
    return [detailed](QPainter &p) {
        clockFace(p, detailed);
        rubberStamp(p);
    };
}

// --- dialog icons -------------------------------------------------------------

void helpIcon(QPainter &p)
{
    badge(p, QPointF(24, 24), 21, rgb("#6ea8f0"), rgb("#1d5bb8"));
    QPainterPath q;
    q.moveTo(16.5, 18.5);
    q.cubicTo(16.5, 12, 21, 9.5, 24.5, 9.5);
    q.cubicTo(29, 9.5, 32, 12.5, 32, 16.5);
    q.cubicTo(32, 21, 28, 22.5, 26, 24.5);
    q.cubicTo(24.5, 26, 24.5, 27.5, 24.5, 29.5);
    p.setPen(QPen(Qt::white, 5.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24.5, 37), 3.3, 3.3);
}

void alertIcon(QPainter &p)
{
    QPainterPath tri;
    tri.moveTo(24, 4);
    tri.lineTo(45, 42);
    tri.lineTo(3, 42);
    tri.closeSubpath();
    QLinearGradient g(0, 4, 0, 42);
    g.setColorAt(0, rgb("#ffd54a"));
    g.setColorAt(1, rgb("#f29a0c"));
    p.setPen(QPen(rgb("#a85e00"), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
    p.setPen(QPen(rgb("#2b2b2b"), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 16), QPointF(24, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb("#2b2b2b"));
    p.drawEllipse(QPointF(24, 35.5), 3, 3);
}

void infoIcon(QPainter &p)
{
    badge(p, QPointF(24, 24), 21, rgb("#7cc4f5"), rgb("#1f77c4"));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 13.5), 3.4, 3.4);
    p.drawRoundedRect(QRectF(20.5, 20, 7, 18), 2.5, 2.5);
}

// --- toolbar icons (24 pixels, drawn on the same 48-unit square) --------------

void plusMinus(QPainter &p, bool plus, const QColor &light, const QColor &dark)
{
    badge(p, QPointF(24, 24), 20, light, dark);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 24), QPointF(35, 24));
    if (plus)
        p.drawLine(QPointF(24, 13), QPointF(24, 35));
}

void stopIcon(QPainter &p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(22.5 + i * 45.0);
        octagon << QPointF(24 + 21 * qCos(a), 24 + 21 * qSin(a));
    }
    QLinearGradient g(0, 3, 0, 45);
    g.setColorAt(0, rgb("#f0584f"));
    g.setColorAt(1, rgb("#b71c1c"));
    p.setPen(QPen(rgb("#7a1010"), 2, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(15, 15, 18, 18), 2, 2);
}

void folderIcon(QPainter &p)
{
    QPainterPath back;
    back.moveTo(4, 12);
    back.lineTo(4, 41);
    back.lineTo(44, 41);
    back.lineTo(44, 15);
    back.lineTo(22, 15);
    back.lineTo(18, 10);
    back.lineTo(6, 10);
    back.closeSubpath();
    p.setPen(QPen(rgb("#a8741a"), 2, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(rgb("#e9b44c"));
    p.drawPath(back);
    QLinearGradient g(0, 19, 0, 41);
    g.setColorAt(0, rgb("#ffd978"));
    g.setColorAt(1, rgb("#f0b429"));
    QPainterPath front;
    front.moveTo(4, 41);
    front.lineTo(8, 20);
    front.lineTo(46, 20);
    front.lineTo(44, 41);
    front.closeSubpath();
    p.setBrush(g);
    p.drawPath(front);
}

void cogIcon(QPainter &p)
{
    const int teeth = 8;
    const QPointF c(24, 24);
    QPainterPath gear;
    for (int i = 0; i < teeth; ++i) {
        // Each tooth: a flat top between two flanks on the outer radius.
        const qreal step = 360.0 / teeth;
        const qreal a0 = i * step;
        const qreal pts[4][2] = {{a0 - step * 0.30, 16}, {a0 - step * 0.18, 22},
                                 {a0 + step * 0.18, 22}, {a0 + step * 0.30, 16}};
        for (int k = 0; k < 4; ++k) {
            const qreal a = qDegreesToRadians(pts[k][0]);
            const QPointF pt(c.x() + pts[k][1] * qSin(a), c.y() - pts[k][1] * qCos(a));
            if (i == 0 && k == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
    }
    gear.closeSubpath();
    gear.addEllipse(c, 6.5, 6.5); // the hole (odd-even fill)
    QLinearGradient g(0, 2, 0, 46);
    g.setColorAt(0, rgb("#aeb6c2"));
    g.setColorAt(1, rgb("#5c6675"));
    p.setPen(QPen(rgb("#3b424d"), 1.8, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(gear);
}

void slidersIcon(QPainter &p)
{
    const qreal rows[3] = {11, 24, 37};
    const qreal knobs[3] = {31, 15, 26};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(rgb("#56606e"), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, rows[i]), QPointF(42, rows[i]));
        p.setPen(QPen(rgb("#1d4f91"), 1.8));
        p.setBrush(rgb("#4a90e2"));
        p.drawRoundedRect(QRectF(knobs[i] - 4.5, rows[i] - 7, 9, 14), 2.5, 2.5);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);

    struct Icon {
        const char *file;
        int size;
        Drawing draw;
    };
    const Icon icons[] = {
        {"48.png", 48, appIcon(true)},
        {"32.png", 32, appIcon(false)},
        {"035.png", 48, helpIcon},
        {"002.png", 48, alertIcon},
        {"006.png", 48, infoIcon},
        {"078.png", 24, [](QPainter &p) { plusMinus(p, true, rgb("#6fd36f"), rgb("#23912f")); }},
        {"076.png", 24, [](QPainter &p) { plusMinus(p, false, rgb("#f2766e"), rgb("#c0302a")); }},
        {"058.png", 24, stopIcon},
        {"113.png", 24, folderIcon},
        {"072.png", 24, cogIcon},
        {"121.png", 24, slidersIcon},
    };
    int failures = 0;
    for (const Icon &icon : icons) {
        const QString path = QDir(outDir).filePath(QString::fromLatin1(icon.file));
        if (!render(icon.size, icon.draw).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
