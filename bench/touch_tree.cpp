// Times TouchEngine::WalkFolder against `find TREE -exec touch -h -d DATE {} +`
// on two identical trees, side by side in one run, and prints the ratio; and
// the same walk with every item written to a run journal first, against the
// walk without one; and the journaled run restored, against the journaled walk.
// Those two ratios are the medians of each round's own ratio. The journal
// goes to the disk as the window has it: on a thread of its own, without the
// walk waiting for it.
//
//   touch_tree [--files N] [--folders F] [--rounds R] [--base DIR]
//
// The walk runs inside a real Qt event loop with a yield hook like the
// window's: it handles pending events when 5 ms have passed since it last
// did, and costs one clock read otherwise.

#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "touch/TouchEngine.h"
#include "touch/RunRestore.h"
#include "touch/RunJournal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

bool buildTree(const QString &root, int folders, int filesPerFolder)
{
    if (!QDir().mkpath(root))
        return false;
    for (int f = 0; f < folders; ++f) {
        const QByteArray folder = QFile::encodeName(root + QStringLiteral("/folder%1").arg(f, 3, 10, QChar(u'0')));
        if (::mkdir(folder.constData(), 0755) != 0)
            return false;
        const int dirfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < filesPerFolder; ++i) {
            const QByteArray name = "file" + QByteArray::number(i) + ".txt";
            const int fd = ::openat(dirfd, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
        }
        ::close(dirfd);
    }
    return true;
}

// Processor time (user + system) of this process, or of its waited-for
// children: steadier than wall time on a machine shared with other work.
double cpuSeconds(int who)
{
    struct rusage u {};
    ::getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mode {
    const char *name;
    int what;
    bool random;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption filesOption(u"files"_qs, u"Files in the tree."_qs, u"N"_qs, u"100000"_qs);
    const QCommandLineOption foldersOption(u"folders"_qs, u"Folders holding them."_qs, u"F"_qs, u"100"_qs);
    const QCommandLineOption roundsOption(u"rounds"_qs, u"Rounds per mode (the median counts)."_qs, u"R"_qs, u"5"_qs);
    const QCommandLineOption modesOption(u"modes"_qs, u"Modes to run, in order: s(pecific), r(andom), f(iles only)."_qs, u"LETTERS"_qs, u"srf"_qs);
    const QCommandLineOption baseOption(u"base"_qs, u"Folder for the trees."_qs, u"DIR"_qs, QDir::tempPath());
    parser.addOptions({filesOption, foldersOption, roundsOption, modesOption, baseOption});
    const QCommandLineOption verboseOption(u"verbose"_qs, u"Print every round."_qs);
    parser.addOption(verboseOption);
    parser.process(app);
    const bool verbose = parser.isSet(verboseOption);
    const int folders = std::max(1, parser.value(foldersOption).toInt());
    const int perFolder = std::max(1, parser.value(filesOption).toInt() / folders);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QTextStream out(stdout);
    QTemporaryDir base(parser.value(baseOption) + u"/touch_tree-XXXXXX"_qs);
    const QString engineTree = base.filePath(u"engine"_qs);
    const QString findTree = base.filePath(u"find"_qs);
    if (!base.isValid() || !buildTree(engineTree, folders, perFolder) || !buildTree(findTree, folders, perFolder)) {
        out << "could not build the trees in " << parser.value(baseOption) << Qt::endl;
        return 1;
    }
    // The journals go to a state folder of the bench's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(base.filePath(u"state"_qs)));
    out << "two trees of " << folders << " folders x " << perFolder << " files in " << base.path() << Qt::endl;

    // The window's hook: a cheap clock check, events every 5 ms or more.
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastEvents = Clock::now();
    qint64 eventRounds = 0;
    SetYieldHook([&] {
        const Clock::time_point now = Clock::now();
        if (now - lastEvents >= std::chrono::milliseconds(5)) {
            QCoreApplication::processEvents();
            lastEvents = Clock::now();
            ++eventRounds;
        }
    });
    // Something for the event loop to do, as a window would have.
    qint64 ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    std::vector<Mode> modes;
    for (const QChar c : parser.value(modesOption)) {
        if (c == u's')
            modes.push_back({"specific date", 0, false});
        else if (c == u'r')
            modes.push_back({"random dates", 0, true});
        else if (c == u'f')
            modes.push_back({"files only", 1, false});
    }
    int status = 0;
    QTimer::singleShot(0, [&] {
        for (const Mode &mode : modes) {
            std::vector<double> engineTimes, findTimes, engineCpu, findCpu, journalTimes, journalCpu, restoreTimes;
            bool engineOk = true;
            for (int r = 0; r < rounds; ++r) {
                TouchEngine engine;
                engine.prefCreation = true;
                engine.prefModified = true;
                engine.prefWhat = Settings::WhatFromStored(mode.what);
                engine.prefSpecific = !mode.random;
                engine.prefAnyWay = mode.random;
                engine.prefSpecificDate = DateTime::FromParts(2011, 5, 6, 7, 8, 9 + r);
                const FolderItem item(engineTree);
                Globals::Aborted = false;
                QElapsedTimer t;
                double cpu = cpuSeconds(RUSAGE_SELF);
                t.start();
                engine.WalkFolderErr = false;
                engine.WalkFolder(item);
                engineTimes.push_back(t.nsecsElapsed() / 1e9);
                engineCpu.push_back(cpuSeconds(RUSAGE_SELF) - cpu);
                engineOk = engineOk && !engine.WalkFolderErr;

                // The same walk again, journaled, to other dates.
                // As the window has it: the disk gets the journal on a
                // thread of its own, the walk does not wait for it.
                RunJournal journal;
                journal.SetSyncInBackground(true);
                engine.prefSpecificDate = DateTime::FromParts(2012, 5, 6, 7, 8, 9 + r);
                engine.SetJournal(&journal);
                engine.WalkFolderErr = false;
                cpu = cpuSeconds(RUSAGE_SELF);
                t.restart();
                const QByteArray root = QFile::encodeName(engineTree);
                engineOk = engineOk && journal.Create() == 0 && journal.Start({root}, 3) == 0 && journal.Row(root) == 0;
                engine.WalkFolder(item);
                engineOk = engineOk && journal.End(false) == 0 && !engine.WalkFolderErr;
                journalTimes.push_back(t.nsecsElapsed() / 1e9);
                journalCpu.push_back(cpuSeconds(RUSAGE_SELF) - cpu);

                // The journaled run taken back, as Undo Touch does it (its
                // record, too, goes to the disk on a thread of its own), once
                // the run's journal is on the disk.
                if (const int fd = ::open(journal.Path().constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
                    ::fdatasync(fd);
                    ::close(fd);
                }
                t.restart();
                const RunJournal::RestoreResult restored = RunRestore::Restore(journal.Path(), {}, true);
                restoreTimes.push_back(t.nsecsElapsed() / 1e9);
                engineOk = engineOk && restored.failed == 0 && restored.changed == 0 && restored.gone == 0;

                QStringList args {findTree};
                if (Settings::WhatFromStored(mode.what) == Settings::What::JustFiles)
                    args << u"!"_qs << u"-type"_qs << u"d"_qs;
                args << u"-exec"_qs << u"touch"_qs << u"-h"_qs << u"-d"_qs
                     << QStringLiteral("2011-05-06 07:08:%1").arg(9 + r, 2, 10, QChar(u'0')) << u"{}"_qs << u"+"_qs;
                QProcess find;
                cpu = cpuSeconds(RUSAGE_CHILDREN);
                t.restart();
                find.start(u"find"_qs, args);
                find.waitForFinished(-1);
                findTimes.push_back(t.nsecsElapsed() / 1e9);
                findCpu.push_back(cpuSeconds(RUSAGE_CHILDREN) - cpu);
                if (find.exitCode() != 0)
                    status = 1;
            }
            if (verbose) {
                for (int r = 0; r < rounds; ++r)
                    out << QString::asprintf("  round %d: engine %.3f s (cpu %.3f s), find+touch %.3f s (cpu %.3f s)",
                                             r + 1, engineTimes[r], engineCpu[r], findTimes[r], findCpu[r])
                        << Qt::endl;
            }
            const double e = median(engineTimes), f = median(findTimes);
            const double ec = median(engineCpu), fc = median(findCpu);
            out << QString::asprintf("%-14s wall: engine %.3f s, find+touch %.3f s, ratio %.2f   "
                                     "cpu: engine %.3f s, find+touch %.3f s, ratio %.2f%s",
                                     mode.name, e, f, e / f, ec, fc, ec / fc,
                                     engineOk ? "" : "   (the walk reported a failure)")
                << Qt::endl;
            // The journaled walk and the restore against what ran just
            // before them in the same round: the machine's pace drifts
            // between rounds far more than within one.
            std::vector<double> journalRatios, restoreRatios;
            for (int r = 0; r < rounds; ++r) {
                journalRatios.push_back(journalTimes[r] / engineTimes[r]);
                restoreRatios.push_back(restoreTimes[r] / journalTimes[r]);
            }
            const double j = median(journalTimes), jc = median(journalCpu);
            out << QString::asprintf("%-14s wall: journaled %.3f s, ratio to the plain walk %.2f (rounds %.2f-%.2f)   "
                                     "cpu: journaled %.3f s, ratio %.2f",
                                     "", j, median(journalRatios), *std::min_element(journalRatios.begin(), journalRatios.end()),
                                     *std::max_element(journalRatios.begin(), journalRatios.end()), jc, jc / ec)
                << Qt::endl;
            const double rs = median(restoreTimes);
            out << QString::asprintf("%-14s wall: restore %.3f s, ratio to the journaled walk %.2f (rounds %.2f-%.2f)", "", rs,
                                     median(restoreRatios), *std::min_element(restoreRatios.begin(), restoreRatios.end()),
                                     *std::max_element(restoreRatios.begin(), restoreRatios.end()))
                << Qt::endl;
            if (!engineOk)
                status = 1;
        }
        out << "event rounds during the walks: " << eventRounds << ", timer ticks: " << ticks << Qt::endl;
        QCoreApplication::exit(status);
    });
    return app.exec();
}
