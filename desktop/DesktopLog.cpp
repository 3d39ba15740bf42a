/*
 * Defines the desktop logging category, enabled from warnings upward by default.
 */
#include "desktop/DesktopLog.h"

Q_LOGGING_CATEGORY(lcDesktop, "stampwright.desktop", QtWarningMsg)
