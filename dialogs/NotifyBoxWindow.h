#pragma once

#include "dialogs/NotifyWindow.h"

// The same notice as NotifyWindow in a free-standing window. On this platform
// both are application-modal dialogs with a title bar, so only the name tells
// them apart.
class NotifyBoxWindow : public NotifyWindow
{
    Q_OBJECT

public:
    explicit NotifyBoxWindow(QWidget *parent = nullptr);
};
