// The start's order: the main window goes on the screen first, then, from
// the event loop, the saved list, the files given to the start and the
// launches handed over meanwhile, in that order. Runs inside the real App.
#include "tests/common/ScopedSeams.h"
#include "app/App.h"
#include "itemlist/ItemListModel.h"
#include "itemlist/ListFile.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

class TstOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savedListThenFilesThenLaunches();
    void quitBeforeTheListIsReadKeepsIt();

private:
    QString makeFile(const QString &name) const;
    QStringList rows(const MainWindow &w) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<ScopedUserFolders> m_folders;
    QByteArray m_saved;
};

void TstOpening::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("config")) && QDir(m_dir->path()).mkpath(QStringLiteral("docs")));
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    static_cast<App *>(qApp)->Event_Open();
    Settings::WriteBool(Settings::Key::Save, true);
    m_saved = (makeFile(QStringLiteral("saved 1")) + u'\n' + makeFile(QStringLiteral("saved 2")) + u'\n').toUtf8();
    QFile list(Globals::SaveFileName());
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(m_saved);
}

void TstOpening::cleanup()
{
    QTRY_VERIFY(!static_cast<App *>(qApp)->IsOpening());
    m_folders.reset();
    m_dir.reset();
}

QString TstOpening::makeFile(const QString &name) const
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) ? path : QString();
}

QStringList TstOpening::rows(const MainWindow &w) const
{
    QStringList paths;
    for (int r = 0; r < w.Model()->rowCount(); ++r)
        paths.append(w.Model()->PathOfRow(r));
    return paths;
}

void TstOpening::savedListThenFilesThenLaunches()
{
    auto *app = static_cast<App *>(qApp);
    const QString given = makeFile(QStringLiteral("given"));
    const QString handed = makeFile(QStringLiteral("handed"));
    const std::unique_ptr<MainWindow> w(app->MainWindowInstance());
    QVERIFY(w->isVisible());
    app->OpenDocument(given);
    app->HandleLaunch({handed});
    // Nothing is read or added before the event loop runs.
    QCOMPARE(w->Model()->rowCount(), 0);
    QTRY_VERIFY(!app->IsOpening());
    QCOMPARE(rows(*w), (QStringList{m_dir->filePath(QStringLiteral("saved 1")), m_dir->filePath(QStringLiteral("saved 2")),
                                    given, handed}));
}

void TstOpening::quitBeforeTheListIsReadKeepsIt()
{
    auto *app = static_cast<App *>(qApp);
    const std::unique_ptr<MainWindow> w(app->MainWindowInstance());
    // A quit that comes before the list is read would save an empty list
    // over the saved one: the window stays open instead.
    w->MenuBar()->Item(QStringLiteral("FileQuit"))->trigger();
    QVERIFY(!w->IsClosed());
    QVERIFY(w->isVisible());
    QFile list(Globals::SaveFileName());
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), m_saved);
    QTRY_VERIFY(!app->IsOpening());
    QCOMPARE(w->Model()->rowCount(), 2);
}

int main(int argc, char *argv[])
{
    App app(argc, argv);
    TstOpening test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opening.moc"
