#pragma once

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

// The rows' 16-pixel pictures, drawn by the view from the model's icon key
// (ItemListModel::IconKeyRole): one picture per kind of item, from the icon
// theme where it has one, else a drawn folder or page. Each is also made at 32
// pixels, which a screen scaled above 100% shows instead.
class RowIcons : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RowIcons(QObject *parent = nullptr);

    // The picture of the row at index (column 0; none for other columns).
    QIcon IconFor(const QModelIndex &index) const;
    // The picture for an icon key; made once per key and kept.
    QIcon IconForKey(const QString &key) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    mutable QHash<QString, QIcon> m_icons;
};
