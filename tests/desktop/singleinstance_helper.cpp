// Usage:
//   singleinstance_helper send SOCKET [FILE...]    hands the files over; exit 0 when taken
//   singleinstance_helper launch SOCKET [FILE...]  listens or hands over, as a launch does
//   singleinstance_helper probe SOCKET             sends one message on a bare socket: exit 0
//                                                  acknowledged, 3 no connection, 4 dropped
// A launch that listens prints "listening", then one line per message received:
// "message" and each path's native bytes in hex, blank-separated. It ends when
// its standard input closes.
#include "tests/common/ScopedDesktopSeams.h"
#include "desktop/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 64;
    const QString mode = args.at(1);
    const ScopedSocketPath socketPath(args.at(2));
    const QStringList paths = SingleInstance::AbsolutePaths(args.mid(3));

    if (mode == u"send")
        return SingleInstance::SendToRunning(paths) ? 0 : 1;
    if (mode == u"probe") {
        QLocalSocket socket;
        socket.connectToServer(args.at(2));
        if (!socket.waitForConnected(3000))
            return 3;
        socket.write(SingleInstance::EncodeMessage({QStringLiteral("/probe")}));
        socket.waitForBytesWritten(3000);
        while (socket.bytesAvailable() < 2) {
            if (!socket.waitForReadyRead(3000))
                return 4;
        }
        return socket.read(2) == "OK" ? 0 : 4;
    }
    if (mode != u"launch")
        return 64;

    SingleInstance instance;
    switch (instance.ListenOrHandOver(paths)) {
    case SingleInstance::Start::HandedOver:
        say("handed");
        return 0;
    case SingleInstance::Start::Alone:
        say("alone");
        return 2;
    case SingleInstance::Start::Listening:
        break;
    }
    QObject::connect(&instance, &SingleInstance::MessageReceived, [](const QStringList &received) {
        QByteArray line = "message";
        for (const QString &p : received)
            line += ' ' + QFile::encodeName(p).toHex();
        say(line);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
    say("listening");
    return app.exec();
}
