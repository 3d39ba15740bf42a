#include "tests/itemlist/ItemFixture.h"

#include "platform/FolderItem.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/RowIcons.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ItemFixture;

class TstRowIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePicturePerKindWithoutReadingItems();
    void theListDrawsThePictures();

private:
    QString at(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    QTemporaryDir m_dir;
};

void TstRowIcons::onePicturePerKindWithoutReadingItems()
{
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.png"),
                               QStringLiteral("Folder")};
    for (const QString &n : names) {
        if (n == QLatin1String("Folder"))
            QVERIFY(MakeDir(at(n)));
        else
            QVERIFY(MakeFile(at(n), 100));
        QVERIFY(SetTimes(at(n), 1000000000, 1100000000));
    }
    ItemListModel m;
    for (const QString &n : names)
        QCOMPARE(m.AddItem(FolderItem(at(n))), ItemListModel::AddResult::Added);
    RowIcons icons;
    QList<QIcon> shown;
    for (int r = 0; r < m.rowCount(); ++r) {
        shown << icons.IconFor(m.index(r, 0));
        QVERIFY(!shown.last().isNull());
        const QPixmap picture = shown.last().pixmap(16, 16);
        QCOMPARE(picture.size(), QSize(16, 16));
        QVERIFY(picture.hasAlphaChannel());
        QVERIFY(icons.IconFor(m.index(r, 1)).isNull());
    }
    // One picture per kind of item, shared by rows of that kind.
    QCOMPARE(shown[0].cacheKey(), shown[1].cacheKey());
    QVERIFY(shown[0].cacheKey() != shown[3].cacheKey());
    QVERIFY(icons.IconForKey(QString()).isNull());
    // Drawing the pictures read none of the items.
    for (const QString &n : names)
        QVERIFY(AccessTime(at(n)) == qint64(1000000000) * 1000000000);
}

void TstRowIcons::theListDrawsThePictures()
{
    // The root's row has no name: all the cell shows is its picture.
    ItemListModel m;
    QCOMPARE(m.AddItem(FolderItem(QStringLiteral("/"))), ItemListModel::AddResult::Added);
    ItemListView view;
    view.setModel(&m);
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *icons = qobject_cast<RowIcons *>(view.itemDelegate());
    QVERIFY(icons);
    // The folder's picture stands at the start of the row: its pixels are
    // not all the colour of the row's background.
    const QRect cell = view.visualRect(m.index(0, 0));
    const QImage grab = view.viewport()->grab(cell).toImage();
    const QImage picture = icons->IconFor(m.index(0, 0)).pixmap(16, 16).toImage();
    QVERIFY(!picture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < qMin(16, grab.height()); ++y)
        for (int x = 0; x < qMin(24, grab.width()); ++x)
            colours.insert(grab.pixel(x, y));
    QVERIFY(colours.size() > 2);
}

QTEST_MAIN(TstRowIcons)
#include "tst_rowicons.moc"
