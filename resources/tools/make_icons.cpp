// Draws the program's icons with QPainter and writes them as PNG files.
// Everything is drawn from paths (no fonts), so the output depends on nothing
// but this file and Qt. Run through the "icons" build target, which writes
// into resources/icons/ of the source tree; the PNG files are committed.
//
// Each picture is written at its own size and at twice that size
// ("name@2x.png", which Qt picks on screens scaled to 200%), and the
// application icon also at the sizes of the icon theme (hicolor/NxN/apps/).
// Every one of them is drawn afresh at its pixel size, never scaled from
// another bitmap.
//
// Each picture is drawn twice more for dark windows ("name-dark.png" and
// "name-dark@2x.png"): a dark rim or grey that sets a shape off a light window
// vanishes into a dark one, so there the edges are light tints of their fills
// and the greys are lighter.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Which window a picture is drawn for.
enum class Ground { Light, Dark };

// Every picture is drawn on a 48-unit square; the painter's scale maps the
// units to pixels. `px` is the size in pixels of the picture being made, so a
// drawing can leave out detail that would only be noise at small sizes.
using Drawing = std::function<void(QPainter &, int px)>;

constexpr qreal Units = 48.0;

// The ground of the picture being drawn; the drawings ask for their edge
// colours through edge() and lit(), which read it.
Ground ground = Ground::Light;

QImage render(int px, const Drawing &draw, Ground forGround)
{
    ground = forGround;
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(px / Units, px / Units);
    draw(p, px);
    p.end();
    ground = Ground::Light;
    return img;
}

QColor rgb(const char *hex) { return QColor(QString::fromLatin1(hex)); }

// --- colours for the ground ----------------------------------------------------
//
// On a dark window an edge must be light: its relative luminance at least
// EdgeLuminance, which stands out 3:1 from any window up to a mid-dark grey
// (#525252), the darkest a light edge is drawn against being black.

constexpr double EdgeLuminance = 0.35;

double luminance(const QColor &c)
{
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor towardsWhite(const QColor &c, double t)
{
    return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * t), float(c.greenF() + (1 - c.greenF()) * t),
                            float(c.blueF() + (1 - c.blueF()) * t), c.alphaF());
}

// `colour` on a light window; on a dark one the colour mixed with white until
// it is at least as light as `luminanceWanted` (and at least by `least`).
QColor lit(const QColor &colour, double luminanceWanted = EdgeLuminance, double least = 0.0)
{
    if (ground == Ground::Light)
        return colour;
    for (double t = least; t < 1.0; t += 0.02) {
        const QColor mixed = towardsWhite(colour, t);
        if (luminance(mixed) >= luminanceWanted)
            return mixed;
    }
    return QColor(Qt::white);
}

// The edge of a shape: `onLight`, dark, on a light window; on a dark one a
// light tint of the shape's fill `fill`, which reads as its rim.
QColor edge(const QColor &onLight, const QColor &fill)
{
    return ground == Ground::Light ? onLight : lit(fill, EdgeLuminance, 0.35);
}

// --- keeping lines sharp at every size ----------------------------------------
//
// A stroke 1.5 units wide is 0.75 pixels at 24 pixels and 1.5 pixels at 48:
// either way it smears over two half-covered pixels. Strokes are therefore
// rounded to whole pixels (never thinner than one), and straight edges are put
// on pixel boundaries, or on pixel centres for a stroke an odd number of
// pixels wide, so that a line covers whole pixels.

qreal pixelsPerUnit(const QPainter &p) { return p.worldTransform().m11(); }

int strokePixels(const QPainter &p, qreal width)
{
    return std::max(1, int(std::lround(width * pixelsPerUnit(p))));
}

// A stroke width in units, rounded to a whole number of pixels.
qreal crisp(const QPainter &p, qreal width) { return strokePixels(p, width) / pixelsPerUnit(p); }

QPen crispPen(const QPainter &p, const QColor &colour, qreal width, Qt::PenCapStyle cap = Qt::SquareCap,
              Qt::PenJoinStyle join = Qt::MiterJoin)
{
    return QPen(colour, crisp(p, width), Qt::SolidLine, cap, join);
}

// A coordinate moved onto the pixel grid: to a boundary for fills and strokes
// an even number of pixels wide, to a pixel centre for odd ones.
qreal snap(const QPainter &p, qreal v, qreal strokeWidth = 0)
{
    const qreal s = pixelsPerUnit(p);
    const bool odd = strokeWidth > 0 && strokePixels(p, strokeWidth) % 2 == 1;
    const qreal d = v * s;
    return (odd ? std::floor(d) + 0.5 : std::round(d)) / s;
}

QPointF snap(const QPainter &p, const QPointF &pt, qreal strokeWidth = 0)
{
    return QPointF(snap(p, pt.x(), strokeWidth), snap(p, pt.y(), strokeWidth));
}

QRectF snap(const QPainter &p, const QRectF &r, qreal strokeWidth = 0)
{
    const QPointF tl = snap(p, r.topLeft(), strokeWidth);
    const QPointF br = snap(p, r.bottomRight(), strokeWidth);
    return QRectF(tl, br);
}

// A circle whose outline meets the grid where it is flattest (top, bottom and
// sides): centre on a boundary, radius to a boundary or a centre.
void crispCircle(QPainter &p, QPointF c, qreal r, qreal strokeWidth = 0)
{
    c = snap(p, c);
    p.drawEllipse(c, snap(p, r, strokeWidth), snap(p, r, strokeWidth));
}

// --- shared shapes -------------------------------------------------------------

// A round badge with a soft top-down shading and a darker rim.
void badge(QPainter &p, const QPointF &c, qreal r, const QColor &light, const QColor &dark)
{
    QLinearGradient g(c.x(), c.y() - r, c.x(), c.y() + r);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(crispPen(p, edge(dark.darker(130), light), 1.5));
    p.setBrush(g);
    crispCircle(p, c, r, 1.5);
}

// A soft white sheen over the top of a badge, for the larger sizes.
void sheen(QPainter &p, const QPointF &c, qreal r)
{
    QLinearGradient g(0, c.y() - r, 0, c.y());
    g.setColorAt(0, QColor(255, 255, 255, 110));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(c.x(), c.y() - r * 0.42), r * 0.78, r * 0.52);
}

// --- application icon: a clock face with a rubber stamp in front of it ------

// How much of the drawing a size can show.
enum class Detail {
    Tiny,   // 16 pixels: the outlines, the hands, no marks
    Small,  // up to 32 pixels: the quarter marks
    Normal, // up to 64 pixels: all twelve hour marks
    Large,  // bigger: minute marks, sheen and the grain of the wood
};

Detail detailFor(int px)
{
    if (px <= 16)
        return Detail::Tiny;
    if (px <= 32)
        return Detail::Small;
    if (px <= 64)
        return Detail::Normal;
    return Detail::Large;
}

void clockFace(QPainter &p, Detail detail)
{
    const QPointF c(20, 20);
    badge(p, c, 18, rgb("#5b8fd6"), rgb("#1f4f99"));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb("#fdfbf4"));
    // At 16 pixels the rim would vanish into the face: give it more room.
    crispCircle(p, c, detail == Detail::Tiny ? 13.5 : 14.5);
    if (detail == Detail::Large) {
        // A thin inner ring and a mark for every minute.
        p.setPen(QPen(rgb("#c9cfd9"), 0.35));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 13.6, 13.6);
        p.setPen(QPen(rgb("#8791a3"), 0.4, Qt::SolidLine, Qt::RoundCap));
        for (int m = 0; m < 60; ++m) {
            if (m % 5 == 0)
                continue;
            const qreal a = qDegreesToRadians(m * 6.0);
            p.drawLine(QPointF(c.x() + 12.6 * qSin(a), c.y() - 12.6 * qCos(a)),
                       QPointF(c.x() + 13.4 * qSin(a), c.y() - 13.4 * qCos(a)));
        }
    }
    // Hour marks: all twelve when there is room, the quarters otherwise.
    if (detail != Detail::Tiny) {
        for (int h = 0; h < 12; ++h) {
            const bool major = h % 3 == 0;
            if (detail == Detail::Small && !major)
                continue;
            const qreal a = qDegreesToRadians(h * 30.0);
            const qreal r1 = major ? 10.5 : 12.0;
            p.setPen(crispPen(p, rgb("#33425c"), major ? 2.0 : 1.2, Qt::RoundCap));
            p.drawLine(QPointF(c.x() + r1 * qSin(a), c.y() - r1 * qCos(a)),
                       QPointF(c.x() + 13.2 * qSin(a), c.y() - 13.2 * qCos(a)));
        }
    }
    // Ten past ten; bolder where few pixels must carry them.
    const bool tiny = detail == Detail::Tiny;
    auto hand = [&](qreal degrees, qreal length, qreal width) {
        const qreal a = qDegreesToRadians(degrees);
        p.setPen(crispPen(p, rgb("#1c2434"), width, Qt::RoundCap));
        p.drawLine(c, QPointF(c.x() + length * qSin(a), c.y() - length * qCos(a)));
    };
    hand(305, 7.5, tiny ? 3.4 : 2.6);
    hand(60, tiny ? 10 : 10.5, tiny ? 3.0 : 1.8);
    if (!tiny) {
        p.setPen(Qt::NoPen);
        p.setBrush(rgb("#c62828"));
        p.drawEllipse(c, 1.8, 1.8);
    }
    if (detail == Detail::Large)
        sheen(p, c, 17);
}

void rubberStamp(QPainter &p, Detail detail)
{
    const bool tiny = detail == Detail::Tiny;
    // The imprint under the stamp, then the stamp: rubber pad, block, neck, knob.
    p.setPen(Qt::NoPen);
    if (!tiny) {
        p.setBrush(QColor(198, 40, 40, 90));
        p.drawRoundedRect(QRectF(23, 43.5, 24, 3.5), 1.5, 1.5);
    }

    const qreal edge = 1.2;
    const QRectF blockRect = snap(p, QRectF(24, 34, 22, 8), edge);
    QLinearGradient block(0, blockRect.top(), 0, blockRect.bottom());
    block.setColorAt(0, rgb("#e0524a"));
    block.setColorAt(1, rgb("#a31f1f"));
    p.setPen(crispPen(p, ::edge(rgb("#6e1212"), rgb("#e0524a")), edge));
    p.setBrush(block);
    p.drawRoundedRect(blockRect, 1.5, 1.5);
    if (detail == Detail::Large) {
        // A lighter bevel along the top of the block.
        p.setPen(QPen(QColor(255, 255, 255, 90), 0.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(blockRect.left() + 1.6, blockRect.top() + 1.1),
                   QPointF(blockRect.right() - 1.6, blockRect.top() + 1.1));
    }
    p.setBrush(lit(rgb("#3a3a3a")));
    p.setPen(Qt::NoPen);
    p.drawRect(snap(p, QRectF(25, 42, 20, 2)));
    if (detail == Detail::Large) {
        // The ridges of the rubber.
        p.setPen(QPen(QColor(255, 255, 255, 45), 0.4));
        for (qreal x = 26.5; x < 44.5; x += 1.5)
            p.drawLine(QPointF(x, 42.4), QPointF(x, 43.6));
    }

    QLinearGradient wood(31, 0, 39, 0);
    wood.setColorAt(0, rgb("#c58a4a"));
    wood.setColorAt(0.5, rgb("#e6b47a"));
    wood.setColorAt(1, rgb("#9c6430"));
    p.setPen(crispPen(p, ::edge(rgb("#6b3f16"), rgb("#e6b47a")), 1.0, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(wood);
    QPainterPath neck;
    if (tiny) {
        neck.addRect(QRectF(32.5, 26, 5, 8));
    } else {
        neck.moveTo(32.5, 34);
        neck.cubicTo(33.5, 30, 32, 28, 32, 26);
        neck.lineTo(38, 26);
        neck.cubicTo(38, 28, 36.5, 30, 37.5, 34);
        neck.closeSubpath();
    }
    p.drawPath(neck);
    QRadialGradient knob(33.5, 21.5, 7);
    knob.setColorAt(0, rgb("#f2c894"));
    knob.setColorAt(1, rgb("#a8692f"));
    p.setBrush(knob);
    p.drawEllipse(QPointF(35, 22.5), 5.5, 5);
    if (detail == Detail::Large) {
        // Grain along the neck, and a glint on the knob.
        p.setPen(QPen(QColor(107, 63, 22, 90), 0.35, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath grain;
        grain.moveTo(34.2, 33.4);
        grain.cubicTo(34.8, 30, 33.8, 28.5, 33.9, 26.6);
        grain.moveTo(35.9, 33.4);
        grain.cubicTo(35.4, 30.5, 36.4, 28.5, 36.1, 26.6);
        p.drawPath(grain);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(QPointF(33, 20.3), 1.9, 1.2);
    }
}

void appIcon(QPainter &p, int px)
{
    const Detail detail = detailFor(px);
    clockFace(p, detail);
    rubberStamp(p, detail);
}

// --- dialog icons -------------------------------------------------------------

void helpIcon(QPainter &p, int)
{
    badge(p, QPointF(24, 24), 21, rgb("#6ea8f0"), rgb("#1d5bb8"));
    QPainterPath q;
    q.moveTo(16.5, 18.5);
    q.cubicTo(16.5, 12, 21, 9.5, 24.5, 9.5);
    q.cubicTo(29, 9.5, 32, 12.5, 32, 16.5);
    q.cubicTo(32, 21, 28, 22.5, 26, 24.5);
    q.cubicTo(24.5, 26, 24.5, 27.5, 24.5, 29.5);
    p.setPen(crispPen(p, Qt::white, 5.2, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24.5, 37), 3.3, 3.3);
}

void alertIcon(QPainter &p, int)
{
    QPainterPath tri;
    const qreal bottom = snap(p, 42.0, 2.4);
    tri.moveTo(24, 4);
    tri.lineTo(45, bottom);
    tri.lineTo(3, bottom);
    tri.closeSubpath();
    QLinearGradient g(0, 4, 0, 42);
    g.setColorAt(0, rgb("#ffd54a"));
    g.setColorAt(1, rgb("#f29a0c"));
    p.setPen(crispPen(p, edge(rgb("#a85e00"), rgb("#ffd54a")), 2.4, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
    const qreal x = snap(p, 24.0, 5);
    p.setPen(crispPen(p, rgb("#2b2b2b"), 5, Qt::RoundCap));
    p.drawLine(QPointF(x, 16), QPointF(x, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb("#2b2b2b"));
    p.drawEllipse(QPointF(x, 35.5), 3, 3);
}

void infoIcon(QPainter &p, int)
{
    badge(p, QPointF(24, 24), 21, rgb("#7cc4f5"), rgb("#1f77c4"));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 13.5), 3.4, 3.4);
    p.drawRoundedRect(snap(p, QRectF(20.5, 20, 7, 18)), 2.5, 2.5);
}

// --- toolbar icons (24 pixels, drawn on the same 48-unit square) --------------

void plusMinus(QPainter &p, bool plus, const QColor &light, const QColor &dark)
{
    badge(p, QPointF(24, 24), 20, light, dark);
    // The bars are filled rectangles on whole pixels, so they are as sharp as
    // the size allows; their ends are rounded like a round-capped stroke.
    const qreal half = 3.5;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(snap(p, QRectF(9.5, 24 - half, 29, 2 * half)), half, half);
    if (plus)
        p.drawRoundedRect(snap(p, QRectF(24 - half, 9.5, 2 * half, 29)), half, half);
}

void stopIcon(QPainter &p, int)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(22.5 + i * 45.0);
        octagon << QPointF(24 + 21 * qCos(a), 24 + 21 * qSin(a));
    }
    // The four straight sides that run along the grid sit on it.
    for (QPointF &pt : octagon)
        pt = QPointF(std::abs(pt.x() - 24) > 15 ? snap(p, pt.x(), 2) : pt.x(),
                     std::abs(pt.y() - 24) > 15 ? snap(p, pt.y(), 2) : pt.y());
    QLinearGradient g(0, 3, 0, 45);
    g.setColorAt(0, rgb("#f0584f"));
    g.setColorAt(1, rgb("#b71c1c"));
    p.setPen(crispPen(p, edge(rgb("#7a1010"), rgb("#f0584f")), 2, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(snap(p, QRectF(15, 15, 18, 18)), 2, 2);
}

void folderIcon(QPainter &p, int)
{
    const qreal w = 2;
    auto s = [&p, w](qreal v) { return snap(p, v, w); };
    QPainterPath back;
    back.moveTo(s(4), 12);
    back.lineTo(s(4), s(41));
    back.lineTo(s(44), s(41));
    back.lineTo(s(44), s(15));
    back.lineTo(22, s(15));
    back.lineTo(18, s(10));
    back.lineTo(6, s(10));
    back.closeSubpath();
    p.setPen(crispPen(p, edge(rgb("#a8741a"), rgb("#ffd978")), w, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(rgb("#e9b44c"));
    p.drawPath(back);
    QLinearGradient g(0, 19, 0, 41);
    g.setColorAt(0, rgb("#ffd978"));
    g.setColorAt(1, rgb("#f0b429"));
    QPainterPath front;
    front.moveTo(s(4), s(41));
    front.lineTo(8, s(20));
    front.lineTo(46, s(20));
    front.lineTo(44, s(41));
    front.closeSubpath();
    p.setBrush(g);
    p.drawPath(front);
}

void cogIcon(QPainter &p, int)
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
            QPointF pt(c.x() + pts[k][1] * qSin(a), c.y() - pts[k][1] * qCos(a));
            // The tops of the upright and level teeth lie along the grid.
            if (i % 2 == 0 && (k == 1 || k == 2)) {
                if (i % 4 == 0)
                    pt.setY(snap(p, pt.y(), 1.8));
                else
                    pt.setX(snap(p, pt.x(), 1.8));
            }
            if (i == 0 && k == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
    }
    gear.closeSubpath();
    gear.addEllipse(c, 6.5, 6.5); // the hole (odd-even fill)
    QLinearGradient g(0, 2, 0, 46);
    g.setColorAt(0, lit(rgb("#aeb6c2"), 0.6));
    g.setColorAt(1, lit(rgb("#5c6675"), 0.3));
    p.setPen(crispPen(p, edge(rgb("#3b424d"), rgb("#aeb6c2")), 1.8, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(gear);
}

void slidersIcon(QPainter &p, int)
{
    const qreal rows[3] = {11, 24, 37};
    const qreal knobs[3] = {31, 15, 26};
    for (int i = 0; i < 3; ++i) {
        const qreal y = snap(p, rows[i], 4);
        p.setPen(crispPen(p, lit(rgb("#56606e")), 4, Qt::RoundCap));
        p.drawLine(QPointF(6, y), QPointF(42, y));
        p.setPen(crispPen(p, edge(rgb("#1d4f91"), rgb("#4a90e2")), 1.8));
        p.setBrush(rgb("#4a90e2"));
        p.drawRoundedRect(snap(p, QRectF(knobs[i] - 4.5, rows[i] - 7, 9, 14), 1.8), 2.5, 2.5);
    }
}

// A magnifying glass over the face of a clock: the new dates looked at before
// anything changes.
void previewIcon(QPainter &p, int)
{
    const QPointF c(20, 20);
    QRadialGradient glass(QPointF(16, 15), 16);
    glass.setColorAt(0, rgb("#ffffff"));
    glass.setColorAt(1, rgb("#cfe6fb"));
    // The handle first, so the rim covers its end.
    p.setPen(crispPen(p, lit(rgb("#3b424d")), 7, Qt::RoundCap));
    p.drawLine(QPointF(31, 31), QPointF(42, 42));
    p.setPen(crispPen(p, edge(rgb("#1d4f91"), rgb("#4a90e2")), 3.5));
    p.setBrush(glass);
    p.drawEllipse(c, 14, 14);
    // The hands, on the grid: one straight up, one level.
    const qreal x = snap(p, c.x(), 2.5);
    const qreal y = snap(p, c.y(), 2.5);
    p.setPen(crispPen(p, rgb("#2b2b2b"), 2.5, Qt::RoundCap));
    p.drawLine(QPointF(x, y), QPointF(x, 11));
    p.drawLine(QPointF(x, y), QPointF(27, y));
}

bool write(const QImage &image, const QString &path)
{
    if (QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir outDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    struct Icon {
        const char *name;
        int size;
        Drawing draw;
    };
    const Icon icons[] = {
        {"48", 48, appIcon},
        {"32", 32, appIcon},
        {"035", 48, helpIcon},
        {"002", 48, alertIcon},
        {"006", 48, infoIcon},
        {"078", 24, [](QPainter &p, int) { plusMinus(p, true, rgb("#6fd36f"), rgb("#23912f")); }},
        {"076", 24, [](QPainter &p, int) { plusMinus(p, false, rgb("#f2766e"), rgb("#c0302a")); }},
        {"058", 24, stopIcon},
        {"113", 24, folderIcon},
        {"072", 24, cogIcon},
        {"121", 24, slidersIcon},
        {"090", 24, previewIcon},
    };
    int failures = 0;
    const std::pair<Ground, const char *> grounds[] = {{Ground::Light, ""}, {Ground::Dark, "-dark"}};
    for (const Icon &icon : icons) {
        for (const auto &[forGround, mark] : grounds) {
            const QString name = QString::fromLatin1(icon.name) + QLatin1String(mark);
            failures += !write(render(icon.size, icon.draw, forGround), outDir.filePath(name + QStringLiteral(".png")));
            failures += !write(render(2 * icon.size, icon.draw, forGround),
                               outDir.filePath(name + QStringLiteral("@2x.png")));
        }
    }

    // The application icon in the icon theme, under the program's id. The
    // scalable version beside them is written by hand from the same drawing.
    for (int px : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = outDir.filePath(
            QStringLiteral("hicolor/%1x%1/apps/example.brackenfold.Stampwright.png").arg(px));
        failures += !write(render(px, appIcon, Ground::Light), path);
    }
    return failures == 0 ? 0 : 1;
}
