#pragma once

#include <QLoggingCategory>

// What settings/ tells a maintainer; silent unless QT_LOGGING_RULES turns on
// "stampwright.settings.debug" (warnings always show).
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
