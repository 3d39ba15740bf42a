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

    // The program's texts in the first of the user's languages (LANGUAGE,
    // then LC_ALL, LC_MESSAGES, LANG) that it has, with Qt's own texts of
    // the standard dialogs in that language. English (also C and POSIX)
    // loads nothing. Returns the language loaded ("de"), empty for none.
    QString InstallTranslations(const QLocale &locale);

    // The start-up handler: writes the settings' first-run defaults when no
    // preferences file exists, clears the two process-wide flags and puts
    // back the folder modes a touch run that died left widened.
    void Event_Open();

    // The main window, created and opened (placed, saved list loaded) on first use.
    MainWindow *MainWindowInstance();

    // A file or folder opened on the program: added to the list.
    void OpenDocument(const QString &path);

    // What a later launch hands over: its files (none for a bare launch).
    // The main window is shown again and the files are added. Messages that
    // arrive while the window is still opening wait until it is open.
    void HandleLaunch(const QStringList &paths);

private:
    QPointer<MainWindow> m_mainWindow;
    bool m_opening = false;
    QList<QStringList> m_pending;
    QTranslator *m_programTexts = nullptr;
    QTranslator *m_qtTexts = nullptr;
};
