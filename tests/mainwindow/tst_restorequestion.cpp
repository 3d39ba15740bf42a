// The question Restore Dates puts, opened from File > Touch History, read back
// from the window system: offscreen, and in a real X server with a window
// manager (tests/e2e runs it there), where it is read by its own window id.
#include "tests/common/RunSettings.h"
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/ViewHelpers.h"
#include "tests/common/WindowPixels.h"
#include "dialogs/AskWindow.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/RunHistoryTexts.h"
#include "touch/RunHistory.h"
#include "mainwindow/TouchHistoryWindow.h"
#include "platform/FolderItem.h"
#include "platform/SpecialFolders.h"
#include "settings/Globals.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

// Holds one test whose folders all live in a temporary directory. m_answers stays empty through
// the touch run and is only emplaced just before Restore is pressed, so the hook sees only the
// question.
class TstRestoreQuestion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void restoreQuestionShowsItsText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<ScopedYieldHook> m_yield;
    std::optional<ScopedAnswers> m_answers;
    std::optional<ScopedUserFolders> m_folders;
};

// Each test gets fresh config, docs, data and state folders. The user folders and XDG_STATE_HOME
// point into them before any setting is written, so settings and run journals land there.
void TstRestoreQuestion::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *name : {"config", "docs", "data", "state"})
        QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(name)));
    m_folders.emplace(m_dir->filePath(QStringLiteral("config")), m_dir->filePath(QStringLiteral("docs")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
    WriteRunSettings(false);
    Globals::Touching = false;
    // Both flags are globals that outlive a test. Clearing them keeps a run or Stop left over from
    // another test from changing this one.
    Globals::Aborted = false;
    m_yield.emplace([] { QCoreApplication::processEvents(); });
}

// The answer hook goes first, because it captures locals of the finished test by reference. The
// temporary folder goes last, after everything that may still use paths inside it.
void TstRestoreQuestion::cleanup()
{
    m_answers.reset();
    m_yield.reset();
    Globals::Touching = false;
    Globals::Aborted = false;
    m_folders.reset();
    m_dir.reset();
}

void TstRestoreQuestion::restoreQuestionShowsItsText()
{
    const QString file = m_dir->filePath(QStringLiteral("data/a.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    MainWindow w;
    w.Event_Open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.AddItem(FolderItem(file));
    w.TouchItems(false);
    // The dates the run gave the file are read here, so the No answer can later be checked against
    // them to the nanosecond.
    struct stat touched {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &touched), 0);

    QVERIFY(TriggerAction(w.MenuBar(), QStringLiteral("FileTouchHistory")));
    TouchHistoryWindow *history = w.HistoryWindow();
    QVERIFY(history);
    // In the middle of the screen, so the question (centred on the screen)
    // comes up over it, wholly inside it.
    const QRect screen = history->screen()->availableGeometry();
    history->move(screen.center() - history->rect().center());
    QVERIFY(QTest::qWaitForWindowExposed(history));
    // The history fills its run list after opening. QTRY keeps handling events until Restore turns
    // on, and clicking earlier would find nothing to restore.
    QTRY_VERIFY(history->RestoreButton()->isEnabled());

    bool seen = false;
    // Every dialog shown while this hook is set passes through it. The first one must be the
    // question, or the test fails inside the hook.
    m_answers.emplace([&](QDialog *dialog) {
        auto *question = qobject_cast<AskWindow *>(dialog);
        QVERIFY2(question, "a window other than the question came first");
        QVERIFY(QTest::qWaitForWindowExposed(question));
        auto *message = question->findChild<QLabel *>(QStringLiteral("stMsg"));
        QVERIFY(message);
        QCOMPARE(message->text(), RunHistoryTexts::RestoreQuestion(1));
        // The label's text alone doesn't prove it was drawn, so the label's rectangle is mapped
        // into the question's coordinates and its pixels are checked for visible text.
        VerifyShowsText(question, QRect(message->mapTo(question, QPoint(0, 0)), message->size()),
                        QStringLiteral("the Restore question"));
        // A failed QVERIFY here returns only from the lambda. Skipping the No click then leaves
        // seen false, so the check after the Restore click fails as well.
        if (QTest::currentTestFailed())
            return;
        auto *no = question->findChild<QPushButton *>(QStringLiteral("btnNo"));
        QVERIFY(no);
        seen = true;
        no->click();
    });
    history->RestoreButton()->click();
    QVERIFY(seen);
    // Answered No: the file keeps the dates the run gave it.
    struct stat after {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &after), 0);
    QCOMPARE(after.st_mtim.tv_sec, touched.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, touched.st_mtim.tv_nsec);
}

QTEST_MAIN(TstRestoreQuestion)
#include "tst_restorequestion.moc"
