#pragma once

#include <QLoggingCategory>

// What desktop/ tells a maintainer; silent unless QT_LOGGING_RULES turns on
// "stampwright.desktop.debug" (warnings always show).
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
