#include "Pictures.h"
#include "SpecialFolders.h"
#include "SamePicture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using PictureFn = QPixmap (*)();
Q_DECLARE_METATYPE(PictureFn)

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        SpecialFolders::SetResourcesFolder(QString());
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
    // with a transparent background.
    void eachConstantReadsItsFile()
    {
        QFETCH(PictureFn, picture);
        QFETCH(QString, file);
        QFETCH(int, size);

        const QString path = SpecialFolders::ResourcesFolder() + QLatin1Char('/') + file;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QPixmap shown = picture();
        QCOMPARE(shown.size(), QSize(size, size));
        QVERIFY_SAME_PICTURE(shown.toImage(), QImage(path));
        QVERIFY(shown.hasAlphaChannel());
        QCOMPARE(shown.toImage().pixelColor(0, 0).alpha(), 0);
    }

    // A picture read once is kept: it survives its file going away.
    void keptAfterFirstUse()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(SpecialFolders::ResourcesFolder() + QStringLiteral("/002.png"), dir.filePath(QStringLiteral("002.png"))));
        SpecialFolders::SetResourcesFolder(dir.path());
        QVERIFY(!Pictures::alert_48().isNull());
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("002.png"))));
        QVERIFY(!Pictures::alert_48().isNull());
    }

    // A missing file gives no picture, and is looked for again on the next use.
    void missingFileTriedAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SpecialFolders::SetResourcesFolder(dir.path());
        QVERIFY(Pictures::help_48().isNull());
        QVERIFY(Pictures::help_48().isNull());

        // An unreadable file counts as missing.
        QFile junk(dir.filePath(QStringLiteral("035.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        QVERIFY(Pictures::help_48().isNull());

        QVERIFY(junk.remove());
        SpecialFolders::SetResourcesFolder(QString());
        const QString real = SpecialFolders::ResourcesFolder() + QStringLiteral("/035.png");
        SpecialFolders::SetResourcesFolder(dir.path());
        QVERIFY(QFile::copy(real, dir.filePath(QStringLiteral("035.png"))));
        QCOMPARE(Pictures::help_48().size(), QSize(48, 48));
    }

    void missingFolderGivesNoPicture()
    {
        SpecialFolders::SetResourcesFolder(QStringLiteral("/nonexistent/stampwright-resources"));
        QVERIFY(Pictures::App48().isNull());
        QVERIFY(Pictures::stop24().isNull());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
