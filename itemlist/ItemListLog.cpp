/*
 * Defines the itemlist logging category; by default only warnings and above show.
 */
#include "itemlist/ItemListLog.h"

Q_LOGGING_CATEGORY(lcItemList, "stampwright.itemlist", QtWarningMsg)
