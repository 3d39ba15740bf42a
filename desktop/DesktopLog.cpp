#include "DesktopLog.h"

Q_LOGGING_CATEGORY(lcDesktop, "stampwright.desktop", QtWarningMsg)
