#pragma once

#include <QLoggingCategory>

// What itemlist/ tells a maintainer; silent unless QT_LOGGING_RULES turns on
// "stampwright.itemlist.debug" (warnings always show).
Q_DECLARE_LOGGING_CATEGORY(lcItemList)
