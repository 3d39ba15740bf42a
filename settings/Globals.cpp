/*
 * Gives storage to the two flags declared in Globals.h, each starting false.
 */
#include "settings/Globals.h"

bool Globals::Touching = false;
bool Globals::Aborted = false;
