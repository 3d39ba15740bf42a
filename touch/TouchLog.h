#pragma once

#include <QLoggingCategory>

// What touch/ tells a maintainer; silent unless QT_LOGGING_RULES turns on
// "stampwright.touch.debug" (warnings always show).
Q_DECLARE_LOGGING_CATEGORY(lcTouch)
