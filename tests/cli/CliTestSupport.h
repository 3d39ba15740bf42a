#pragma once

// Running stampwright-cli as a process in the tests: its environment, its
// result, its history's lines.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace CliTest {

struct Result {
    int status = -1; // -1: it did not end normally in time
    QByteArray out;
    QByteArray err;
};

// Never the user's own journals, preferences or time zone: all below `dir`,
// the journals in `state`.
inline QProcessEnvironment Environment(const QString &dir, const QString &state)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("STAMPWRIGHT_CLI_PAUSE_AFTER"));
    return env;
}

// Waits for a started process to end and takes what it printed.
inline Result Finish(QProcess &p, int milliseconds)
{
    Result r;
    if (!p.waitForFinished(milliseconds) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The lines of --history below its header, split into their columns
// (ID, WHEN, STATE, ITEMS, FAILED, ROWS), newest first.
inline QList<QList<QByteArray>> HistoryRows(const QByteArray &out)
{
    QList<QList<QByteArray>> rows;
    const QList<QByteArray> lines = out.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            rows.append(lines[i].split('\t'));
    }
    return rows;
}

} // namespace CliTest
