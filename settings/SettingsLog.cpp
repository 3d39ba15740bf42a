/*
 * Defines the lcSettings logging category that SupPrefs uses to report failed writes.
 */
#include "settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "stampwright.settings", QtWarningMsg)
