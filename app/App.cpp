#include "App.h"

#include "Clock.h"
#include "Globals.h"
#include "MainWindow.h"
#include "Settings.h"

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Stampwright"));
    setOrganizationName(QStringLiteral("Brackenfold"));
    setApplicationVersion(QStringLiteral(STAMPWRIGHT_VERSION_TEXT));
    setDesktopFileName(QStringLiteral("stampwright"));
    // The program ends through its Quit command only: a hidden main window
    // keeps it running.
    setQuitOnLastWindowClosed(false);
}

App::~App() { delete m_mainWindow; }

void App::Event_Open()
{
    Settings::WriteDefaultsIfMissing(Clock::Now());
    Globals::Touching = false;
    Globals::Aborted = false;
}

MainWindow *App::MainWindowInstance()
{
    if (!m_mainWindow) {
        m_opening = true;
        m_mainWindow = new MainWindow();
        m_mainWindow->Event_Open();
        m_opening = false;
        const QList<QStringList> pending = std::exchange(m_pending, {});
        for (const QStringList &paths : pending)
            HandleLaunch(paths);
    }
    return m_mainWindow;
}

void App::OpenDocument(const QString &path)
{
    MainWindowInstance()->OpenDocument(path);
}

void App::HandleLaunch(const QStringList &paths)
{
    if (m_opening || !m_mainWindow) {
        m_pending.append(paths);
        return;
    }
    MainWindow *w = m_mainWindow;
    // Hidden (Ctrl+W, Ctrl+M) or minimised, it comes back to the front.
    w->showNormal();
    w->raise();
    w->activateWindow();
    for (const QString &path : paths)
        OpenDocument(path);
}
