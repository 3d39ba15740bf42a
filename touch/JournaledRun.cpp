/*
 * Start() hands the journal to the engine only once the rows and the engine's packed options are
 * written, so a failed start leaves the engine without one; End() and the destructor take it back
 * from the engine.
 */
#include "touch/JournaledRun.h"

#include "touch/RunOptions.h"
#include "touch/TouchEngine.h"

JournaledRun::JournaledRun(TouchEngine &engine, bool syncInBackground)
    : m_engine(engine)
{
    m_journal.SetSyncInBackground(syncInBackground);
}

JournaledRun::~JournaledRun()
{
    if (m_engine.Journal() == &m_journal)
        m_engine.SetJournal(nullptr);
}

int JournaledRun::Create() { return m_journal.Create(); }

int JournaledRun::Start(const QList<QByteArray> &rows)
{
    if (const int error = m_journal.Start(rows, RunOptions::Pack(m_engine)))
        return error;
    m_engine.SetJournal(&m_journal);
    return 0;
}

int JournaledRun::End(bool stopped)
{
    // A failed end leaves the run Interrupted, which a restore takes as well.
    (void)m_journal.End(stopped || m_journal.Failed());
    m_engine.SetJournal(nullptr);
    return m_journal.Error();
}
