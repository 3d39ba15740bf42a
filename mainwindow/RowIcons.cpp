#include "mainwindow/RowIcons.h"

#include "mainwindow/CombinePictureMask.h"
#include "itemlist/ItemListModel.h"

#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

namespace {

// The sizes each row picture is made at: 16 pixels, and 32 for screens
// scaled above 100%, each drawn at its own size.
constexpr qreal Ratios[] = {1.0, 2.0};

// Drawn stand-ins for when the icon theme has no picture for an item.
QIcon drawnIcon(bool folder)
{
    QIcon icon;
    for (qreal ratio : Ratios) {
        QImage image(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (folder) {
            p.setPen(QColor(0x8a, 0x6a, 0x1c));
            p.setBrush(QColor(0xe8, 0xc0, 0x5a));
            p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
            p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
        } else {
            p.setPen(QColor(0x70, 0x70, 0x70));
            p.setBrush(Qt::white);
            const QPointF page[] = {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}};
            p.drawPolygon(page, 5);
            p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
        }
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon themeIcon(const QStringList &names, bool folder)
{
    for (const QString &name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return drawnIcon(folder);
}

const QString folderKey = QStringLiteral("inode/directory");
const QString symlinkKey = QStringLiteral("inode/symlink");

} // namespace

RowIcons::RowIcons(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QIcon RowIcons::IconForKey(const QString &key) const
{
    if (key.isEmpty())
        return QIcon();
    const auto it = m_icons.constFind(key);
    if (it != m_icons.constEnd())
        return it.value();
    QIcon icon;
    if (key == folderKey) {
        icon = themeIcon({QStringLiteral("folder"), QStringLiteral("inode-directory")}, true);
    } else if (key == symlinkKey) {
        icon = themeIcon({QStringLiteral("inode-symlink"), QStringLiteral("emblem-symbolic-link"),
                          QStringLiteral("text-x-generic")}, false);
    } else {
        static const QMimeDatabase db;
        const QMimeType type = db.mimeTypeForName(key);
        icon = themeIcon({type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")}, false);
    }
    // The row's picture: 16 by 16 pixels, the icon with its transparency;
    // and its 32-pixel drawing for scaled screens.
    QIcon rowIcon;
    for (qreal ratio : Ratios) {
        const QSize pixels = QSize(16, 16) * ratio;
        QImage picture = icon.pixmap(QSize(16, 16), ratio).toImage().scaled(pixels, Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation);
        // Combined pixel for pixel: a ratio kept on the picture would draw it
        // at its size in points, a quarter of the 32 pixels.
        picture.setDevicePixelRatio(1.0);
        QImage combined = Globals::CombinePictureMask(picture, Globals::MaskOf(picture));
        combined.setDevicePixelRatio(ratio);
        rowIcon.addPixmap(QPixmap::fromImage(combined));
    }
    m_icons.insert(key, rowIcon);
    return rowIcon;
}

QIcon RowIcons::IconFor(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != 0)
        return QIcon();
    return IconForKey(index.data(ItemListModel::IconKeyRole).toString());
}

void RowIcons::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QIcon icon = IconFor(index);
    if (icon.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = icon;
    option->decorationSize = QSize(16, 16);
}
