#include "dialogs/Pictures.h"
#include "platform/SpecialFolders.h"
#include "tests/common/SamePicture.h"
#include "tests/common/ScopedSeams.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using PictureFn = QPixmap (*)();
Q_DECLARE_METATYPE(PictureFn)

// A file of the resources folder in use.
QString resource(const QString &file) { return SpecialFolders::ResourcesFolder() + QLatin1Char('/') + file; }

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Pictures::Forget();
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
        bool finerThanDoubledPixels = false;
        for (int y = 0; y < twice.height() && !finerThanDoubledPixels; y += 2) {
            for (int x = 0; x < twice.width() && !finerThanDoubledPixels; x += 2) {
                const QRgb p = twice.pixel(x, y);
                finerThanDoubledPixels = twice.pixel(x + 1, y) != p || twice.pixel(x, y + 1) != p
                    || twice.pixel(x + 1, y + 1) != p;
            }
        }
        QVERIFY(finerThanDoubledPixels);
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
