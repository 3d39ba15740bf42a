#include "cli/CliRun.h"

#include "cli/CliOutput.h"
#include "platform/Clock.h"
#include "platform/EventLoopYield.h"
#include "platform/RandomSource.h"
#include "touch/RunJournal.h"
#include "touch/RunRestore.h"
#include "touch/JournalFolder.h"
#include "touch/JournaledRun.h"
#include "touch/RunLock.h"
#include "touch/RunOptions.h"
#include "touch/TouchEngine.h"
#include "dates/ItemSources.h"
#include "dates/Shift.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

int interruptedStatus() { return 128 + int(stopSignal); }

void writeErr(const QByteArray &text) { std::fwrite(text.constData(), 1, size_t(text.size()), stderr); }

QByteArray errorText(int error) { return QByteArray(std::strerror(error)); }

// "stampwright-cli: TEXT", one line on stderr.
void complain(const QByteArray &text) { writeErr("stampwright-cli: " + text + '\n'); }

// The errno value of the first write to stdout that failed (0: none). A
// run goes on when its output cannot be written: the items are what it is
// for, and its journal must still get its end.
int outError = 0;

void noteOutError()
{
    if (outError == 0)
        outError = errno != 0 ? errno : EIO;
}

void writeOut(const QByteArray &text)
{
    errno = 0;
    if (std::fwrite(text.constData(), 1, size_t(text.size()), stdout) != size_t(text.size()))
        noteOutError();
}

void flushOut()
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteOutError();
}

// While a journal is written, a reader that goes away (… | head) must not
// end the program by SIGPIPE between the journal's start and its end: the
// write fails with EPIPE instead, and the run goes on to its end.
void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

// The line "N items, M items/s" on a terminal, redrawn a few times a second
// once a run has taken about a second; nothing when stderr is no terminal.
class Progress
{
public:
    Progress()
        : m_on(::isatty(STDERR_FILENO) == 1)
    {
        ::clock_gettime(CLOCK_MONOTONIC, &m_start);
    }
    ~Progress() { clear(); }

    void Item()
    {
        ++m_items;
        if (!m_on || (m_items & 127) != 0)
            return;
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const double elapsed = double(now.tv_sec - m_start.tv_sec) + double(now.tv_nsec - m_start.tv_nsec) / 1e9;
        if (elapsed < 1.0 || elapsed - m_drawn < 0.25)
            return;
        m_drawn = elapsed;
        char line[96];
        std::snprintf(line, sizeof line, "\r\033[K%lld items, %.0f items/s", static_cast<long long>(m_items),
                      double(m_items) / elapsed);
        std::fputs(line, stderr);
        m_shown = true;
    }
    // Takes the line away before anything else goes to stderr.
    void clear()
    {
        if (m_shown) {
            std::fputs("\r\033[K", stderr);
            m_shown = false;
        }
    }

private:
    bool m_on;
    bool m_shown = false;
    long long m_items = 0;
    double m_drawn = 0;
    struct timespec m_start {};
};

QByteArray joined(const QByteArray &row, const QByteArray &inside)
{
    if (inside.isEmpty())
        return row;
    if (row.endsWith('/'))
        return row + inside;
    return row + '/' + inside;
}

const char *stateName(RunJournal::State state)
{
    switch (state) {
    case RunJournal::State::Done: return "Done";
    case RunJournal::State::Stopped: return "Stopped";
    case RunJournal::State::Interrupted: return "Interrupted";
    case RunJournal::State::Restored: return "Restored";
    case RunJournal::State::PartlyRestored: return "Partly restored";
    case RunJournal::State::Running: return "Running";
    case RunJournal::State::Unreadable: return "Unreadable";
    }
    return "Unreadable";
}

QByteArray runId(const QByteArray &path)
{
    QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    name.chop(int(sizeof ".journal") - 1);
    return name;
}

// A path that ends with "/" names a folder, as POSIX path resolution has
// it: the item before the slash is looked at through a link, and anything
// but a folder fails (ENOTDIR; ENOENT for a dangling link, ELOOP for a loop
// of links). Where a link leads to the folder, `path` becomes the folder's
// own path, so the run touches and walks the folder, not the link, and its
// journal names what was touched. 0 or an errno value.
int slashedFolder(QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::stat(encoded.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    QByteArray item = encoded;
    while (item.size() > 1 && item.endsWith('/'))
        item.chop(1);
    if (::lstat(item.constData(), &st) != 0)
        return errno;
    if (!S_ISLNK(st.st_mode))
        return 0; // the folder itself, as the engine finds it
    char *real = ::realpath(encoded.constData(), nullptr);
    if (real == nullptr)
        return errno;
    const QByteArray resolved(real);
    std::free(real);
    const QString folder = QFile::decodeName(resolved);
    // A path the run could not name exactly would be another item.
    if (QFile::encodeName(folder) != resolved)
        return EILSEQ;
    path = folder;
    return 0;
}

std::function<void()> nextItemHook;

constexpr char ProgramName[] = "stampwright-cli";

// "stampwright, process 1234", or as much of it as the lock's file said.
QByteArray holderText(const RunLock::Holder &holder)
{
    if (holder.pid <= 0)
        return "another program";
    const QByteArray process = "process " + QByteArray::number(holder.pid);
    return holder.program.isEmpty() ? process : holder.program + ", " + process;
}

// Takes the run lock for the whole of a run or an undo, waiting for its
// holder with --wait. -1 once it is held, else the exit status, after a
// line that says why (`nothing`: what was not done, "touched").
int takeRunLock(RunLock &lock, const CliOptions &o, const char *nothing)
{
    RunLock::Holder holder;
    int error = lock.Take(ProgramName, &holder);
    if (error == EWOULDBLOCK && o.wait) {
        writeErr("stampwright-cli: waiting for the run or undo going on (" + holderText(holder) + ") to end\n");
        std::fflush(stderr);
        // A stop signal ends the wait (the handler does not restart it).
        do
            error = lock.Wait(ProgramName);
        while (error == EINTR && !StopAsked());
    }
    if (error == 0)
        return -1;
    if (error == EINTR)
        return interruptedStatus();
    if (error == EWOULDBLOCK)
        complain("another run or undo is going on (" + holderText(holder) + "); nothing was " + nothing
                 + " (--wait waits for it to end)");
    else
        // The lock lives beside the journals: what keeps it from being made
        // keeps a journal from being written too.
        complain("cannot write the run's journal in " + JournalFolder::Folder() + ": " + errorText(error)
                 + "; nothing was " + nothing);
    return CliExit::SomeFailed;
}

} // namespace

bool StopAsked() { return stopSignal != 0; }

void SetNextItemHook(std::function<void()> hook) { nextItemHook = std::move(hook); }

void WriteOut(const QByteArray &text) { writeOut(text); }

int CloseStdout(int status)
{
    flushOut();
    const bool failed = std::ferror(stdout) != 0 || outError != 0;
    errno = 0;
    if (std::fclose(stdout) != 0)
        noteOutError();
    if (!failed && outError == 0)
        return status;
    complain(outError != 0 ? "write error: " + errorText(outError) : QByteArray("write error"));
    return status == CliExit::Ok ? CliExit::SomeFailed : status;
}

void InstallStopSignals()
{
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // The first signal asks for a stop; a second one finds the default
    // action back and ends the program (the journal's torn tail is ignored).
    sa.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

int RunTouch(const CliOptions &o)
{
    std::unique_ptr<ItemDates> itemDates;
    TouchEngine engine;
    engine.prefCreation = o.creation;
    engine.prefModified = o.modification;
    engine.prefWhat = o.what;
    engine.prefRecurse = o.recurse;
    engine.dryRun = o.dryRun;
    switch (o.source) {
    case CliOptions::Source::Now:
        engine.prefCurrent = true;
        break;
    case CliOptions::Source::Date:
        engine.prefSpecific = true;
        engine.prefSpecificDate = o.date;
        break;
    case CliOptions::Source::Instant:
        engine.prefFixed = true;
        engine.prefFixedTimes[0] = engine.prefFixedTimes[1] = o.instant;
        break;
    case CliOptions::Source::Reference: {
        // The reference's own dates, as touch -r reads them (through a link).
        struct stat st {};
        if (::stat(o.reference.constData(), &st) != 0) {
            complain(o.reference + ": " + errorText(errno));
            return CliExit::SomeFailed;
        }
        engine.prefFixed = true;
        engine.prefFixedTimes[0] = st.st_atim;
        engine.prefFixedTimes[1] = st.st_mtim;
        break;
    }
    case CliOptions::Source::FromContents:
    case CliOptions::Source::FromName:
        itemDates = o.source == CliOptions::Source::FromName ? Dates::NameSource(o.zone) : Dates::ContentSource(o.zone);
        engine.prefItemDates = itemDates.get();
        engine.prefItemDatesFromName = o.source == CliOptions::Source::FromName;
        engine.prefFolders = o.folders;
        break;
    case CliOptions::Source::Shift:
        engine.prefShift = true;
        engine.prefShiftBy = o.shiftBy;
        engine.prefShiftText = Dates::ShiftText(o.shiftBy);
        break;
    case CliOptions::Source::Random:
        engine.prefAnyWay = o.randomHow == Settings::RandomHow::AnyWay;
        engine.prefForward = o.randomHow == Settings::RandomHow::Forward;
        engine.prefBackward = o.randomHow == Settings::RandomHow::Backward;
        break;
    }
    if (o.seed) {
        // The draws alone do not make a date: the time of day starts from
        // the clock. Seeded, it starts from today's midnight, so the same
        // seed gives the same dates all day (and, between, on any day).
        const DateTime now = Clock::Now();
        const DateTime midnight = DateTime::FromParts(now.Year(), now.Month(), now.Day());
        Clock::SetNowFunction([midnight] { return midnight; });
        RandomSource::SetDrawFunction(RandomSource::Seeded(*o.seed));
    }

    Progress progress;
    qsizetype row = 0;
    qint64 failures = 0;
    SetYieldHook([&progress] {
        progress.Item();
        if (nextItemHook)
            nextItemHook();
    });
    engine.SetStopCondition(StopAsked);
    engine.SetFailureHook([&](const QByteArray &inside, int error, TouchStep step, const QString &reason) {
        ++failures;
        progress.clear();
        complain(joined(o.shownPaths[row], inside) + ": could not " + TouchStepText(step) + ": "
                 + (reason.isEmpty() ? errorText(error) : reason.toUtf8()));
    });
    if (o.verbose || o.dryRun) {
        engine.SetItemHook([&](const QByteArray &inside, const struct stat &before, const struct timespec times[2],
                               const CreationDate::Change *creation) {
            const QByteArray path = joined(o.shownPaths[row], inside);
            progress.clear();
            // Where the dates came from is known item by item while nothing
            // is batched: in a dry run, and where the dates depend on the item.
            const QString &source = engine.LastSource();
            writeOut(o.json ? CliOutput::JsonLine(CliOutput::ItemJson(path, before, times, o.dryRun, creation, source))
                            : CliOutput::ItemText(path, before, times, creation, source));
        });
    }
    // An item without a date is left as it is: listed, and not a failure.
    engine.SetSkipHook([&](const QByteArray &inside, const QString &reason) {
        const QByteArray path = joined(o.shownPaths[row], inside);
        progress.clear();
        if (o.verbose || o.dryRun)
            writeOut(o.json ? CliOutput::JsonLine(CliOutput::SkipJson(path, reason, o.dryRun))
                            : CliOutput::SkipText(path, reason));
        else
            writeErr("stampwright-cli: " + CliOutput::SkipText(path, reason));
    });

    // The rows as the run touches them: a path given with a final slash
    // names the folder it resolves to, or fails with the reason.
    QStringList rowPaths = o.absolutePaths;
    QList<int> rowErrors(rowPaths.size(), 0);
    for (qsizetype i = 0; i < rowPaths.size(); ++i) {
        if (rowPaths[i].endsWith(u'/'))
            rowErrors[i] = slashedFolder(rowPaths[i]);
    }

    std::unique_ptr<JournaledRun> journaled;
    RunJournal *journal = nullptr;
    // A real run holds the run lock to its end: another run of the same
    // items meanwhile would write down as "before" what this one sets.
    RunLock lock;
    if (!o.dryRun) {
        if (const int status = takeRunLock(lock, o, "touched"); status >= 0) {
            SetYieldHook({});
            return status;
        }
    }
    if (!o.dryRun) {
        // Every real run is journaled before it changes anything, so it can be undone.
        ignoreBrokenPipe();
        journaled = std::make_unique<JournaledRun>(engine);
        journal = &journaled->Journal();
        QList<QByteArray> rows;
        for (const QString &path : std::as_const(rowPaths))
            rows.append(QFile::encodeName(path));
        int error = journaled->Create();
        if (error == 0)
            error = journaled->Start(rows);
        if (error != 0) {
            complain("cannot write the run's journal in " + JournalFolder::Folder() + ": " + errorText(error)
                     + "; nothing was touched");
            SetYieldHook({});
            return CliExit::SomeFailed;
        }
    }

    for (row = 0; row < o.absolutePaths.size() && !StopAsked(); ++row) {
        if (o.absolutePaths[row].isEmpty() && !o.shownPaths[row].isEmpty()) {
            ++failures;
            complain(o.shownPaths[row] + ": the name is not valid UTF-8; give the folder that holds it instead");
            continue;
        }
        if (const int error = rowErrors[row]) {
            ++failures;
            progress.clear();
            complain(o.shownPaths[row] + ": " + errorText(error));
            // Kept with the run as the engine keeps a row it cannot find.
            // A failed record stops the run below, through Failed().
            if (journal && journal->Row(QFile::encodeName(rowPaths[row])) == 0)
                (void)journal->Failure({}, error, TouchStep::Look);
        } else {
            engine.TouchPath(rowPaths[row]);
            progress.Item();
        }
        if (journal && journal->Failed())
            break;
    }
    progress.clear();
    SetYieldHook({});
    flushOut();

    if (journaled) {
        if (const int error = journaled->End(StopAsked())) {
            complain("the run's journal could not be written (" + errorText(error)
                     + "): the run stopped before changing anything it could not undo");
            return CliExit::SomeFailed;
        }
    }
    if (StopAsked())
        return interruptedStatus();
    return failures > 0 ? CliExit::SomeFailed : CliExit::Ok;
}

namespace {

int restore(const QByteArray &path, const CliOptions &o)
{
    const RunJournal::Summary summary = RunRestore::Read(path);
    const QByteArray id = runId(path);
    switch (summary.state) {
    case RunJournal::State::Restored:
        complain("run " + id + " was restored already");
        return CliExit::SomeFailed;
    case RunJournal::State::PartlyRestored:
        break; // what was gone or failed is tried again
    case RunJournal::State::Running:
        complain("run " + id + " is still going on");
        return CliExit::SomeFailed;
    case RunJournal::State::Unreadable:
        complain("run " + id + ": its journal cannot be read");
        return CliExit::SomeFailed;
    default:
        break;
    }
    if (summary.Changed() <= 0 && summary.openFolders == 0) {
        complain("run " + id + " changed no item; there is nothing to restore");
        return CliExit::SomeFailed;
    }
    ignoreBrokenPipe();
    const RunJournal::RestoreResult r = RunRestore::Restore(path, [] { return !StopAsked(); });
    if (r.busy) {
        complain("run " + id + " is still going on");
        return CliExit::SomeFailed;
    }
    if (o.json) {
        writeOut(CliOutput::JsonLine({{u"id"_qs, QString::fromLatin1(id)},
                                      {u"restored"_qs, r.restored},
                                      {u"changed"_qs, r.changed},
                                      {u"gone"_qs, r.gone},
                                      {u"failed"_qs, r.failed},
                                      {u"stopped"_qs, r.stopped},
                                      {u"state"_qs, QLatin1String(stateName(
                                          r.stopped ? summary.state
                                          : r.Partial() ? RunJournal::State::PartlyRestored
                                                        : RunJournal::State::Restored))}}));
    } else {
        QByteArray line = QByteArray::number(r.restored) + " restored, " + QByteArray::number(r.changed)
                + " changed since, " + QByteArray::number(r.gone) + " gone";
        if (r.failed > 0)
            line += ", " + QByteArray::number(r.failed) + " failed";
        if (r.stopped)
            line += " (stopped; run it again to restore the rest)";
        else if (r.Partial())
            line += " (partly restored; undo again to restore the rest once it is back)";
        writeOut(line + '\n');
    }
    flushOut();
    if (r.stopped)
        return interruptedStatus();
    return r.Partial() ? CliExit::SomeFailed : CliExit::Ok;
}

} // namespace

int RunUndo(const CliOptions &o)
{
    // Held from before the run to undo is chosen: a run that ends meanwhile
    // is the one to take back.
    RunLock lock;
    if (const int status = takeRunLock(lock, o, "restored"); status >= 0)
        return status;
    if (o.action == CliOptions::Action::UndoRun) {
        const QByteArray path = JournalFolder::Folder() + '/' + o.runId.toLatin1() + ".journal";
        if (!JournalFolder::Journals().contains(path)) {
            complain("no run " + o.runId.toLatin1() + " (see --history)");
            return CliExit::SomeFailed;
        }
        return restore(path, o);
    }
    // The newest run that changed items and is not restored yet, as Undo
    // Touch in the window takes it: undo again goes on to the run before.
    RunJournal::Summary read;
    const QByteArray path = RunRestore::UndoTarget([&read](const QByteArray &journal) {
        read = RunRestore::Read(journal);
        return &read;
    });
    if (path.isEmpty()) {
        complain("no run to restore");
        return CliExit::SomeFailed;
    }
    return restore(path, o);
}

int RunHistory(const CliOptions &o)
{
    const QList<QByteArray> journals = JournalFolder::Journals();
    if (!o.json && !journals.isEmpty())
        writeOut("ID\tWHEN\tSTATE\tITEMS\tFAILED\tROWS\n");
    for (qsizetype i = journals.size(); i-- > 0;) {
        const RunJournal::Summary s = RunRestore::Read(journals[i]);
        const QByteArray id = runId(journals[i]);
        if (o.json) {
            QJsonArray rows;
            for (const QByteArray &row : s.rows) {
                QJsonObject path;
                CliOutput::PutName(path, QStringLiteral("path"), row);
                rows.append(path);
            }
            writeOut(CliOutput::JsonLine({{u"id"_qs, QString::fromLatin1(id)},
                                          {u"when"_qs, QString::fromLatin1(CliOutput::LocalTextNs(s.when))},
                                          {u"state"_qs, QLatin1String(stateName(s.state))},
                                          {u"items"_qs, s.items},
                                          {u"failed"_qs, s.failureCount},
                                          {u"rows"_qs, rows}}));
            continue;
        }
        QByteArray rows;
        for (qsizetype r = 0; r < s.rows.size() && r < 3; ++r)
            rows += (r ? ", " : "") + s.rows[r];
        if (s.rows.size() > 3)
            rows += " and " + QByteArray::number(s.rows.size() - 3) + " more";
        writeOut(id + '\t' + CliOutput::LocalTextNs(s.when) + '\t' + stateName(s.state) + '\t'
                 + QByteArray::number(s.items) + '\t' + QByteArray::number(s.failureCount) + '\t' + rows + '\n');
    }
    return CliExit::Ok;
}
