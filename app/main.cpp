#include "app/App.h"
#include "app/StartupWarmUp.h"
#include "mainwindow/GuiYield.h"
#include "mainwindow/MainWindow.h"
#include "desktop/SingleInstance.h"

#include <QFile>

#include <cstring>
#include <vector>


namespace {

// The window is placed where the settings say, which Wayland does not allow
// a program to do; there the X11 platform (XWayland) is used unless the user
// chose a platform.
void choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    // Without XWayland (no DISPLAY) Qt's own choice stands.
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// The arguments after the first "--": paths however they look. Qt reads its
// own options (-style, -reverse, -session NAME ...) from everything before, so
// the file manager's actions put "--" before the paths they pass; a file named
// "-reverse" then arrives as a file, not as a switch.
QStringList pathsAfterDashes(int argc, char **argv, int *qtArgc)
{
    QStringList paths;
    *qtArgc = argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") != 0)
            continue;
        *qtArgc = i;
        for (int j = i + 1; j < argc; ++j)
            paths.append(QFile::decodeName(argv[j]));
        break;
    }
    return paths;
}

} // namespace

int main(int argc, char *argv[])
{
    // Its thread works while the application connects to the display.
    StartupWarmUp warmUp;
    choosePlatform();
    int qtArgc = argc;
    const QStringList afterDashes = pathsAfterDashes(argc, argv, &qtArgc);
    // Qt sees only what comes before "--" (argv ends with a null pointer, as it expects).
    std::vector<char *> qtArgv(argv, argv + qtArgc);
    qtArgv.push_back(nullptr);
    App app(qtArgc, qtArgv.data());

    const QStringList files = SingleInstance::AbsolutePaths(app.arguments().mid(1) + afterDashes);
    // A program already running takes this launch's files and shows its window.
    SingleInstance instance;
    if (instance.ListenOrHandOver(files) == SingleInstance::Start::HandedOver)
        return 0;
    warmUp.ApplicationStays();
    QObject::connect(&instance, &SingleInstance::MessageReceived, &app, &App::HandleLaunch);

    InstallGuiYieldHook();
    app.Event_Open();
    warmUp.FontsRead();
    // The window goes on the screen now; its saved list, the recovery of a
    // run that died and the files given here follow from the event loop.
    app.MainWindowInstance();
    for (const QString &path : files)
        app.OpenDocument(path);
    const int status = app.exec();
    warmUp.Finish();
    return status;
}
