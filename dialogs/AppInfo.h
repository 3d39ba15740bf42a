#pragma once

#include <QString>

// What the program tells about itself: its version and its maker.
namespace Globals {

// The version shown to the user: the major number, ".", the minor number in two digits ("1.00").
QString GetVersionStr();
// The same text for the given numbers: (1, 5) gives "1.05", (3, 12) gives "3.12".
QString VersionStr(int major, int minor);

// The maker's web site, written without a scheme; shown in the about window and opened by Help > Website.
QString WebSiteAddress();
// The maker's support e-mail address.
QString SupportEmailAddress();
// The copyright notice of the about window.
QString CopyrightNotice();

} // namespace Globals
