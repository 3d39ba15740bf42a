#pragma once

#include "touch/FileTimes.h"
#include "touch/RunJournal.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>

// Scoped seams of the touch engine, as in ScopedSeams.h: each puts back what
// was there before it when it goes, also when a test fails half-way.

// Failures injected by device and inode (FileTimes::InjectFailure) for as
// long as the guard lives; when it goes, those it injected are taken back and
// those of an outer guard stay.
class ScopedFailures
{
public:
    ScopedFailures()
        : m_keep(FileTimes::InjectedFailureCount())
    {
    }
    ~ScopedFailures() { FileTimes::ClearInjectedFailures(m_keep); }
    ScopedFailures(const ScopedFailures &) = delete;
    ScopedFailures &operator=(const ScopedFailures &) = delete;

    // Setting the times of the item now at `path` fails with `error`; false
    // when the path does not exist.
    [[nodiscard]] bool Inject(const QString &path, int error) const { return FileTimes::InjectFailure(path, error); }
    // Takes back what this guard injected so far.
    void Clear() const { FileTimes::ClearInjectedFailures(m_keep); }

private:
    std::size_t m_keep;
};

// The run journal's writes fail with `error` after `records` more records
// (RunJournal::InjectWriteFailure) for as long as the guard lives. The
// journal keeps no other setting to put back, so these guards do not nest.
class ScopedJournalWriteFailure
{
public:
    ScopedJournalWriteFailure(int error, qint64 records)
    {
        if (living()++ != 0)
            qFatal("ScopedJournalWriteFailure: another one is still alive");
        RunJournal::InjectWriteFailure(error, records);
    }
    ~ScopedJournalWriteFailure()
    {
        RunJournal::InjectWriteFailure(0, 0);
        --living();
    }
    ScopedJournalWriteFailure(const ScopedJournalWriteFailure &) = delete;
    ScopedJournalWriteFailure &operator=(const ScopedJournalWriteFailure &) = delete;

private:
    static int &living()
    {
        static int n = 0;
        return n;
    }
};
