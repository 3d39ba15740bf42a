/*
 * Keeps a process-wide hook for held-back view work, and installs a yield hook that processes
 * events at most once per intervalMs.
 */
#include "mainwindow/GuiYield.h"

#include "platform/EventLoopYield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
std::function<void()> &beforeEvents()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void SetBeforeEventsHook(std::function<void()> hook) { beforeEvents() = std::move(hook); }

void RunBeforeEventsHook()
{
    if (const auto &h = beforeEvents())
        h();
}

void InstallGuiYieldHook(int intervalMs, int viewIntervalMs)
{
    SetYieldHook([intervalMs, viewIntervalMs, timer = QElapsedTimer(), view = QElapsedTimer()]() mutable {
        // The timer is invalid on the first call, so the first yield always processes events.
        if (timer.isValid() && timer.elapsed() < intervalMs) {
            YieldLetNothingRun();
            return;
        }
        if (!view.isValid() || view.elapsed() >= viewIntervalMs) {
            RunBeforeEventsHook();
            view.start();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Restarted after processing, so the interval counts from the end of the last turn.
        timer.start();
    });
}
