#pragma once

#include "cli/CliOptions.h"

#include <QByteArray>

#include <functional>

// The exit statuses of stampwright-cli.
namespace CliExit {
inline constexpr int Ok = 0;
inline constexpr int SomeFailed = 1;
inline constexpr int Usage = 2;
inline constexpr int Interrupted = 130; // 128 + SIGINT
} // namespace CliExit

// Installs the SIGINT and SIGTERM handlers: the first asks the run to stop
// after the current item (a second one ends the program at once).
void InstallStopSignals();
// Whether a stop signal came.
bool StopAsked();
// Called as a touch run moves on to each item (nothing by default); the
// program's test build pauses there, so a test can stop a run midway.
void SetNextItemHook(std::function<void()> hook);

// Writes to standard output; a write that fails is kept for CloseStdout.
void WriteOut(const QByteArray &text);
// Flushes and closes standard output, as coreutils' close_stdout does: a
// write error is an error. Returns `status`, or 1 after "stampwright-cli:
// write error: REASON" on stderr when output was lost (another failure's
// status stays).
int CloseStdout(int status);

// Each returns the exit status.
int RunTouch(const CliOptions &options);
int RunUndo(const CliOptions &options);
int RunHistory(const CliOptions &options);
