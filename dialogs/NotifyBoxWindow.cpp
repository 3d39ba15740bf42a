/*
 * Builds a NotifyWindow notice under its own object name, nothing else changed.
 */
#include "dialogs/NotifyBoxWindow.h"

NotifyBoxWindow::NotifyBoxWindow(QWidget *parent)
    : NotifyWindow(parent)
{
    setObjectName(QStringLiteral("NotifyBoxWindow"));
}
