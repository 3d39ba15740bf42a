// Start-up after a touch run died: the folder modes it left widened go back
// once the window shows, and before any run starts; the history shows the
// run as Interrupted. Runs inside the real App.
#include "tests/common/ScopedSeams.h"
#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "platform/FolderItem.h"
#include "platform/SpecialFolders.h"
#include "itemlist/ItemListModel.h"
#include "settings/Settings.h"
#include "touch/RunJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

class TstRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void interruptedRunIsRecoveredOnceTheWindowShows();
    void aRunWaitsForTheRecovery();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<ScopedUserFolders> m_folders;
    QByteArray m_folder;
};

// A touch run opened a folder its owner could not read (mode 0100 widened
// to 0500) and died inside it.
void TstRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("config")) && QDir(m_dir->path()).mkpath(QStringLiteral("docs")));
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    m_folder = QFile::encodeName(m_dir->filePath(QStringLiteral("closed")));
    QVERIFY(::mkdir(m_folder.constData(), 0100) == 0);
    QVERIFY(::chmod(m_folder.constData(), 0100) == 0);

    RunJournal journal;
    QCOMPARE(journal.Create(), 0);
    QCOMPARE(journal.Start({m_folder}, 3), 0);
    QCOMPARE(journal.Row(m_folder), 0);
    struct stat st {};
    QVERIFY(::lstat(m_folder.constData(), &st) == 0);
    QCOMPARE(journal.EnterFolder(m_folder.constData(), st), 0);
    QCOMPARE(journal.Widening(), 0);
    QVERIFY(::chmod(m_folder.constData(), 0500) == 0);
}

void TstRecovery::cleanup()
{
    // The start's own work from the event loop is done before the next test.
    QTRY_VERIFY(!static_cast<App *>(qApp)->IsOpening());
    if (!m_folder.isEmpty())
        ::chmod(m_folder.constData(), 0700);
    m_folders.reset();
    m_dir.reset();
}

static unsigned modeOf(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 07777u;
}

void TstRecovery::interruptedRunIsRecoveredOnceTheWindowShows()
{
    auto *app = static_cast<App *>(qApp);
    app->Event_Open();
    // The window is on the screen first; the mode goes back right after.
    const std::unique_ptr<MainWindow> w(app->MainWindowInstance());
    QVERIFY(w->isVisible());
    QTRY_COMPARE(modeOf(m_folder), 0100u);

    w->ShowTouchHistory();
    TouchHistoryWindow *h = w->HistoryWindow();
    QVERIFY(h);
    QCOMPARE(h->RunList()->topLevelItemCount(), 1);
    QTRY_COMPARE(h->RunList()->topLevelItem(0)->text(TouchHistoryWindow::State), QStringLiteral("Interrupted"));
}

void TstRecovery::aRunWaitsForTheRecovery()
{
    auto *app = static_cast<App *>(qApp);
    app->Event_Open();
    Settings::WriteBool(Settings::Key::ConfirmTouch, false);
    const QString file = m_dir->filePath(QStringLiteral("file"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    // A touch asked for before the event loop got to the start's own work
    // (nothing here lets it run): the recovery comes first all the same.
    const std::unique_ptr<MainWindow> w(app->MainWindowInstance());
    QVERIFY(app->IsOpening());
    QCOMPARE(modeOf(m_folder), 0500u);
    w->AddItem(FolderItem(file));
    QCOMPARE(w->Model()->rowCount(), 1);
    w->TouchItems(false);
    QCOMPARE(w->LastTouchOutcome().rowsTouched, 1);
    QCOMPARE(modeOf(m_folder), 0100u);
}

int main(int argc, char *argv[])
{
    App app(argc, argv);
    TstRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
