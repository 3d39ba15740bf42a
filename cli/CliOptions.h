#pragma once

#include "platform/DateTime.h"
#include "settings/TouchOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QtGlobal>

#include <ctime>
#include <optional>

// What the command line asks for, read from the arguments alone: the
// preferences file is never consulted.
struct CliOptions {
    enum class Action { Touch, Undo, UndoRun, History, Help, Version };
    enum class Source { Now, Date, Instant, Random, Reference, FromContents, FromName, Shift };

    Action action = Action::Touch;
    bool creation = false;
    bool modification = false;
    Settings::What what = Settings::What::FilesAndFolders;
    Source source = Source::Now;
    DateTime date;                 // Source::Date: local wall-clock time
    struct timespec instant {};    // Source::Instant: a time given with its zone
    Settings::RandomHow randomHow = Settings::RandomHow::AnyWay;
    std::optional<quint64> seed;
    QByteArray reference;          // Source::Reference: the file whose dates are copied
    qint64 shiftBy = 0;            // Source::Shift: nanoseconds
    QTimeZone zone;                // FromContents, FromName: the zone of dates recorded without one
    Settings::FolderDates folders = Settings::FolderDates::Keep;
    bool recurse = true;
    bool dryRun = false;
    bool json = false;
    bool verbose = false;
    bool wait = false;             // wait for another run or undo to end
    QString runId;                 // Action::UndoRun
    // The items as given (raw bytes, for messages) and as absolute paths.
    QList<QByteArray> shownPaths;
    QStringList absolutePaths;

    QString helpText;
    QString versionText;
};

// Reads the arguments (argv as the system gave them). On a usage error
// returns nothing and sets `error` to a one-line message naming the problem.
std::optional<CliOptions> ParseCliOptions(int argc, char **argv, QString &error);

// A date as "YYYY-MM-DD [HH:MM[:SS]]" in local time (a "T" may stand for the
// blank; without a time, its midnight). Nothing when it is not such a date.
std::optional<DateTime> ParseLocalDate(const QString &text);
// An ISO 8601 date and time with a zone ("Z", "+HH:MM", "+HHMM"), seconds
// and a fraction optional, as a file time.
std::optional<struct timespec> ParseZonedDate(const QString &text);
