#include "SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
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
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.filePath(QStringLiteral("Resources"));
}

void SpecialFolders::SetPreferencesFolder(const QString &path) { prefsOverride() = path; }
void SpecialFolders::SetDocumentsFolder(const QString &path) { docsOverride() = path; }
void SpecialFolders::SetResourcesFolder(const QString &path) { resourcesOverride() = path; }
