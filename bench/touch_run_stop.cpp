// How responsive the window stays during a long touch run, and how soon Stop
// takes effect. Builds 100,000 files (as 100,000 rows, and again as 100
// folders of 1,000), runs the real Touch all of the main window with the
// program's own throttled yield, and measures from a timer on the event loop:
//  - the longest gap between two turns of the event loop during the run,
//  - the time from the Stop command to the end of the run.
// Not run by ctest. Usage: bench_touch_run_stop [files [rounds]]
// Runs offscreen unless a display is given (QT_QPA_PLATFORM or DISPLAY):
// bench/touch_run_stop_x11.sh runs it in Xvfb with a window manager, where
// the window's own work per row costs what it costs on a desktop.
#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "mainwindow/GuiYield.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/MainWindow.h"
#include "dialogs/MessageDialogs.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "mainwindow/Toolbar1.h"
#include "settings/TouchOptions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using Settings::Key;

namespace {

void makeFiles(const QString &root, int folders, int perFolder, QStringList *files, QStringList *dirs)
{
    for (int d = 0; d < folders; ++d) {
        const QString dir = QStringLiteral("%1/d%2").arg(root).arg(d);
        QDir().mkpath(dir);
        dirs->append(dir);
        for (int i = 0; i < perFolder; ++i) {
            const QString f = QStringLiteral("%1/f%2").arg(dir).arg(i);
            const int fd = ::open(QFile::encodeName(f).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ::close(fd);
            files->append(f);
        }
    }
}

struct Result {
    qint64 runMs = 0;
    qint64 maxGapMs = 0;
    qint64 stopToEndMs = -1;
};

Result measure(const QStringList &rows, int stopAfterMs)
{
    MainWindow w;
    w.Event_Open();
    for (const QString &p : rows)
        w.AddItem(FolderItem(p));
    w.ToolbarStatus();

    Result r;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 stopAt = -1;
    // A zero-interval timer fires on every turn of the event loop.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (Globals::Touching)
            r.maxGapMs = std::max(r.maxGapMs, now - lastTurn);
        lastTurn = now;
        if (stopAfterMs >= 0 && stopAt < 0 && Globals::Touching && now >= stopAfterMs) {
            stopAt = now;
            w.Toolbar()->btnStop->trigger();
        }
    });
    clock.start();
    turns.start();
    w.TouchItems(false);
    r.runMs = clock.elapsed();
    if (stopAt >= 0)
        r.stopToEndMs = r.runMs - stopAt;
    turns.stop();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    SpecialFolders::SetPreferencesFolder(dir.filePath(QStringLiteral("config")));
    SpecialFolders::SetDocumentsFolder(dir.filePath(QStringLiteral("docs")));
    Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 1, 1));
    Settings::WriteBool(Key::ConfirmTouch, false);
    Settings::WriteInt(Key::How, int(Settings::How::Specific));
    InstallGuiYieldHook();

    QStringList files, dirs;
    makeFiles(dir.filePath(QStringLiteral("tree")), 100, total / 100, &files, &dirs);

    std::printf("%d files; the program's throttled yield; platform %s\n", total,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-34s %10s %14s %14s\n", "run", "total ms", "max gap ms", "stop->end ms");
    auto report = [](const char *name, const Result &r) {
        std::printf("%-34s %10lld %14lld %14lld\n", name, qint64(r.runMs), qint64(r.maxGapMs), qint64(r.stopToEndMs));
    };
    // The whole runs alternate, several rounds, and the fastest of each
    // counts: on a busy machine a round that lost the processor says nothing
    // about the program.
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    Result fileRows, folderRows;
    for (int round = 0; round < rounds; ++round) {
        const Result f = measure(files, -1);
        const Result d = measure(dirs, -1);
        if (round == 0 || f.runMs < fileRows.runMs)
            fileRows = f;
        if (round == 0 || d.runMs < folderRows.runMs)
            folderRows = d;
    }
    report("rows = files, to the end", fileRows);
    report("rows = files, Stop after 300 ms", measure(files, 300));
    report("rows = 100 folders, to the end", folderRows);
    report("rows = 100 folders, Stop at 300 ms", measure(dirs, 300));
    std::printf("file rows take %.2f times as long as folder rows (fastest of %d rounds each)\n",
                double(fileRows.runMs) / double(std::max<qint64>(1, folderRows.runMs)), rounds);
    return 0;
}
