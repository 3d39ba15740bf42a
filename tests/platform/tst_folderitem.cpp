#include "platform/FolderItem.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Which texts name an item: only absolute paths the system reads as written.
class TstFolderItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAnItem_data();
    void namesAnItem();
};

void TstFolderItem::namesAnItem_data()
{
    QTest::addColumn<QString>("relative"); // appended to the folder that holds "a" and "sub/"
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << "/a" << true;
    QTest::newRow("folder with final separator") << "/sub/" << true;
    // The system would stop reading at the NUL and look at "a" or "sub".
    QTest::newRow("NUL after a file's name") << QStringLiteral("/a") + QChar(0) + QStringLiteral("b") << false;
    QTest::newRow("NUL after a folder's separator") << QStringLiteral("/sub/") + QChar(0) << false;
    QTest::newRow("missing") << "/b" << false;
}

void TstFolderItem::namesAnItem()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    const FolderItem item(dir.path() + relative);
    QCOMPARE(item.Exists(), exists);
    // Relative to the current folder, the same text names nothing.
    QDir::setCurrent(dir.path());
    QVERIFY(!FolderItem(relative.mid(1)).Exists());
}

QTEST_GUILESS_MAIN(TstFolderItem)
#include "tst_folderitem.moc"
