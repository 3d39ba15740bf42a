#pragma once

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPointer>

class MainWindow;
class QTranslator;

// The application object: start-up, the main window, documents opened on
// the program and launches handed over by a second start.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    // The application id (reverse DNS of the maker's domain): the name of the
    // desktop entry, the metainfo and the themed icon.
    static QString Id();

    // The window icon of every window: the icon theme's picture for the id
    // (installed into hicolor), else the resources' 32 and 48 pixel pictures.
    static QIcon ApplicationIcon();
    // Gives every window (those there already and those to come) that icon.
    // Looking it up loads the icon theme and the image plug-ins, so a start
    // does it once its main window has been drawn on the screen.
    void InstallWindowIcon();

    // The program's texts in the first of the user's languages (LANGUAGE,
    // then LC_ALL, LC_MESSAGES, LANG) that it has, with Qt's own texts of
    // the standard dialogs in that language. English (also C and POSIX)
    // loads nothing. Returns the language loaded ("de"), empty for none.
    QString InstallTranslations(const QLocale &locale);

    // The start-up handler: writes the settings' first-run defaults when no
    // preferences file exists and clears the two process-wide flags. The
    // folder modes a touch run that died left widened go back once the main
    // window shows, and before any run or restore can start
    // (RunRestore::PutOffRecovery).
    void Event_Open();

    // The main window, created and shown on first use. The rest of its
    // opening follows from the event loop, once it is on the screen: the
    // recovery of a run that died, the saved list, then the files and
    // launches that came meanwhile; the window icon once the window has been
    // drawn (or a quarter of a second after it was shown, whichever is first).
    MainWindow *MainWindowInstance();
    // Whether the main window's opening is still to be finished.
    bool IsOpening() const { return m_opening; }

    // A file or folder opened on the program: added to the list (after the
    // saved list, while the window is still opening).
    void OpenDocument(const QString &path);

    // What a later launch hands over: its files (none for a bare launch).
    // The main window is shown again and the files are added. Messages that
    // arrive while the window is still opening wait until it is open.
    void HandleLaunch(const QStringList &paths);

private:
    void finishOpening();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void installIconOnce();

    QPointer<MainWindow> m_mainWindow;
    bool m_opening = false;
    bool m_iconInstalled = false;
    QPointer<QObject> m_iconWatched; // the main window, until its first paint
    QStringList m_pendingDocuments;
    QList<QStringList> m_pending;
    QTranslator *m_programTexts = nullptr;
    QTranslator *m_qtTexts = nullptr;
};
