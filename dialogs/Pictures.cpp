#include "dialogs/Pictures.h"

#include "dialogs/Contrast.h"
#include "dialogs/PaletteFollower.h"
#include "platform/SpecialFolders.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QLabel>

namespace {
QHash<QString, QPixmap> &kept()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

// The highest ratio of the screens: a picture drawn for it is scaled down
// cleanly on a screen with a lower one.
qreal screenRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

QPixmap readKept(const QString &fileName, qreal ratio)
{
    const auto found = kept().constFind(fileName);
    if (found != kept().constEnd())
        return *found;
    // Read as PNG and nothing else: a reader left to find the format loads
    // every image plugin installed to ask each whether it reads PNG, which
    // costs the first window a millisecond or two before it shows.
    QImageReader reader(QDir(SpecialFolders::ResourcesFolder()).filePath(fileName), "png");
    reader.setAutoDetectImageFormat(false);
    QPixmap picture = QPixmap::fromImage(reader.read());
    // A missing or unreadable file is not kept: it may appear later (an
    // install finishing, a test preparing its folder).
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(ratio);
    kept().insert(fileName, picture);
    return picture;
}

// "name.png" with `mark` put before the suffix.
QString marked(const QString &fileName, QLatin1StringView mark)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return fileName + mark;
    return fileName.left(dot) + mark + fileName.mid(dot);
}

// The picture at the ratio, from the double-size drawing where the ratio
// calls for it and there is one.
QPixmap readForRatio(const QString &fileName, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const QPixmap sharp = readKept(Pictures::DoubleSizeName(fileName), 2.0);
        if (!sharp.isNull())
            return sharp;
        // Without the double-size drawing the plain one serves, scaled up.
    }
    return readKept(fileName, 1.0);
}
} // namespace

QString Pictures::DoubleSizeName(const QString &fileName) { return marked(fileName, QLatin1StringView("@2x")); }

QString Pictures::DarkName(const QString &fileName) { return marked(fileName, QLatin1StringView("-dark")); }

Pictures::Ground Pictures::GroundOfPalette()
{
    return qApp && Contrast::IsDark(QApplication::palette()) ? Ground::Dark : Ground::Light;
}

QPixmap Pictures::Load(const QString &fileName) { return Load(fileName, screenRatio(), GroundOfPalette()); }

QPixmap Pictures::Load(const QString &fileName, qreal devicePixelRatio)
{
    return Load(fileName, devicePixelRatio, GroundOfPalette());
}

QPixmap Pictures::Load(const QString &fileName, qreal devicePixelRatio, Ground ground)
{
    if (ground == Ground::Dark) {
        const QPixmap dark = readForRatio(DarkName(fileName), devicePixelRatio);
        if (!dark.isNull())
            return dark;
    }
    return readForRatio(fileName, devicePixelRatio);
}

void Pictures::Show(QLabel *label, QPixmap (*picture)())
{
    // A label shows one picture: the one shown before stops following.
    const QString name = QStringLiteral("ShownPicture");
    delete label->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    PaletteFollower::Follow(label, [label, picture] { label->setPixmap(picture()); })->setObjectName(name);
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
