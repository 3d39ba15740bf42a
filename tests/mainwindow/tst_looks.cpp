// Every window of the program as a person sees it, with a light and with a
// dark palette (Fusion), at the scale the test runs at: ctest runs it once at
// 100% and once at 200% (QT_SCALE_FACTOR=2). Each window is grabbed and its
// picture written to the build's test-pictures folder, to be looked at; then
// its texts and pictures are checked to stand out from what they are drawn on,
// and to be drawn with every pixel the scale gives them.
//
// Nothing is compared pixel for pixel: a label's text colour is measured
// against its background, and a picture's outline against the window colour,
// as contrast ratios of relative luminance with a margin.
#include "tests/common/RunSettings.h"
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedWindowSeams.h"
#include "tests/common/ViewHelpers.h"
#include "dialogs/MessageDialogs.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreviewWindow.h"
#include "mainwindow/RowIcons.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "platform/FolderItem.h"
#include "prefsdialog/Calendar.h"
#include "settings/Globals.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using Settings::Key;

namespace {

// --- measuring -----------------------------------------------------------------

// Relative luminance of a colour (sRGB, as WCAG 2 defines it), 0 to 1.
double luminance(const QColor &colour)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

// Contrast ratio of two colours, 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// What a pixel of a picture with transparency looks like drawn on `ground`.
QColor drawnOn(QRgb pixel, const QColor &ground)
{
    const double a = qAlpha(pixel) / 255.0;
    auto mix = [a](int over, int under) { return int(std::lround(over * a + under * (1.0 - a))); };
    return QColor(mix(qRed(pixel), ground.red()), mix(qGreen(pixel), ground.green()), mix(qBlue(pixel), ground.blue()));
}

// Text stands out from its background with at least 4.5:1, bold text (the
// calendar's day initials) with at least 3:1; the outline of a picture with
// at least 3:1, as for any shape a person must make out.
constexpr double TextContrast = 4.5;
constexpr double BoldTextContrast = 3.0;
constexpr double ShapeContrast = 3.0;
// How much of a picture's outline must stand out. A picture drawn for its
// background shows all of it; a few antialiased corners may blend in.
constexpr double OutlineShown = 0.9;

// The share of a picture's outline that a person can make out on `ground`.
// The outline is every drawn pixel (at least half opaque) beside an undrawn
// one; it counts as seen where a pixel within `reach` pixels of it, inside
// the picture, stands out from the ground by ShapeContrast. So a dark rim on a
// dark window is not seen, but a light fill just inside it is.
double outlineShown(const QImage &picture, const QColor &ground, int reach)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    auto drawn = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
    };
    int outline = 0;
    int seen = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!drawn(x, y) || (drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1)))
                continue;
            ++outline;
            bool stands = false;
            for (int v = y - reach; v <= y + reach && !stands; ++v) {
                for (int u = x - reach; u <= x + reach && !stands; ++u)
                    stands = drawn(u, v) && contrast(drawnOn(image.pixel(u, v), ground), ground) >= ShapeContrast;
            }
            seen += stands;
        }
    }
    return outline == 0 ? 0.0 : double(seen) / outline;
}

// Whether a picture holds detail finer than its pixels doubled: a drawing
// made at its size, not a smaller one scaled up.
bool finerThanDoubled(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                return true;
        }
    }
    return false;
}

// How far apart two pictures of one size are: the mean over their pixels of
// the largest difference in a channel (premultiplied, 0 to 255).
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int v = 0; v < x.height(); ++v) {
        for (int u = 0; u < x.width(); ++u) {
            const QRgb p = x.pixel(u, v);
            const QRgb q = y.pixel(u, v);
            sum += std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                             std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return sum / (x.width() * x.height());
}

// Two drawings of one picture at different sizes differ along their edges
// only; a picture in the wrong place or colours differs by far more.
constexpr double NearDrawings = 24.0;

// --- palettes ------------------------------------------------------------------

// A dark desktop palette, as a dark theme (Plasma's, qt6ct's) hands it to Qt:
// light text on dark greys, a mid blue for links and selections.
QPalette darkPalette()
{
    QPalette p;
    const QColor text(0xf0, 0xf0, 0xf0);
    const QColor quiet(0x80, 0x80, 0x80);
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x25, 0x25, 0x25));
    p.setColor(QPalette::AlternateBase, QColor(0x2e, 0x2e, 0x2e));
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x50, 0x50));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::LinkVisited, QColor(0x8a, 0x5b, 0xd6));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, quiet);
    return p;
}

enum class Scheme {
    Light,         // made and shown with Fusion's light palette
    Dark,          // made and shown with the dark palette
    LightThenDark, // made with the light palette, shown after the desktop went dark
    DarkThenLight, // and the other way round
};

} // namespace

Q_DECLARE_METATYPE(Scheme)

namespace {

QString schemeName(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Light:
        return QStringLiteral("light");
    case Scheme::Dark:
        return QStringLiteral("dark");
    case Scheme::LightThenDark:
        return QStringLiteral("light-then-dark");
    case Scheme::DarkThenLight:
        return QStringLiteral("dark-then-light");
    }
    return {};
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The colour a widget is drawn on: its own, or that of the nearest widget
// behind it that fills its background (the window at the latest).
QColor groundOf(const QWidget *widget)
{
    const QWidget *w = widget;
    while (w->parentWidget() && !w->isWindow() && !w->autoFillBackground())
        w = w->parentWidget();
    return w->palette().color(w->backgroundRole());
}

} // namespace

class TstLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windows_data();
    void windows();

private:
    QString makeFile(const QString &name);
    // Opens the window named `name` and hands it to `look` while it is shown.
    void open(const QString &name, const std::function<void(QWidget *)> &look);
    void setScheme(bool dark);

    // The checks, each for one kind of thing a window shows.
    void checkPicture(QWidget *window, const QString &file);
    void checkTexts(QWidget *window);
    void checkToolbarPictures(QWidget *window);
    void checkCanvasPictures(QWidget *window);
    void checkRowPictures(QWidget *window);

    qreal m_ratio = 1.0;
    QString m_pictures;
    QStyle *m_style = nullptr;
    QPalette m_light;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<ScopedUserFolders> m_folders;
    std::optional<ScopedYieldHook> m_yield;
    std::optional<ScopedClock> m_clock;
    std::unique_ptr<MainWindow> m_window;
    const ScopedAvailableSize m_screen {QSize(1200, 900)};
};

void TstLooks::initTestCase()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    m_light = QApplication::style()->standardPalette();
    m_ratio = qApp->devicePixelRatio();
    m_pictures = QStringLiteral(STAMPWRIGHT_TEST_PICTURES);
    QVERIFY(QDir().mkpath(m_pictures));
    qInfo("window pictures at %.0f%% are written to %s", m_ratio * 100, qPrintable(m_pictures));
}

void TstLooks::cleanupTestCase() { QApplication::setPalette(m_light); }

void TstLooks::init()
{
    setScheme(false);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *name : {"config", "docs", "data", "state"})
        QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(name)));
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    // Saturday 14 March 2026: the calendar shows today in bold.
    m_clock.emplace(DateTime::FromParts(2026, 3, 14, 10, 24, 0));
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2026, 3, 14, 10, 24, 0));
    WriteRunSettings(false);
    Globals::Touching = false;
    Globals::Aborted = false;
    m_yield.emplace([] { QCoreApplication::processEvents(); });
}

void TstLooks::cleanup()
{
    m_window.reset();
    m_yield.reset();
    m_clock.reset();
    m_folders.reset();
    m_dir.reset();
    Globals::Touching = false;
    Globals::Aborted = false;
    setScheme(false);
}

void TstLooks::setScheme(bool dark)
{
    QApplication::setPalette(dark ? darkPalette() : m_light);
    settle();
}

QString TstLooks::makeFile(const QString &name)
{
    const QString path = m_dir->filePath(QStringLiteral("data/") + name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("some text\n");
    return path;
}

void TstLooks::open(const QString &name, const std::function<void(QWidget *)> &look)
{
    // The main window with rows of each kind, two of them selected, so every
    // toolbar command is live; one run done, so the history lists it.
    m_window = std::make_unique<MainWindow>();
    m_window->Event_Open();
    QDir(m_dir->filePath(QStringLiteral("data"))).mkpath(QStringLiteral("Holiday"));
    for (const QString &path : {m_dir->filePath(QStringLiteral("data/Holiday")), makeFile(QStringLiteral("notes.txt")),
                                makeFile(QStringLiteral("photo.png")), makeFile(QStringLiteral("report.pdf"))})
        m_window->AddItem(FolderItem(path));
    m_window->resize(720, 360);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    if (name == u"history") {
        ScopedAnswers answers;
        m_window->TouchItems(false);
    }
    SelectRows(m_window->Listbox1(), {1, 2});
    m_window->ToolbarStatus();
    m_window->HandleMenuStatus();
    settle();

    // Modal windows are looked at once on screen, then closed unanswered.
    ScopedAnswers answers([&look](QDialog *dialog) {
        settle();
        look(dialog);
    });
    if (name == u"main") {
        look(m_window.get());
    } else if (name == u"prefs") {
        Settings::WriteInt(Key::How, 1); // a specific date: its fields live
        m_window->ShowPreferences();
    } else if (name == u"calendar") {
        Calendar::GetDate(DateTime::FromParts(2026, 3, 14, 10, 24, 0), m_window.get());
    } else if (name == u"history") {
        m_window->ShowTouchHistory();
        TouchHistoryWindow *history = m_window->HistoryWindow();
        QVERIFY(history);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        QTRY_COMPARE(history->RunList()->topLevelItemCount(), 1);
        QTRY_VERIFY(!history->RunList()->topLevelItem(0)->text(TouchHistoryWindow::State).isEmpty());
        look(history);
        history->close();
    } else if (name == u"preview") {
        answers.SetHook([&look](QDialog *dialog) {
            auto *preview = qobject_cast<PreviewWindow *>(dialog);
            QVERIFY(preview);
            QTRY_VERIFY(preview->IsFilled());
            settle();
            look(preview);
        });
        m_window->ShowPreview();
    } else if (name == u"question") {
        Settings::WriteBool(Key::ConfirmTouch, true);
        m_window->TouchItems(false);
    } else if (name == u"notice") {
        Settings::WriteBool(Key::Creation, false);
        Settings::WriteBool(Key::Modified, false);
        m_window->TouchItems(false);
    } else if (name == u"about") {
        m_window->ShowAbout();
    } else {
        QFAIL(qPrintable(QStringLiteral("no window called %1").arg(name)));
    }
    const QList<MessageDialogs::Message> shown = answers.Take();
    if (name == u"question")
        QVERIFY(shown.size() == 1 && shown.first().kind == MessageDialogs::Kind::Question);
    if (name == u"notice")
        QVERIFY(shown.size() == 1 && shown.first().kind == MessageDialogs::Kind::Notice && shown.first().alert);
}

void TstLooks::windows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Scheme>("scheme");
    for (const char *window : {"main", "prefs", "calendar", "history", "preview", "question", "notice", "about"}) {
        for (Scheme scheme : {Scheme::Light, Scheme::Dark, Scheme::LightThenDark, Scheme::DarkThenLight})
            QTest::addRow("%s %s", window, qPrintable(schemeName(scheme)))
                << QString::fromLatin1(window) << scheme;
    }
}

// Each window, made and shown with each palette (and turned dark or light
// while it is open, as when the desktop changes its theme): its picture
// written, its texts and pictures standing out, at every pixel of the scale.
void TstLooks::windows()
{
    QFETCH(QString, window);
    QFETCH(Scheme, scheme);

    setScheme(scheme == Scheme::Dark || scheme == Scheme::DarkThenLight);
    int looked = 0;
    open(window, [&](QWidget *w) {
        ++looked;
        if (scheme == Scheme::LightThenDark || scheme == Scheme::DarkThenLight)
            setScheme(scheme == Scheme::LightThenDark);
        const QString file = QStringLiteral("%1/%2-%3x-%4.png")
                                 .arg(m_pictures, window)
                                 .arg(qRound(m_ratio))
                                 .arg(schemeName(scheme));
        checkPicture(w, file);
        if (QTest::currentTestFailed())
            return;
        checkTexts(w);
        if (QTest::currentTestFailed())
            return;
        checkToolbarPictures(w);
        if (QTest::currentTestFailed())
            return;
        checkCanvasPictures(w);
        if (QTest::currentTestFailed())
            return;
        checkRowPictures(w);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(looked, 1);
}

// The window's picture, written for a person to look at: as many pixels as
// the scale gives the window.
void TstLooks::checkPicture(QWidget *window, const QString &file)
{
    const QPixmap grab = window->grab();
    QCOMPARE(grab.devicePixelRatio(), m_ratio);
    QCOMPARE(grab.size(), window->size() * m_ratio);
    QVERIFY2(grab.save(file, "PNG"), qPrintable(file));
}

// Every label a person reads (enabled, shown, with text) stands out from
// what it is drawn on, in the active and the inactive window alike.
void TstLooks::checkTexts(QWidget *window)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    int checked = 0;
    for (const QLabel *label : labels) {
        if (!label->isVisible() || !label->isEnabled() || label->text().trimmed().isEmpty())
            continue;
        const bool bold = label->font().bold();
        const double wanted = bold ? BoldTextContrast : TextContrast;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = label->palette().color(group, label->foregroundRole());
            const QWidget *behind = label;
            while (behind->parentWidget() && !behind->isWindow() && !behind->autoFillBackground())
                behind = behind->parentWidget();
            const QColor ground = behind->palette().color(group, behind->backgroundRole());
            const double ratio = contrast(text, ground);
            QVERIFY2(ratio >= wanted,
                     qPrintable(QStringLiteral("%1 \"%2\": text %3 on %4 is %5:1, wanted %6:1")
                                    .arg(label->objectName(), label->text().left(40), text.name(), ground.name())
                                    .arg(ratio, 0, 'f', 2)
                                    .arg(wanted)));
        }
        ++checked;
    }
    QVERIFY(checked > 0);
}

// Each toolbar picture's outline stands out from the window colour, and is
// drawn at the scale's own size.
void TstLooks::checkToolbarPictures(QWidget *window)
{
    const QList<QToolBar *> toolbars = window->findChildren<QToolBar *>();
    for (const QToolBar *toolbar : toolbars) {
        const QColor ground = groundOf(toolbar);
        const QList<QAction *> actions = toolbar->actions();
        int pictures = 0;
        for (const QAction *action : actions) {
            if (action->icon().isNull())
                continue;
            ++pictures;
            const QPixmap shown = action->icon().pixmap(toolbar->iconSize(), m_ratio);
            QCOMPARE(shown.size(), toolbar->iconSize() * m_ratio);
            if (m_ratio > 1)
                QVERIFY2(finerThanDoubled(shown.toImage()), qPrintable(action->objectName()));
            const double seen = outlineShown(shown.toImage(), ground, qCeil(2 * m_ratio));
            QVERIFY2(seen >= OutlineShown,
                     qPrintable(QStringLiteral("%1's picture: %2% of its outline stands out from %3")
                                    .arg(action->objectName())
                                    .arg(qRound(seen * 100))
                                    .arg(ground.name())));
        }
        QCOMPARE(pictures, 8);
    }
}

// The dialogs' pictures (the canvas at their top) likewise, at 48 pixels.
void TstLooks::checkCanvasPictures(QWidget *window)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        const QPixmap shown = label->pixmap();
        if (shown.isNull())
            continue;
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(48, 48));
        QCOMPARE(shown.devicePixelRatio(), m_ratio);
        if (m_ratio > 1)
            QVERIFY(finerThanDoubled(shown.toImage()));
        const QColor ground = groundOf(label);
        const double seen = outlineShown(shown.toImage(), ground, qCeil(2 * m_ratio));
        QVERIFY2(seen >= OutlineShown,
                 qPrintable(QStringLiteral("%1's picture: %2% of its outline stands out from %3")
                                .arg(label->objectName())
                                .arg(qRound(seen * 100))
                                .arg(ground.name())));
    }
}

// The rows' pictures are drawn at the scale's own size, and show there what
// they show at 16 pixels: made smaller again, the finer drawing comes close
// to the plain one.
void TstLooks::checkRowPictures(QWidget *window)
{
    const QList<ItemListView *> lists = window->findChildren<ItemListView *>();
    for (const ItemListView *list : lists) {
        auto *icons = qobject_cast<RowIcons *>(list->itemDelegate());
        QVERIFY(icons);
        QVERIFY(list->model()->rowCount() > 0);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QIcon icon = icons->IconFor(list->model()->index(row, 0));
            const QPixmap shown = icon.pixmap(QSize(16, 16), m_ratio);
            QCOMPARE(shown.size(), QSize(16, 16) * m_ratio);
            if (m_ratio == 1)
                continue;
            QVERIFY2(finerThanDoubled(shown.toImage()), qPrintable(QStringLiteral("row %1").arg(row)));
            const double apart = meanDifference(
                shown.toImage().scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                icon.pixmap(QSize(16, 16), 1.0).toImage());
            QVERIFY2(apart < NearDrawings,
                     qPrintable(QStringLiteral("row %1's finer picture is %2 apart from its plain one")
                                    .arg(row)
                                    .arg(apart, 0, 'f', 1)));
        }
    }
}

QTEST_MAIN(TstLooks)
#include "tst_looks.moc"
