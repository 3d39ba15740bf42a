#include "app/App.h"
#include "mainwindow/GuiYield.h"
#include "mainwindow/MainWindow.h"
#include "desktop/SingleInstance.h"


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

} // namespace

int main(int argc, char *argv[])
{
    choosePlatform();
    App app(argc, argv);

    const QStringList files = SingleInstance::AbsolutePaths(app.arguments().mid(1));
    // A program already running takes this launch's files and shows its window.
    SingleInstance instance;
    if (instance.ListenOrHandOver(files) == SingleInstance::Start::HandedOver)
        return 0;
    QObject::connect(&instance, &SingleInstance::MessageReceived, &app, &App::HandleLaunch);

    InstallGuiYieldHook();
    app.Event_Open();
    app.MainWindowInstance();
    for (const QString &path : files)
        app.OpenDocument(path);
    return app.exec();
}
