#pragma once

#include "touch/RunJournal.h"

#include <QByteArray>
#include <QList>

class TouchEngine;

// A run's journal from its making to its end, as both front ends run it:
// made before anything is touched, started with the run's rows and the
// engine's choices, handed to the engine for the run, ended.
class JournaledRun
{
public:
    // `syncInBackground`: the journal's syncs run on threads of their own,
    // so a window does not wait for the disk.
    explicit JournaledRun(TouchEngine &engine, bool syncInBackground = false);
    // The engine journals no more.
    ~JournaledRun();
    JournaledRun(const JournaledRun &) = delete;
    JournaledRun &operator=(const JournaledRun &) = delete;

    // Makes the journal's file. 0 or errno: without it nothing is touched.
    [[nodiscard]] int Create();
    // Writes what the run is about to do (the rows, the engine's choices)
    // and hands the journal to the engine. 0 or errno.
    [[nodiscard]] int Start(const QList<QByteArray> &rows);
    // Writes the end, a stopped one when `stopped` or when the journal
    // failed during the run. The journal's error: 0 when all of it is
    // written, else the run stopped at the failure.
    [[nodiscard]] int End(bool stopped);

    bool Failed() const { return m_journal.Failed(); }
    const RunJournal &Journal() const { return m_journal; }
    // For records of the front end's own (a row it refused itself).
    RunJournal &Journal() { return m_journal; }

private:
    TouchEngine &m_engine;
    RunJournal m_journal;
};
