/*
 * Each folder comes from its test override when that is non-empty, else from QStandardPaths or the
 * executable's folder. ResourcesFolder picks the installed location unless only the build tree's
 * folder exists. ResourcesProblem reports the first of three failures: an unknown program folder,
 * a missing resources folder, or a missing help.pdf.
 */
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &prefsOverride()
{
    static QString s;
    return s;
}
QString &docsOverride()
{
    static QString s;
    return s;
}
QString &resourcesOverride()
{
    static QString s;
    return s;
}
} // namespace

QString SpecialFolders::PreferencesFolder()
{
    // An empty override counts as unset, so setting an empty text restores the default.
    if (!prefsOverride().isEmpty())
        return prefsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString SpecialFolders::DocumentsFolder()
{
    if (!docsOverride().isEmpty())
        return docsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SpecialFolders::ResourcesFolder()
{
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    // applicationDirPath() is absolute (read from /proc/self/exe), so neither
    // candidate can land in the current folder. Without it there is no answer.
    const QString programFolder = QCoreApplication::applicationDirPath();
    // An empty result here is what ResourcesProblem reports as an unknown program folder.
    if (programFolder.isEmpty() || QDir::isRelativePath(programFolder))
        return QString();
    const QDir dir(programFolder);
    // cleanPath folds the "..", so both candidates are plain absolute paths.
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral(STAMPWRIGHT_INSTALLED_RESOURCES)));
    const QString buildTree = QDir::cleanPath(dir.filePath(QStringLiteral("../Resources")));
    // The build tree wins only when the installed folder is missing and it exists. When both are
    // missing, the installed path is returned, and the log line names it.
    if (!QFileInfo(installed).isDir() && QFileInfo(buildTree).isDir())
        return buildTree;
    return installed;
}

QString SpecialFolders::ResourcesProblem()
{
    const QString folder = ResourcesFolder();
    if (folder.isEmpty())
        return QStringLiteral("stampwright: the program's folder is unknown, so its resources cannot be found");
    // The folder is checked before the manual, so a missing folder yields one line, not two.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("stampwright: resources folder %1 is missing: no pictures and no user manual").arg(folder);
    const QString manual = QDir(folder).filePath(QStringLiteral("help.pdf"));
    if (!QFileInfo(manual).isFile())
        return QStringLiteral("stampwright: user manual %1 is missing").arg(manual);
    return QString();
}

void SpecialFolders::SetPreferencesFolder(const QString &path) { prefsOverride() = path; }
void SpecialFolders::SetDocumentsFolder(const QString &path) { docsOverride() = path; }
void SpecialFolders::SetResourcesFolder(const QString &path) { resourcesOverride() = path; }
