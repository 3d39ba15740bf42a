#include "tests/common/ScopedSeams.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Where the program finds its resources: relative to its own folder, never
// to the current folder, and what it reports when something is missing.
class TstSpecialFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QDir::setCurrent(m_startFolder);
    }

    // The test program sits in the build tree beside bin/, like the program.
    // A current folder that offers resources of its own at every relative
    // place the lookup might try changes nothing.
    void buildTreeResourcesWhateverTheCurrentFolder()
    {
        QTemporaryDir decoy;
        QVERIFY(decoy.isValid());
        for (const char *folder : {"bin", "Resources", "share/stampwright"}) {
            QVERIFY(QDir(decoy.path()).mkpath(QLatin1String(folder)));
            QFile manual(decoy.filePath(QLatin1String(folder) + QStringLiteral("/help.pdf")));
            QVERIFY(manual.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(decoy.filePath(QStringLiteral("bin"))));

        const QString found = SpecialFolders::ResourcesFolder();
        QVERIFY(QDir::isAbsolutePath(found));
        QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(QStringLiteral(STAMPWRIGHT_BUILD_RESOURCES)).canonicalFilePath());
        QVERIFY(SpecialFolders::ResourcesProblem().isEmpty());
    }

    void overrideAndRestore()
    {
        {
            const ScopedResourcesFolder elsewhere(QStringLiteral("/somewhere/else"));
            QCOMPARE(SpecialFolders::ResourcesFolder(), QStringLiteral("/somewhere/else"));
        }
        // Gone with its guard (which sets an empty path): the build tree's again.
        QCOMPARE(QFileInfo(SpecialFolders::ResourcesFolder()).canonicalFilePath(),
                 QFileInfo(QStringLiteral(STAMPWRIGHT_BUILD_RESOURCES)).canonicalFilePath());
    }

    void problem_data()
    {
        QTest::addColumn<QString>("layout"); // "folder", "manual" (a file), "manualFolder" or none
        QTest::addColumn<QString>("named");  // what the report names, relative to the temp folder
        QTest::newRow("complete") << QStringLiteral("manual") << QString();
        QTest::newRow("manual missing") << QStringLiteral("folder") << QStringLiteral("res/help.pdf");
        QTest::newRow("manual is a folder") << QStringLiteral("manualFolder") << QStringLiteral("res/help.pdf");
        QTest::newRow("folder missing") << QString() << QStringLiteral("res");
    }

    void problem()
    {
        QFETCH(QString, layout);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString res = dir.filePath(QStringLiteral("res"));
        if (!layout.isEmpty())
            QVERIFY(QDir().mkpath(res));
        if (layout == u"manual") {
            QFile manual(res + QStringLiteral("/help.pdf"));
            QVERIFY(manual.open(QIODevice::WriteOnly));
        } else if (layout == u"manualFolder") {
            QVERIFY(QDir().mkpath(res + QStringLiteral("/help.pdf")));
        }
        const ScopedResourcesFolder folder(res);

        const QString problem = SpecialFolders::ResourcesProblem();
        if (named.isEmpty()) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            QVERIFY(problem.contains(u"missing"));
            QVERIFY2(problem.contains(dir.filePath(named) + QLatin1Char(' ')), qPrintable(problem));
        }
    }

private:
    const QString m_startFolder = QDir::currentPath();
};

QTEST_GUILESS_MAIN(TstSpecialFolders)
#include "tst_specialfolders.moc"
