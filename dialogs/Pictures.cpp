#include "Pictures.h"

#include "SpecialFolders.h"

#include <QDir>
#include <QHash>

namespace {
QHash<QString, QPixmap> &kept()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}
} // namespace

QPixmap Pictures::Load(const QString &fileName)
{
    const auto found = kept().constFind(fileName);
    if (found != kept().constEnd())
        return *found;
    const QPixmap picture(QDir(SpecialFolders::ResourcesFolder()).filePath(fileName), "PNG");
    // A missing or unreadable file is not kept: it may appear later (an
    // install finishing, a test preparing its folder).
    if (!picture.isNull())
        kept().insert(fileName, picture);
    return picture;
}

void Pictures::Forget() { kept().clear(); }

QPixmap Pictures::App48() { return Load(QStringLiteral("48.png")); }
QPixmap Pictures::App32() { return Load(QStringLiteral("32.png")); }
QPixmap Pictures::info_48() { return Load(QStringLiteral("006.png")); }
QPixmap Pictures::alert_48() { return Load(QStringLiteral("002.png")); }
QPixmap Pictures::help_48() { return Load(QStringLiteral("035.png")); }
QPixmap Pictures::prefs24() { return Load(QStringLiteral("121.png")); }
QPixmap Pictures::folder24() { return Load(QStringLiteral("113.png")); }
QPixmap Pictures::cog24() { return Load(QStringLiteral("072.png")); }
QPixmap Pictures::stop24() { return Load(QStringLiteral("058.png")); }
QPixmap Pictures::add24() { return Load(QStringLiteral("078.png")); }
QPixmap Pictures::del24() { return Load(QStringLiteral("076.png")); }
