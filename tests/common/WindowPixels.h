#pragma once

// What a window shows, read back from the window system, for the tests that
// check a window was drawn where a person sees it. A test that includes this
// links xcb and defines STAMPWRIGHT_TEST_XCB=1 (stampwright_test_reads_windows()
// in tests/CMakeLists.txt does both); without it the window system's grab is used.

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QtTest>

#if STAMPWRIGHT_TEST_XCB
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>

// What the window itself holds of `area` (the part inside the window). In an
// X server the pixels are asked of the window by its id (GetImage), so a
// window the program never drew reads as one colour, whatever the windows
// around it show; so does a part another window covers (Xvfb keeps no
// backing store). This is not what `xwd -id` reads: where the screen holds
// windows of more than one colormap (the window manager's frames and Qt's
// windows), xwd reads a window that lies wholly inside a lower window of the
// program from that lower window, whose covered part is black. On other
// platforms the window system's grab of the window is all there is.
inline QImage ShownByWindow(QWidget *window, const QRect &area)
{
#if STAMPWRIGHT_TEST_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform may offer the interface without a connection.
    if (xcb_connection_t *connection = x11 && QGuiApplication::platformName() == u"xcb" ? x11->connection() : nullptr) {
        const auto id = xcb_window_t(window->winId());
        xcb_flush(connection);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
        if (!geometry)
            return {};
        // Only what lies inside the window can be asked of it.
        const QRect part = area & QRect(0, 0, geometry->width, geometry->height);
        if (part.isEmpty())
            return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id,
                                              int16_t(part.x()), int16_t(part.y()),
                                              uint16_t(part.width()), uint16_t(part.height()),
                                              ~0u),
                                nullptr),
            &std::free);
        // Only the true-colour depths with 32 bits a pixel in the host's
        // byte order are read; anything else is no picture.
        const int length = image ? xcb_get_image_data_length(image.get()) : 0;
        if (!image || (image->depth != 24 && image->depth != 32)
            || length != part.width() * part.height() * 4
            || xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
            return {};
        return QImage(xcb_get_image_data(image.get()), part.width(), part.height(),
                      part.width() * 4, QImage::Format_RGB32)
            .copy();
    }
#endif
    return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
}

// The whole window, as ShownByWindow() reads it.
inline QImage ShownByWindow(QWidget *window) { return ShownByWindow(window, window->rect()); }

// How many different colours the picture holds (0 for no picture).
inline int ColourCount(const QImage &picture)
{
    if (picture.isNull())
        return 0;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        colours.unite(QSet<QRgb>(line, line + rgb.width()));
    }
    return int(colours.size());
}

// Whether a window's picture shows it drawn: a frame, a background and text
// give at least this many colours even without antialiased type; a window
// the display never drew is one colour throughout.
constexpr int DrawnWindowColours = 4;

// True when the picture holds text: besides its most common colour (the
// background), at least one pixel in a hundred is of another colour. A window
// the display never drew is one colour throughout.
inline bool HoldsText(const QImage &picture)
{
    if (picture.isNull() || picture.width() < 4 || picture.height() < 4)
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    int most = 0;
    for (int n : std::as_const(counts))
        most = std::max(most, n);
    const int all = rgb.width() * rgb.height();
    return all - most >= all / 100;
}

// How long a window is left to the event loop before it is read again: a
// window drawn once must still show what it drew once nothing happens. The
// offscreen platform's picture of a window is the program's own drawing,
// which no window system can lose: there the wait is left out.
inline int IdleMs()
{
    return QGuiApplication::platformName() == u"offscreen" ? 0 : 1500;
}

// Checks that `window` shows text in `text` (a part of it) once drawn, and
// still does, drawn throughout, after the program has been idle a while.
// A failure is reported as any QVERIFY's; the caller checks
// QTest::currentTestFailed() before going on.
inline void VerifyShowsText(QWidget *window, const QRect &text, const QString &name)
{
    QTRY_VERIFY2(HoldsText(ShownByWindow(window, text)), qPrintable(name + QStringLiteral(" shows no text")));
    QTest::qWait(IdleMs());
    const int colours = ColourCount(ShownByWindow(window));
    QVERIFY2(colours >= DrawnWindowColours,
             qPrintable(QStringLiteral("%1 reads %2 colours after idling").arg(name).arg(colours)));
    QVERIFY2(HoldsText(ShownByWindow(window, text)), qPrintable(name + QStringLiteral(" lost its text after idling")));
}
