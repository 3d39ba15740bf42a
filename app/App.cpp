#include "app/App.h"

#include "platform/Clock.h"
#include "settings/Globals.h"
#include "mainwindow/MainWindow.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "touch/RunHistory.h"
#include "touch/RunRestore.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Stampwright"));
    setOrganizationName(QStringLiteral("Brackenfold"));
    setApplicationVersion(QStringLiteral(STAMPWRIGHT_VERSION_TEXT));
    // Wayland finds the window's icon and name through the desktop entry.
    setDesktopFileName(Id());
    // Before any window exists, so every text is made in the user's language.
    InstallTranslations(QLocale::system());
    // Said once at start, so a broken install shows in the log.
    const QString problem = SpecialFolders::ResourcesProblem();
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    // The program ends through its Quit command only: a hidden main window
    // keeps it running.
    setQuitOnLastWindowClosed(false);
}

App::~App() { delete m_mainWindow; }

QString App::Id() { return QStringLiteral(STAMPWRIGHT_APP_ID); }

QIcon App::ApplicationIcon()
{
    QIcon fallback;
    const QString folder = SpecialFolders::ResourcesFolder();
    if (!folder.isEmpty()) {
        for (const char *name : {"32.png", "48.png"}) {
            // addFile() also takes "name@2x.png" when it is there.
            const QString file = QDir(folder).filePath(QLatin1String(name));
            if (QFileInfo(file).isFile())
                fallback.addFile(file);
        }
    }
    return QIcon::fromTheme(Id(), fallback);
}

void App::InstallWindowIcon()
{
    // Windows and dialogs without an icon of their own take this one (X11).
    setWindowIcon(ApplicationIcon());
}

QString App::InstallTranslations(const QLocale &locale)
{
    for (QTranslator *old : {std::exchange(m_programTexts, nullptr), std::exchange(m_qtTexts, nullptr)}) {
        if (old) {
            removeTranslator(old);
            delete old;
        }
    }
    // QTranslator tries the locale's UI languages in order (LANGUAGE="fr:de"
    // gives French, else German); the translations are built into the program.
    auto *program = new QTranslator(this);
    if (!program->load(locale, QStringLiteral("stampwright"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete program;
        return {};
    }
    installTranslator(program);
    m_programTexts = program;
    // Qt's texts (the file dialog's buttons, the context menus of text fields)
    // in the same language as the program's, so no window mixes two. Without
    // Qt's translations installed they stay English.
    const QString language = program->language().section(u'_', 0, 0);
    auto *qt = new QTranslator(this);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qt);
        m_qtTexts = qt;
    } else {
        delete qt;
    }
    return language;
}

void App::Event_Open()
{
    Settings::WriteDefaultsIfMissing(Clock::Now());
    Globals::Touching = false;
    Globals::Aborted = false;
    // A run that died inside a folder it had opened for its owner left the
    // folder open: its recorded mode goes back before any run starts.
    RunRestore::PutOffRecovery();
}

MainWindow *App::MainWindowInstance()
{
    if (!m_mainWindow) {
        m_opening = true;
        m_mainWindow = new MainWindow();
        m_mainWindow->OpenWindow();
        // The window's first picture goes to the screen before the icon is
        // looked up; a window that is not drawn soon gets it all the same.
        m_iconWatched = m_mainWindow;
        m_mainWindow->installEventFilter(this);
        QTimer::singleShot(250, this, &App::installIconOnce);
        QMetaObject::invokeMethod(this, &App::finishOpening, Qt::QueuedConnection);
    }
    return m_mainWindow;
}

void App::finishOpening()
{
    if (!m_opening)
        return;
    RunRestore::RecoverPutOff();
    if (m_mainWindow) {
        // What the history left unread until now is read.
        m_mainWindow->History()->NotifyChanged();
        m_mainWindow->OpenList();
    }
    m_opening = false;
    for (const QString &path : std::exchange(m_pendingDocuments, {}))
        OpenDocument(path);
    const QList<QStringList> pending = std::exchange(m_pending, {});
    for (const QStringList &paths : pending)
        HandleLaunch(paths);
}

bool App::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as objects: while the window goes, its events still come here
    // and it is no longer a MainWindow.
    if (event->type() == QEvent::Paint && watched == m_iconWatched && !m_iconInstalled) {
        watched->removeEventFilter(this);
        // After this paint has reached the screen.
        QMetaObject::invokeMethod(this, &App::installIconOnce, Qt::QueuedConnection);
    }
    return QApplication::eventFilter(watched, event);
}

void App::installIconOnce()
{
    if (m_iconInstalled)
        return;
    m_iconInstalled = true;
    if (m_iconWatched)
        m_iconWatched->removeEventFilter(this);
    InstallWindowIcon();
}

void App::OpenDocument(const QString &path)
{
    MainWindow *window = MainWindowInstance();
    if (m_opening) {
        m_pendingDocuments.append(path);
        return;
    }
    window->OpenDocument(path);
}

void App::HandleLaunch(const QStringList &paths)
{
    if (m_opening || !m_mainWindow) {
        m_pending.append(paths);
        return;
    }
    // Hidden (Ctrl+W) or minimised (Ctrl+M), it comes back to the front.
    m_mainWindow->ShowForLaunch();
    for (const QString &path : paths)
        OpenDocument(path);
}
