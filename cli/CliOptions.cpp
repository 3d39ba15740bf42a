/*
 * Turns the stampwright-cli command line into a CliOptions value or an error text, and parses the
 * two forms --date accepts. ParseCliOptions first lets --help and --version win over everything.
 * It then handles the undo and history actions, which admit no paths and no touch options.
 * Otherwise it sets up a touch run in this order: which dates, which items, a single date source
 * with its settings, and finally the paths. ParseLocalDate and ParseZonedDate share the DatePart
 * pattern and matchedParts' checks; the local form yields a wall-clock DateTime, the zoned form an
 * absolute timespec. Every failure returns std::nullopt, and ParseCliOptions also fills the
 * caller's error with a translated message.
 */
#include "cli/CliOptions.h"

#include "calendar/DateText.h"
#include "calendar/SupDate.h"
#include "dates/Shift.h"
#include "dates/Zone.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The six numbers captured by DatePart, in capture order.
struct Parts {
    int year, month, day, hour, minute, second;
};

// `text` matched against `re`, a pattern that starts with DatePart, and the
// date and time parts shared by both forms checked: real days of any year
// written with four digits (which dates a volume keeps is the volume's to
// say), a date without a time meaning its midnight.
std::optional<Parts> matchedParts(const QRegularExpression &re, const QString &text, QRegularExpressionMatch &m)
{
    // The text is trimmed first, so surrounding spaces are accepted; m is handed back because
    // ParseZonedDate reads captures 7 and 8 from it.
    m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // An unmatched optional group captures an empty string and toInt() of it is 0, so "2020-01-02"
    // gives hour 0, minute 0 and second 0.
    Parts p {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
             m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt()};
    // The pattern only fixes digit counts, so ranges are checked here. ValidDate refuses
    // 2021-02-29 and 2020-04-31 but lets 2020-02-29 through; an hour of 24 or a minute or second
    // of 60 is refused.
    if (p.year < 1 || p.month < 1 || p.month > 12
        || !SupDate::ValidDate(p.day, p.month, p.year) || p.hour > 23 || p.minute > 59 || p.second > 59)
        return std::nullopt;
    return p;
}

// Captures 1 to 6 are year, month, day, hour, minute and second; a "T" or a single space separates
// date and time, and seconds can only follow minutes.
const QString DatePart = QStringLiteral(R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?)");

QCommandLineOption option(const QStringList &names, const QString &text, const QString &value = {})
{
    // An empty value name makes a plain flag; any other makes the option take a value, shown under
    // that name in the help.
    return value.isEmpty() ? QCommandLineOption(names, text) : QCommandLineOption(names, text, value);
}

} // namespace

std::optional<DateTime> ParseLocalDate(const QString &text)
{
    // Anchored at both ends, so a fraction or zone suffix makes this fail, which lets the caller
    // try ParseZonedDate next.
    static const QRegularExpression re(QStringLiteral("^") + DatePart + QStringLiteral("$"));
    QRegularExpressionMatch m;
    const std::optional<Parts> p = matchedParts(re, text, m);
    if (!p)
        return std::nullopt;
    // With no zone, the parts are a wall-clock reading and DateTime::FromParts decides how they
    // are placed.
    return DateTime::FromParts(p->year, p->month, p->day, p->hour, p->minute, p->second);
}

std::optional<struct timespec> ParseZonedDate(const QString &text)
{
    // The suffix adds capture 7, a fraction of 1 to 9 digits after "." or ",", and capture 8, a
    // required zone: Z, z, or a sign with two hour digits and optional minutes, with or without a
    // colon.
    static const QRegularExpression re(QStringLiteral("^") + DatePart
                                       + QStringLiteral(R"((?:[.,](\d{1,9}))?(Z|z|[+-]\d{2}(?::?\d{2})?)$)"));
    QRegularExpressionMatch m;
    const std::optional<Parts> p = matchedParts(re, text, m);
    if (!p)
        return std::nullopt;
    long nsec = 0;
    // The fraction is padded on the right to nine digits: ".5" becomes 500000000 ns, ".000000123"
    // stays 123 ns.
    if (const QString fraction = m.captured(7); !fraction.isEmpty())
        nsec = QString(fraction + QString(9 - fraction.size(), u'0')).toLong();
    qint64 offset = 0;
    const QString zone = m.captured(8);
    // Z or z means offset 0. For "+05:30" the digits are "0530", giving 5 h 30 min, an offset of
    // 19800 s; "-08" gives -28800 s.
    if (zone.compare(u"z", Qt::CaseInsensitive) != 0) {
        QString digits = zone.mid(1);
        digits.remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        // An offset with hours above 23 or minutes above 59 rejects the whole text.
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (qint64(hours) * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    }
    struct timespec t {};
    // The seconds are DaysFromCivil's day count times 86400 plus the clock parts, minus the
    // offset, so 12:00+02:00 and 10:00Z on the same day give the same tv_sec.
    t.tv_sec = time_t(DaysFromCivil(p->year, p->month, p->day) * 86400
                      + p->hour * 3600 + p->minute * 60 + p->second - offset);
    t.tv_nsec = nsec;
    return t;
}

std::optional<CliOptions> ParseCliOptions(int argc, char **argv, QString &error)
{
    // Every user-facing text here is translated under the context "stampwright-cli".
    auto tr = [](const char *text) { return QCoreApplication::translate("stampwright-cli", text); };
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("Changes the creation date (the access time on Linux) and the "
                                        "modification date of files and folders; a folder with everything inside it."));
    // Lets "-cmn" stand for -c -m -n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version({QStringLiteral("version")}, tr("Displays version information."));
    const QCommandLineOption creation = option({"c", "creation"}, tr("Change the creation date (both dates when neither is chosen)."));
    const QCommandLineOption modification = option({"m", "modification"}, tr("Change the modification date (both dates when neither is chosen)."));
    const QCommandLineOption filesOnly = option({"files-only"}, tr("Touch files only, not folders."));
    const QCommandLineOption foldersOnly = option({"folders-only"}, tr("Touch folders only, not files."));
    const QCommandLineOption now = option({"now"}, tr("Set the current date and time (the default)."));
    const QCommandLineOption date = option({"d", "date"}, tr("Set DATE: \"YYYY-MM-DD HH:MM[:SS]\" in local time, or ISO 8601 with a zone offset."), tr("DATE"));
    const QCommandLineOption random = option({"random"}, tr("Set random dates: between (1970 to 2040), forward (tomorrow on) or backward (up to yesterday)."), tr("HOW"));
    const QCommandLineOption reference = option({"r", "reference"}, tr("Give each item the dates of FILE."), tr("FILE"));
    const QCommandLineOption fromMetadata = option({"from-metadata"}, tr("Set the date each file records about itself (Exif, movie header, PDF, office document); a file without one is left as it is."));
    const QCommandLineOption fromName = option({"from-name"}, tr("Set the date in each item's name (IMG_20190701_120000.jpg); an item without one is left as it is."));
    const QCommandLineOption shift = option({"shift"}, tr("Move each item's own dates by OFFSET: [+|-][Nd][ ][HH:MM[:SS]], e.g. +2:00, \"-1d 02:30:00\", +3d."), tr("OFFSET"));
    const QCommandLineOption zone = option({"zone"}, tr("The zone of dates recorded without one (with --from-metadata, --from-name): UTC, +02:00 or a name such as Europe/Berlin; the machine's by default."), tr("ZONE"));
    const QCommandLineOption folders = option({"folders"}, tr("With --from-metadata or --from-name, what folders get: keep (the default) their dates, or the newest or oldest date inside them."), tr("HOW"));
    const QCommandLineOption seed = option({"seed"}, tr("Draw the random dates from seed N, the same dates every run."), tr("N"));
    const QCommandLineOption noRecurse = option({"no-recurse"}, tr("Touch a folder itself, not what is inside it."));
    const QCommandLineOption dryRun = option({"n", "dry-run"}, tr("Change nothing; print each item with its dates before and after."));
    const QCommandLineOption json = option({"json"}, tr("Print one JSON object per item (with --dry-run or --verbose) or per run (with --history)."));
    const QCommandLineOption verbose = option({"v", "verbose"}, tr("Print each item touched with its dates before and after."));
    const QCommandLineOption undo = option({"undo"}, tr("Give the items of the most recent run their dates back."));
    const QCommandLineOption history = option({"history"}, tr("List the runs that can be restored, newest first."));
    const QCommandLineOption undoRun = option({"undo-run"}, tr("Give the items of run ID (from --history) their dates back."), tr("ID"));
    const QCommandLineOption wait = option({"wait"}, tr("When another run or undo is going on, wait for it to end instead of giving up."));
    for (const QCommandLineOption &o : {version, creation, modification, filesOnly, foldersOnly, now, date, random,
                                        reference, fromMetadata, fromName, shift, zone, folders, seed, noRecurse,
                                        dryRun, json, verbose, undo, history, undoRun, wait})
        parser.addOption(o);
    parser.addPositionalArgument(tr("PATH"), tr("The files and folders to touch."), tr("PATH..."));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(i == 0 ? QStringLiteral("stampwright-cli") : QString::fromLocal8Bit(argv[i]));
    // Unknown options and missing option values end here with the parser's own message.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }

    CliOptions o;
    // The usage line names the program as it is called, whatever path started it.
    o.helpText = parser.helpText();
    o.helpText.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: stampwright-cli"));
    o.versionText = QStringLiteral("stampwright-cli " STAMPWRIGHT_VERSION_TEXT);
    // Help and version are checked before any conflict, so "--help --undo --history" prints the
    // help rather than an error.
    if (parser.isSet(help)) {
        o.action = CliOptions::Action::Help;
        return o;
    }
    if (parser.isSet(version)) {
        o.action = CliOptions::Action::Version;
        return o;
    }

    // These are the options that only belong to a touch run; --json and --wait are left out
    // because undo and history accept them too.
    const bool touchOptions = parser.isSet(creation) || parser.isSet(modification) || parser.isSet(filesOnly)
            || parser.isSet(foldersOnly) || parser.isSet(now) || parser.isSet(date) || parser.isSet(random)
            || parser.isSet(reference) || parser.isSet(seed) || parser.isSet(noRecurse) || parser.isSet(dryRun)
            || parser.isSet(verbose) || parser.isSet(fromMetadata) || parser.isSet(fromName) || parser.isSet(shift)
            || parser.isSet(zone) || parser.isSet(folders);
    // More than one of the three actions is an error; exactly one skips the whole touch setup.
    const int actions = int(parser.isSet(undo)) + int(parser.isSet(history)) + int(parser.isSet(undoRun));
    if (actions > 1) {
        error = tr("--undo, --undo-run and --history cannot be combined");
        return std::nullopt;
    }
    o.json = parser.isSet(json);
    o.wait = parser.isSet(wait);
    if (actions == 1) {
        o.action = parser.isSet(undo) ? CliOptions::Action::Undo
                 : parser.isSet(history) ? CliOptions::Action::History : CliOptions::Action::UndoRun;
        if (touchOptions || !parser.positionalArguments().isEmpty()) {
            error = tr("--undo, --undo-run and --history take no path and no touch option");
            return std::nullopt;
        }
        if (o.action == CliOptions::Action::UndoRun) {
            // An id names a journal file in the journals' folder and nothing else.
            static const QRegularExpression id(QStringLiteral("^run-\\d{1,20}-\\d{1,10}$"));
            o.runId = parser.value(undoRun);
            // Only "run-" followed by two groups of digits passes, such as run-12-345, so no slash
            // or dot can reach the file name.
            if (!id.match(o.runId).hasMatch()) {
                error = tr("not a run id: %1 (ids look like run-NNNN-NNNN, see --history)").arg(o.runId);
                return std::nullopt;
            }
        }
        return o;
    }

    o.creation = parser.isSet(creation);
    o.modification = parser.isSet(modification);
    // Neither -c nor -m means both, as the help texts say.
    if (!o.creation && !o.modification)
        o.creation = o.modification = true;
    if (parser.isSet(filesOnly) && parser.isSet(foldersOnly)) {
        error = tr("--files-only and --folders-only cannot be combined");
        return std::nullopt;
    }
    o.what = parser.isSet(filesOnly) ? Settings::What::JustFiles
           : parser.isSet(foldersOnly) ? Settings::What::JustFolders : Settings::What::FilesAndFolders;

    // At most one date source may be given; with none, o.source keeps the default it has in
    // CliOptions.
    if (int(parser.isSet(now)) + int(parser.isSet(date)) + int(parser.isSet(random)) + int(parser.isSet(reference))
                + int(parser.isSet(fromMetadata)) + int(parser.isSet(fromName)) + int(parser.isSet(shift))
        > 1) {
        error = tr("choose one of --now, --date, --random, --reference, --from-metadata, --from-name and --shift");
        return std::nullopt;
    }
    const bool fromItems = parser.isSet(fromMetadata) || parser.isSet(fromName);
    // This is checked before the source branches, so --zone given with --date, for example, is
    // refused rather than silently ignored.
    if ((parser.isSet(zone) || parser.isSet(folders)) && !fromItems) {
        error = tr("--zone and --folders need --from-metadata or --from-name");
        return std::nullopt;
    }
    if (fromItems) {
        // --from-metadata maps to Source::FromContents, and the folder policy is "keep" when
        // --folders is absent.
        o.source = parser.isSet(fromName) ? CliOptions::Source::FromName : CliOptions::Source::FromContents;
        // When --zone is absent, ParseZone receives an empty text, and its result still sets
        // o.zone.
        const Dates::ZoneChoice z = Dates::ParseZone(parser.value(zone));
        if (!z.error.isEmpty()) {
            error = tr("invalid --zone: %1 (%2)").arg(parser.value(zone), z.error);
            return std::nullopt;
        }
        o.zone = z.zone;
        const QString how = parser.isSet(folders) ? parser.value(folders) : QStringLiteral("keep");
        if (how == u"keep")
            o.folders = Settings::FolderDates::Keep;
        else if (how == u"newest")
            o.folders = Settings::FolderDates::Newest;
        else if (how == u"oldest")
            o.folders = Settings::FolderDates::Oldest;
        else {
            error = tr("invalid --folders: %1 (use keep, newest or oldest)").arg(how);
            return std::nullopt;
        }
    } else if (parser.isSet(shift)) {
        const Dates::ShiftChoice by = Dates::ParseShift(parser.value(shift));
        if (!by.error.isEmpty()) {
            error = tr("invalid --shift: %1 (%2)").arg(parser.value(shift), by.error);
            return std::nullopt;
        }
        o.source = CliOptions::Source::Shift;
        o.shiftBy = by.nanoseconds;
    }
    // The one-source check above ensures these branches never overwrite a source set by the ones
    // before.
    if (parser.isSet(date)) {
        const QString text = parser.value(date);
        // The local form is tried first: "2020-03-01 12:00" becomes Source::Date,
        // "2020-03-01T12:00Z" fails it and becomes Source::Instant, and text matching neither is
        // an error.
        if (const std::optional<DateTime> local = ParseLocalDate(text)) {
            o.source = CliOptions::Source::Date;
            o.date = *local;
        } else if (const std::optional<struct timespec> zoned = ParseZonedDate(text)) {
            o.source = CliOptions::Source::Instant;
            o.instant = *zoned;
        } else {
            error = tr("invalid date: %1 (use \"YYYY-MM-DD [HH:MM[:SS]]\")").arg(text);
            return std::nullopt;
        }
    } else if (parser.isSet(random)) {
        o.source = CliOptions::Source::Random;
        const QString how = parser.value(random);
        if (how == u"between")
            o.randomHow = Settings::RandomHow::AnyWay;
        else if (how == u"forward")
            o.randomHow = Settings::RandomHow::Forward;
        else if (how == u"backward")
            o.randomHow = Settings::RandomHow::Backward;
        else {
            error = tr("invalid --random: %1 (use between, forward or backward)").arg(how);
            return std::nullopt;
        }
    } else if (parser.isSet(reference)) {
        o.source = CliOptions::Source::Reference;
        // The reference path is only encoded here; whether the file exists is not checked.
        o.reference = QFile::encodeName(parser.value(reference));
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        // The number is checked before the source, so a malformed seed is reported even when
        // --random is missing.
        o.seed = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            error = tr("invalid --seed: %1 (use a whole number from 0 to 18446744073709551615)").arg(parser.value(seed));
            return std::nullopt;
        }
        if (o.source != CliOptions::Source::Random) {
            error = tr("--seed needs --random");
            return std::nullopt;
        }
    }
    o.recurse = !parser.isSet(noRecurse);
    o.dryRun = parser.isSet(dryRun);
    o.verbose = parser.isSet(verbose);

    // Paths are required only for a touch run, since the actions returned earlier.
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        error = tr("no path given (see --help)");
        return std::nullopt;
    }
    // The raw bytes of each argument, for messages that name it exactly.
    QList<QByteArray> raw;
    // Every argument after argv[0] is collected, option values included, so a path's bytes are
    // looked up among all of them.
    for (int i = 1; i < argc; ++i)
        raw.append(QByteArray(argv[i]));
    const QString cwd = QDir::currentPath();
    for (const QString &path : paths) {
        QByteArray shown = QFile::encodeName(path);
        bool exact = true;
        // When re-encoding the decoded path does not give back any raw argument, the raw argument
        // that decodes to it is searched for, so messages can show the bytes exactly as typed.
        if (!raw.contains(shown)) {
            // Not valid UTF-8: decoding lost bytes, so the path in hand would
            // name another item. It is not touched (reported as missing).
            exact = false;
            for (const QByteArray &r : std::as_const(raw)) {
                if (QString::fromLocal8Bit(r) == path) {
                    shown = r;
                    break;
                }
            }
        }
        // shownPaths and absolutePaths get one entry per positional path, in order, so the same
        // index names the same argument in both.
        o.shownPaths.append(shown);
        // An empty path names no item (never the current folder).
        if (!exact || path.isEmpty())
            o.absolutePaths.append(QString());
        else
            o.absolutePaths.append(path.startsWith(u'/') ? path : cwd + u'/' + path);
    }
    return o;
}
