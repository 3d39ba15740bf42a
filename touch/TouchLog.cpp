/*
 * Defines the logging category that the touch code writes to.
 */
#include "touch/TouchLog.h"

// Messages below warning level are off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcTouch, "stampwright.touch", QtWarningMsg)
