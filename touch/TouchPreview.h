#pragma once

#include "platform/CreationDate.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <ctime>
#include <sys/stat.h>
#include <vector>

// What a run would do to each item, as a table: path, where the dates come
// from, and the creation and modification dates before and after. A dry run
// of the engine fills it (TouchRun::Preview), item by item.
//
// A preview may hold hundreds of thousands of items, so nothing is kept per
// cell: each item is a small fixed record (its times as numbers, where its
// path lies in one shared buffer, the index of its source text among the
// few distinct texts), and the cells' texts are made when a view asks.
class TouchPreview : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Path, Source, CreationBefore, CreationAfter, ModifiedBefore, ModifiedAfter, ColumnCount };
    // The date columns give their time as seconds since 1970 under this role
    // (nothing where there is no date).
    static constexpr int SecondsRole = Qt::UserRole;

    explicit TouchPreview(QObject *parent = nullptr);

    // Forgets every item.
    void Clear();
    // The items reported from now on belong to the row whose item is at `path`.
    void StartRow(const QString &path);
    // The word shown as the source of dates that come from no item (the
    // clock, a specific date, random dates, another item).
    void SetPlainSource(const QString &source) { m_plainSource = source; }

    // An item that would get `times` (UTIME_OMIT: left as it is) from `source`
    // (empty: the plain source); `inside` is its path in the row's folder,
    // empty for the row's item. `creation`, when not null, holds its creation
    // date before and after where the volume keeps one (times[0] is then the
    // access time, left alone).
    void AddDated(const QByteArray &inside, const struct stat &before, const struct timespec times[2],
                  const CreationDate::Change *creation, const QString &source);
    // An item left as it is for want of a date.
    void AddSkipped(const QByteArray &inside, const QString &reason);
    // An item that could not be touched.
    void AddFailed(const QByteArray &inside, const QString &reason);

    // Makes the items added since the last call rows of the model, in one
    // insertion (views are told at the pace the window repaints, not per item).
    void Flush();
    // How many items are held, shown or not yet.
    qsizetype ItemCount() const { return qsizetype(m_items.size()); }

    // The item's whole path.
    QString PathOf(int row) const;

    // Dates as the program writes them, with seconds: "31-12-2010 23:59:58".
    static QString DateText(qint64 seconds);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class Kind : quint8 { Dated, Skipped, Failed };
    static constexpr qint64 NoDate = std::numeric_limits<qint64>::min();
    struct Item {
        qint64 creationBefore = NoDate;
        qint64 creationAfter = NoDate;
        qint64 modifiedBefore = NoDate;
        qint64 modifiedAfter = NoDate;
        quint32 insideStart = 0;  // in m_inside
        quint32 insideLength = 0;
        qint32 row = 0;           // in m_rowPaths
        qint32 text = 0;          // in m_texts
        Kind kind = Kind::Dated;
    };
    Item &append(const QByteArray &inside, Kind kind, const QString &text);
    qint32 textIndex(const QString &text);
    // The status of an item left as it is or failed, looked at by its path.
    bool lookAt(const Item &item, struct stat &st) const;
    QByteArray encodedPath(const Item &item) const;

    std::vector<Item> m_items;
    int m_shown = 0;
    QByteArray m_inside;
    QList<QByteArray> m_rowPaths;
    QStringList m_texts;
    QHash<QString, qint32> m_textIndex;
    QString m_plainSource;
};
