#include "dialogs/AppInfo.h"

#include <QCoreApplication>

QString Globals::VersionStr(int major, int minor)
{
    // Two is only a minimum width: a minor of 123 gives "1.123", not a cut-down value.
    return QString::number(major) + QLatin1Char('.') + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
}

QString Globals::GetVersionStr()
{
    // Set by the build from the project's version.
    return VersionStr(STAMPWRIGHT_VERSION_MAJOR, STAMPWRIGHT_VERSION_MINOR);
}

QString Globals::WebSiteAddress() { return QStringLiteral("www.brackenfold.example"); }

QString Globals::SupportEmailAddress() { return QStringLiteral("support@brackenfold.example"); }

QString Globals::CopyrightNotice()
{
    return QCoreApplication::translate("Globals", "Copyright \u00a9 2026 Brackenfold");
}
