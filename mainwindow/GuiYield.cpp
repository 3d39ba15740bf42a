#include "GuiYield.h"

#include "EventLoopYield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void InstallGuiYieldHook(int intervalMs)
{
    SetYieldHook([intervalMs, timer = QElapsedTimer()]() mutable {
        if (timer.isValid() && timer.elapsed() < intervalMs)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        timer.start();
    });
}
