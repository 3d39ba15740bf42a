// Start-up after a touch run died: the folder modes it left widened go back
// before the window shows, and the history shows the run as Interrupted.
// Runs inside the real App.
#include "tests/common/ScopedSeams.h"
#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "platform/SpecialFolders.h"
#include "touch/RunJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

class TstRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interruptedRunIsRecoveredAtStart();
};

void TstRecovery::interruptedRunIsRecoveredAtStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    const ScopedUserFolders folders(dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("docs")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config")) && QDir(dir.path()).mkpath(QStringLiteral("docs")));
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("closed")));
    QVERIFY(::mkdir(folder.constData(), 0100) == 0);
    QVERIFY(::chmod(folder.constData(), 0100) == 0);

    // The run opened the folder for its owner and died inside it.
    {
        RunJournal journal;
        QCOMPARE(journal.Create(), 0);
        QCOMPARE(journal.Start({folder}, 3), 0);
        QCOMPARE(journal.Row(folder), 0);
        struct stat st {};
        QVERIFY(::lstat(folder.constData(), &st) == 0);
        QCOMPARE(journal.EnterFolder(folder.constData(), st), 0);
        QCOMPARE(journal.Widening(), 0);
        QVERIFY(::chmod(folder.constData(), 0500) == 0);
    }

    static_cast<App *>(qApp)->Event_Open();
    struct stat st {};
    QVERIFY(::lstat(folder.constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, 0100u);

    MainWindow *w = static_cast<App *>(qApp)->MainWindowInstance();
    QVERIFY(w);
    w->ShowTouchHistory();
    TouchHistoryWindow *h = w->HistoryWindow();
    QVERIFY(h);
    QCOMPARE(h->RunList()->topLevelItemCount(), 1);
    QTRY_COMPARE(h->RunList()->topLevelItem(0)->text(TouchHistoryWindow::State), QStringLiteral("Interrupted"));
    delete w;
    ::chmod(folder.constData(), 0700);
}

int main(int argc, char *argv[])
{
    App app(argc, argv);
    TstRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
