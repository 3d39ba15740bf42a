#include "App.h"
#include "GuiYield.h"
#include "MainWindow.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The window is placed where the settings say, which Wayland does not allow
// a program to do; there the X11 platform (XWayland) is used unless the user
// chose a platform.
void choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QStringList absolutePaths(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &arg : arguments) {
        if (arg.isEmpty())
            continue;
        // Keep a final separator and every other character as given; only
        // a relative path is made absolute against this launch's folder.
        paths.append(QDir::isAbsolutePath(arg) ? arg : QDir::current().absoluteFilePath(arg));
    }
    return paths;
}

} // namespace

int main(int argc, char *argv[])
{
    choosePlatform();
    App app(argc, argv);

    const QStringList files = absolutePaths(app.arguments().mid(1));
    // A program already running takes this launch's files and shows its window.
    if (SingleInstance::SendToRunning(files))
        return 0;
    SingleInstance instance;
    instance.Listen();
    QObject::connect(&instance, &SingleInstance::MessageReceived, &app, &App::HandleLaunch);

    InstallGuiYieldHook();
    app.Event_Open();
    app.MainWindowInstance();
    for (const QString &path : files)
        app.OpenDocument(path);
    return app.exec();
}
