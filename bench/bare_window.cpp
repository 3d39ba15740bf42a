// A bare Qt main window of Stampwright's size, for bench/startup_x11.sh to
// measure the program's start against.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(460, 320);
    window.show();
    return app.exec();
}
