#include "desktop/Reveal.h"

#include "desktop/DesktopLog.h"
#include "platform/FolderItem.h"
#include "desktop/Launcher.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QHash>
#include <QUrl>

namespace {

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString FileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString FileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");

enum class CallResult { Shown, NoService, NoAnswer };

// The command spanning the reveals (nested ones join the outermost), and the
// folders it has opened with the results of their openings.
struct Command {
    int depth = 0;
    QHash<QString, bool> openedFolders;
};

Command &command()
{
    static Command c;
    return c;
}

bool openFolder(const QString &folder)
{
    Command &c = command();
    if (c.depth > 0) {
        if (const auto it = c.openedFolders.constFind(folder); it != c.openedFolders.cend())
            return it.value();
    }
    const bool result = Launcher::OpenUrl(QUrl::fromLocalFile(folder));
    if (c.depth > 0)
        c.openedFolders.insert(folder, result);
    return result;
}

QString startupId()
{
    // A launcher may pass a token so the file manager's window may take the focus.
    QString id = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (id.isEmpty())
        id = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    return id;
}

CallResult callShowItems(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return CallResult::NoService;
    // Fully encoded, so names with "#", "%", blanks, line breaks or non-ASCII
    // letters reach the file manager as the very same item.
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    QDBusMessage call = QDBusMessage::createMethodCall(FileManagerService, FileManagerPath,
                                                       FileManagerInterface, QStringLiteral("ShowItems"));
    call << QStringList{uri} << startupId();
    // A service that is installed but not running is started by the bus on
    // this call, which can take seconds: the window goes on repainting and
    // taking input meanwhile.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, Reveal::CallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return CallResult::Shown;
    switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        // The file manager may still show the item; opening the folder as
        // well would give the user two windows.
        return CallResult::NoAnswer;
    default:
        return CallResult::NoService;
    }
}

QString parentFolder(const QString &nativePath)
{
    const qsizetype cut = nativePath.lastIndexOf(PathSeparator);
    if (cut <= 0)
        return QString(PathSeparator);
    return nativePath.left(cut);
}

bool reveal(const FolderItem &item)
{
    const QString path = item.NativePath();
    switch (callShowItems(path)) {
    case CallResult::Shown:
        return true;
    case CallResult::NoAnswer:
        qCDebug(lcDesktop) << "the file manager did not answer in time for" << path;
        return false;
    case CallResult::NoService:
        break;
    }
    // No file manager service: the folder that holds the item is the nearest
    // thing to showing it there.
    qCDebug(lcDesktop) << "no file manager service to show" << path << "in; opening its folder";
    return openFolder(parentFolder(path));
}

} // namespace

bool SupMisc::ShowFolderInFinder(const QString &path)
{
    const FolderItem item(path);
    if (!item.IsValid())
        return false;
    return reveal(item);
}

bool SupMisc::ShowFileInFinder(const QString &path)
{
    const FolderItem item(path);
    if (!item.Exists())
        return false;
    return reveal(item);
}

Reveal::OneCommand::OneCommand() { ++command().depth; }

Reveal::OneCommand::~OneCommand()
{
    if (--command().depth == 0)
        command().openedFolders.clear();
}
