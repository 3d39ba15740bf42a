#include "dialogs/Pictures.h"
#include "platform/SpecialFolders.h"
#include "tests/common/SamePicture.h"
#include "tests/common/ScopedSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using PictureFn = QPixmap (*)();
Q_DECLARE_METATYPE(PictureFn)

// A file of the resources folder in use.
QString resource(const QString &file) { return SpecialFolders::ResourcesFolder() + QLatin1Char('/') + file; }

// The application's palette turned dark (or back to light) for as long as
// the guard lives. Qt tells the widgets of a new palette through posted
// events: each change is followed by their delivery.
class ScopedDarkPalette
{
public:
    ScopedDarkPalette()
        : m_before(QApplication::palette())
    {
        SetDark(true);
    }
    ~ScopedDarkPalette()
    {
        QApplication::setPalette(m_before);
        QCoreApplication::processEvents();
    }
    ScopedDarkPalette(const ScopedDarkPalette &) = delete;
    ScopedDarkPalette &operator=(const ScopedDarkPalette &) = delete;

    void SetDark(bool dark)
    {
        QPalette palette = m_before;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
            palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        }
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }

private:
    QPalette m_before;
};

// Whether a picture holds detail finer than its pixels doubled.
bool finerThanDoubled(const QImage &picture)
{
    for (int y = 0; y + 1 < picture.height(); y += 2) {
        for (int x = 0; x + 1 < picture.width(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            if (picture.pixel(x + 1, y) != p || picture.pixel(x, y + 1) != p || picture.pixel(x + 1, y + 1) != p)
                return true;
        }
    }
    return false;
}

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Pictures::Forget();
    }

    // Reading the program's pictures loads none of Qt's image format
    // plugins: they read other formats, and asking each whether it reads
    // PNG as well made the window wait before it first showed. First of the
    // tests, before anything in this process has read a picture otherwise.
    void picturesLoadNoImagePlugin()
    {
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
        if (plugins.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty())
            QSKIP("no image format plugin installed");
        const auto mapsNamePlugin = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
        };
        QVERIFY(!mapsNamePlugin());
        QVERIFY(!Pictures::add24().isNull());
        QVERIFY(!Pictures::App48().isNull());
        QVERIFY(!mapsNamePlugin());
    }

    void eachConstantReadsItsFile_data()
    {
        QTest::addColumn<PictureFn>("picture");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        QTest::newRow("App48") << &Pictures::App48 << "48.png" << 48;
        QTest::newRow("App32") << &Pictures::App32 << "32.png" << 32;
        QTest::newRow("info_48") << &Pictures::info_48 << "006.png" << 48;
        QTest::newRow("alert_48") << &Pictures::alert_48 << "002.png" << 48;
        QTest::newRow("help_48") << &Pictures::help_48 << "035.png" << 48;
        QTest::newRow("prefs24") << &Pictures::prefs24 << "121.png" << 24;
        QTest::newRow("folder24") << &Pictures::folder24 << "113.png" << 24;
        QTest::newRow("cog24") << &Pictures::cog24 << "072.png" << 24;
        QTest::newRow("stop24") << &Pictures::stop24 << "058.png" << 24;
        QTest::newRow("add24") << &Pictures::add24 << "078.png" << 24;
        QTest::newRow("del24") << &Pictures::del24 << "076.png" << 24;
    }

    // Each constant shows its own file from the resources folder, at its size,
    // with a transparent background (the double-size file where the screen
    // is scaled).
    void eachConstantReadsItsFile()
    {
        QFETCH(PictureFn, picture);
        QFETCH(QString, file);
        QFETCH(int, size);

        const QPixmap shown = picture();
        const QString path = resource(shown.devicePixelRatio() > 1 ? Pictures::DoubleSizeName(file) : file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(size, size));
        QVERIFY_SAME_PICTURE(shown.toImage(), QImage(path));
        QVERIFY(shown.hasAlphaChannel());
        QCOMPARE(shown.toImage().pixelColor(0, 0).alpha(), 0);
    }

    void doubleSizeFiles_data() { eachConstantReadsItsFile_data(); }

    // Beside each picture lies its drawing at twice the size, made at that
    // size: not the small one with every pixel doubled.
    void doubleSizeFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, size);

        const QString path = resource(Pictures::DoubleSizeName(file));
        const QImage twice(path);
        QVERIFY2(!twice.isNull(), qPrintable(path));
        QCOMPARE(twice.size(), QSize(2 * size, 2 * size));
        QVERIFY(twice.hasAlphaChannel());
        QCOMPARE(twice.pixelColor(0, 0).alpha(), 0);
        QVERIFY(finerThanDoubled(twice));
    }

    void darkDrawings_data() { eachConstantReadsItsFile_data(); }

    // Beside each picture lies its drawing for dark windows, at both sizes:
    // the same room, transparent around it, a drawing of its own (not the
    // plain one copied), and the double size made at that size.
    void darkDrawings()
    {
        QFETCH(QString, file);
        QFETCH(int, size);

        for (int times : {1, 2}) {
            const QString plainName = times == 1 ? file : Pictures::DoubleSizeName(file);
            const QString darkName = times == 1 ? Pictures::DarkName(file)
                                                : Pictures::DoubleSizeName(Pictures::DarkName(file));
            const QImage plain(resource(plainName));
            const QImage dark(resource(darkName));
            QVERIFY2(!dark.isNull(), qPrintable(resource(darkName)));
            QCOMPARE(dark.size(), QSize(times * size, times * size));
            QVERIFY(dark.hasAlphaChannel());
            QCOMPARE(dark.pixelColor(0, 0).alpha(), 0);
            QVERIFY(!SamePicture(dark, plain).isEmpty());
            if (times == 2)
                QVERIFY(finerThanDoubled(dark));
        }
    }

    void darkName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dark");
        QTest::newRow("picture") << "078.png" << "078-dark.png";
        QTest::newRow("two dots") << "a.b.png" << "a.b-dark.png";
        QTest::newRow("no suffix") << "icon" << "icon-dark";
    }

    void darkName()
    {
        QFETCH(QString, file);
        QFETCH(QString, dark);
        QCOMPARE(Pictures::DarkName(file), dark);
        QCOMPARE(Pictures::DoubleSizeName(Pictures::DarkName(file)), Pictures::DoubleSizeName(dark));
    }

    void paletteChoosesTheDrawing_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("100%") << qreal(1.0);
        QTest::newRow("200%") << qreal(2.0);
    }

    // The constants give the drawing the application's palette calls for,
    // and follow it when it changes.
    void paletteChoosesTheDrawing()
    {
        QFETCH(qreal, ratio);
        const QString twice = ratio > 1 ? QStringLiteral("@2x") : QString();
        QCOMPARE(Pictures::GroundOfPalette(), Pictures::Ground::Light);
        QVERIFY_SAME_PICTURE(Pictures::Load(QStringLiteral("078.png"), ratio).toImage(),
                             QImage(resource(QStringLiteral("078%1.png").arg(twice))));
        ScopedDarkPalette dark;
        QCOMPARE(Pictures::GroundOfPalette(), Pictures::Ground::Dark);
        QVERIFY_SAME_PICTURE(Pictures::Load(QStringLiteral("078.png"), ratio).toImage(),
                             QImage(resource(QStringLiteral("078-dark%1.png").arg(twice))));
        QCOMPARE(Pictures::Load(QStringLiteral("078.png"), ratio).devicePixelRatio(), ratio);
        dark.SetDark(false);
        QVERIFY_SAME_PICTURE(Pictures::Load(QStringLiteral("078.png"), ratio).toImage(),
                             QImage(resource(QStringLiteral("078%1.png").arg(twice))));
    }

    // A picture without a drawing for dark windows is shown as it is there,
    // at its size for the ratio.
    void darkDrawingMissingShowsThePlain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"006.png", "006@2x.png"})
            QVERIFY(QFile::copy(resource(QLatin1String(name)), dir.filePath(QLatin1String(name))));
        const ScopedResourcesFolder folder(dir.path());
        for (qreal ratio : {1.0, 2.0}) {
            const QPixmap shown = Pictures::Load(QStringLiteral("006.png"), ratio, Pictures::Ground::Dark);
            QVERIFY_SAME_PICTURE(shown.toImage(), QImage(dir.filePath(ratio > 1 ? QStringLiteral("006@2x.png")
                                                                                 : QStringLiteral("006.png"))));
        }
    }

    // A label shows its picture for the palette of the moment; shown another
    // picture, it follows with that one alone.
    void labelFollowsThePalette()
    {
        QLabel label;
        Pictures::Show(&label, &Pictures::info_48);
        QVERIFY_SAME_PICTURE(label.pixmap().toImage(), QImage(resource(QStringLiteral("006.png"))));
        ScopedDarkPalette dark;
        QVERIFY_SAME_PICTURE(label.pixmap().toImage(), QImage(resource(QStringLiteral("006-dark.png"))));
        Pictures::Show(&label, &Pictures::alert_48);
        QVERIFY_SAME_PICTURE(label.pixmap().toImage(), QImage(resource(QStringLiteral("002-dark.png"))));
        dark.SetDark(false);
        QVERIFY_SAME_PICTURE(label.pixmap().toImage(), QImage(resource(QStringLiteral("002.png"))));
        dark.SetDark(true);
        QVERIFY_SAME_PICTURE(label.pixmap().toImage(), QImage(resource(QStringLiteral("002-dark.png"))));
    }

    void ratioChoosesTheFile_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("doubled");
        QTest::newRow("100%") << qreal(1.0) << false;
        QTest::newRow("125%") << qreal(1.25) << true;
        QTest::newRow("200%") << qreal(2.0) << true;
        QTest::newRow("300%") << qreal(3.0) << true;
    }

    // A scaled screen gets the double-size drawing, marked so that it takes
    // the same room as the plain one.
    void ratioChoosesTheFile()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, doubled);

        const QPixmap shown = Pictures::Load(QStringLiteral("002.png"), ratio);
        QCOMPARE(shown.devicePixelRatio(), doubled ? 2.0 : 1.0);
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(48, 48));
        QCOMPARE(shown.size(), doubled ? QSize(96, 96) : QSize(48, 48));
        QVERIFY_SAME_PICTURE(shown.toImage(),
                             QImage(resource(doubled ? QStringLiteral("002@2x.png") : QStringLiteral("002.png"))));
        // Both sizes are kept side by side.
        QCOMPARE(Pictures::Load(QStringLiteral("002.png"), 1.0).size(), QSize(48, 48));
        QCOMPARE(Pictures::Load(QStringLiteral("002.png"), 2.0).size(), QSize(96, 96));
    }

    void doubleSizeName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("twice");
        QTest::newRow("picture") << "006.png" << "006@2x.png";
        QTest::newRow("two dots") << "a.b.png" << "a.b@2x.png";
        QTest::newRow("no suffix") << "icon" << "icon@2x";
    }

    void doubleSizeName()
    {
        QFETCH(QString, file);
        QFETCH(QString, twice);
        QCOMPARE(Pictures::DoubleSizeName(file), twice);
    }

    // Without its double-size drawing a scaled screen gets the plain picture;
    // the drawing is used once it is there, and kept like the plain one.
    void doubleSizeMissingTriedAgain()
    {
        const QString plain = resource(QStringLiteral("006.png"));
        const QString twice = resource(QStringLiteral("006@2x.png"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(plain, dir.filePath(QStringLiteral("006.png"))));
        const ScopedResourcesFolder folder(dir.path());

        QPixmap shown = Pictures::Load(QStringLiteral("006.png"), 2.0);
        QCOMPARE(shown.size(), QSize(48, 48));
        QCOMPARE(shown.devicePixelRatio(), 1.0);

        QVERIFY(QFile::copy(twice, dir.filePath(QStringLiteral("006@2x.png"))));
        shown = Pictures::Load(QStringLiteral("006.png"), 2.0);
        QCOMPARE(shown.size(), QSize(96, 96));
        QCOMPARE(shown.devicePixelRatio(), 2.0);

        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("006.png"))));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("006@2x.png"))));
        QCOMPARE(Pictures::Load(QStringLiteral("006.png"), 2.0).size(), QSize(96, 96));
        QCOMPARE(Pictures::Load(QStringLiteral("006.png"), 1.0).size(), QSize(48, 48));
    }

    // A picture read once is kept: it survives its file going away.
    void keptAfterFirstUse()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(SpecialFolders::ResourcesFolder() + QStringLiteral("/002.png"), dir.filePath(QStringLiteral("002.png"))));
        const ScopedResourcesFolder folder(dir.path());
        QVERIFY(!Pictures::alert_48().isNull());
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("002.png"))));
        QVERIFY(!Pictures::alert_48().isNull());
    }

    // A missing file gives no picture, and is looked for again on the next use.
    void missingFileTriedAgain()
    {
        const QString real = resource(QStringLiteral("035.png"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const ScopedResourcesFolder folder(dir.path());
        QVERIFY(Pictures::help_48().isNull());
        QVERIFY(Pictures::help_48().isNull());

        // An unreadable file counts as missing.
        QFile junk(dir.filePath(QStringLiteral("035.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        QVERIFY(Pictures::help_48().isNull());

        QVERIFY(junk.remove());
        QVERIFY(QFile::copy(real, dir.filePath(QStringLiteral("035.png"))));
        QCOMPARE(Pictures::help_48().size(), QSize(48, 48));
    }

    void missingFolderGivesNoPicture()
    {
        const ScopedResourcesFolder folder(QStringLiteral("/nonexistent/stampwright-resources"));
        QVERIFY(Pictures::App48().isNull());
        QVERIFY(Pictures::stop24().isNull());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
