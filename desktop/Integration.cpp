#include "desktop/Integration.h"

#include "platform/FolderItem.h"
#include "desktop/Reveal.h"
#include "platform/SpecialFolders.h"
#include "desktop/Launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

bool SupMisc::OpenItem(const QString &path)
{
    const FolderItem item(path);
    if (!item.Exists())
        return false;
    // A link is handed over as the link; the opener decides what it leads to,
    // as a double-click in the file manager would.
    return Launcher::OpenUrl(QUrl::fromLocalFile(item.NativePath()));
}

bool SupMisc::RevealItem(const QString &path)
{
    const FolderItem item(path);
    if (!item.Exists())
        return false;
    if (item.Directory())
        return ShowFolderInFinder(item.NativePath());
    return ShowFileInFinder(item.NativePath());
}

bool SupMisc::OpenWithPreview(const QString &path)
{
    return Launcher::OpenUrl(QUrl::fromLocalFile(path));
}

Globals::HelpOutcome Globals::DoHelp()
{
    const QString resources = SpecialFolders::ResourcesFolder();
    if (resources.isEmpty())
        return HelpOutcome::Failed;
    const FolderItem folder(QDir(resources).absolutePath());
    if (!folder.Exists())
        return HelpOutcome::Failed;
    const FolderItem manual(QDir(folder.NativePath()).filePath(QStringLiteral("help.pdf")));
    if (!manual.Exists() || manual.Directory())
        return HelpOutcome::Missing;
    // When no application can be started for it, the user is told rather than
    // left waiting for a viewer that never comes.
    return SupMisc::OpenWithPreview(manual.NativePath()) ? HelpOutcome::Opened : HelpOutcome::Failed;
}

QString Globals::HelpOutcomeText(HelpOutcome outcome)
{
    switch (outcome) {
    case HelpOutcome::Opened:
        break;
    case HelpOutcome::Missing:
        return QCoreApplication::translate("Globals", "User manual was not found, it is missing.");
    case HelpOutcome::Failed:
        return QCoreApplication::translate("Globals", "Unable to open the user manual.");
    }
    return QString();
}
