#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "touch/RunRestore.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

#ifdef STAMPWRIGHT_CLI_TEST_SEAMS
#include <unistd.h>

namespace {
// Test builds only: STAMPWRIGHT_CLI_PAUSE_AFTER=N makes a touch run wait at
// its N-th item until a stop signal comes, so a test can interrupt it midway.
void installPauseSeam()
{
    if (!qEnvironmentVariableIsSet("STAMPWRIGHT_CLI_PAUSE_AFTER"))
        return;
    const long long after = qEnvironmentVariable("STAMPWRIGHT_CLI_PAUSE_AFTER").toLongLong();
    SetNextItemHook([after, seen = 0LL]() mutable {
        if (++seen != after)
            return;
        std::fputs("stampwright-cli: paused\n", stderr);
        std::fflush(stderr);
        for (int i = 0; i < 6000 && !StopAsked(); ++i)
            ::usleep(10000);
    });
}
} // namespace
#endif

namespace {

int run(const CliOptions &options)
{
    switch (options.action) {
    case CliOptions::Action::Help:
        WriteOut(options.helpText.toLocal8Bit());
        return CliExit::Ok;
    case CliOptions::Action::Version:
        WriteOut(options.versionText.toLocal8Bit() + '\n');
        return CliExit::Ok;
    case CliOptions::Action::History:
        return RunHistory(options);
    case CliOptions::Action::Undo:
    case CliOptions::Action::UndoRun:
        InstallStopSignals();
        return RunUndo(options);
    case CliOptions::Action::Touch:
        break;
    }
    InstallStopSignals();
#ifdef STAMPWRIGHT_CLI_TEST_SEAMS
    installPauseSeam();
#endif
    return RunTouch(options);
}

} // namespace

// stampwright-cli: the touch run of the window program from a command line,
// on the same core (QtCore only: it needs no display).
int main(int argc, char **argv)
{
    // The arguments as the system gave them: QCoreApplication may take some away.
    std::vector<char *> args(argv, argv + argc);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("stampwright-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STAMPWRIGHT_VERSION_TEXT));

    QString error;
    const std::optional<CliOptions> options = ParseCliOptions(int(args.size()), args.data(), error);
    if (!options) {
        std::fprintf(stderr, "stampwright-cli: %s\n", error.toLocal8Bit().constData());
        return CliExit::Usage;
    }
    if (options->action != CliOptions::Action::Help && options->action != CliOptions::Action::Version) {
        // As the window does when it starts: a run that died (a second
        // Ctrl+C) inside a folder it had opened for its owner gets the
        // folder's mode put back, once, before anything else happens.
        if (const qint64 modes = RunRestore::RecoverModes())
            std::fprintf(stderr, "stampwright-cli: put back the permissions of %lld folder%s an interrupted run had opened\n",
                         static_cast<long long>(modes), modes == 1 ? "" : "s");
    }
    // Whatever was printed must have reached its place: checked last.
    return CloseStdout(run(*options));
}
