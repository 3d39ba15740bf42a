/*
 * Holds a dry run's result for each item as a compact record and serves those records to views as
 * a six-column table. StartRow stores the row's full encoded path. Each later AddDated, AddSkipped
 * or AddFailed call appends an item to that row: its relative path goes into one shared byte
 * buffer, and its source or reason text is stored once and shared. Items stay invisible until
 * Flush inserts them as rows. data() builds each cell's text only when a view asks, joining paths
 * back together and formatting seconds as dates.
 */
#include "touch/TouchPreview.h"

#include "calendar/DateText.h"
#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>

namespace {

// Drops the nanoseconds, so the table shows whole seconds.
qint64 secondsOf(const struct timespec &t) { return qint64(t.tv_sec); }

// The time an item gets: the one asked for, or the one it has when the date is left alone.
qint64 afterOf(const struct timespec &asked, const struct timespec &before)
{
    // UTIME_OMIT in tv_nsec means the date is not changed, so the item keeps its current value.
    // For example, asked {100, UTIME_OMIT} with before {50, 0} gives 50.
    return asked.tv_nsec == UTIME_OMIT ? secondsOf(before) : secondsOf(asked);
}

qint64 ticksToSeconds(quint64 ticks, qint64 fallback)
{
    struct timespec t {};
    // If the ticks cannot be converted, the fallback is used. For the "before" date that fallback
    // is NoDate, which shows an empty cell.
    return CreationDate::FromTicks(ticks, t) ? secondsOf(t) : fallback;
}

} // namespace

TouchPreview::TouchPreview(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TouchPreview::Clear()
{
    beginResetModel();
    m_items.clear();
    // A large preview's records are released, not just emptied.
    m_items.shrink_to_fit();
    m_shown = 0;
    m_inside.clear();
    m_rowPaths.clear();
    m_texts.clear();
    m_textIndex.clear();
    endResetModel();
}

void TouchPreview::StartRow(const QString &path) { m_rowPaths.append(QFile::encodeName(path)); }

qint32 TouchPreview::textIndex(const QString &text)
{
    // Sources and reasons repeat from item to item: each distinct text is kept once.
    const auto found = m_textIndex.constFind(text);
    if (found != m_textIndex.cend())
        return *found;
    // Indexes follow the order of first use, so each index stays valid until Clear.
    const qint32 index = qint32(m_texts.size());
    m_texts.append(text);
    m_textIndex.insert(text, index);
    return index;
}

TouchPreview::Item &TouchPreview::append(const QByteArray &inside, Kind kind, const QString &text)
{
    Item item;
    item.insideStart = quint32(m_inside.size());
    item.insideLength = quint32(inside.size());
    m_inside.append(inside);
    // This is -1 if StartRow was never called. encodedPath then starts from an empty path.
    item.row = qint32(m_rowPaths.size()) - 1;
    item.text = textIndex(text);
    item.kind = kind;
    m_items.push_back(item);
    // The reference is valid only until the next push_back, which may reallocate, so callers fill
    // it in immediately.
    return m_items.back();
}

void TouchPreview::AddDated(const QByteArray &inside, const struct stat &before, const struct timespec times[2],
                            const CreationDate::Change *creation, const QString &source)
{
    Item &item = append(inside, Kind::Dated, source.isEmpty() ? m_plainSource : source);
    if (creation) {
        // When the volume keeps a creation date, the creation columns show it; if the new ticks
        // cannot be converted, "after" equals "before".
        item.creationBefore = ticksToSeconds(creation->oldTicks, NoDate);
        item.creationAfter = ticksToSeconds(creation->newTicks, item.creationBefore);
    } else {
        // Without a creation date, the creation columns show the access time, which times[0] sets.
        item.creationBefore = secondsOf(before.st_atim);
        item.creationAfter = afterOf(times[0], before.st_atim);
    }
    item.modifiedBefore = secondsOf(before.st_mtim);
    item.modifiedAfter = afterOf(times[1], before.st_mtim);
}

void TouchPreview::AddSkipped(const QByteArray &inside, const QString &reason)
{
    Item &item = append(inside, Kind::Skipped, reason);
    // Its dates stay as they are: shown the same before and after.
    struct stat st {};
    // The status is read now, by path; if the item cannot be looked at, its dates stay NoDate and
    // show empty.
    if (lookAt(item, st)) {
        item.creationBefore = item.creationAfter = secondsOf(st.st_atim);
        item.modifiedBefore = item.modifiedAfter = secondsOf(st.st_mtim);
    }
}

void TouchPreview::AddFailed(const QByteArray &inside, const QString &reason)
{
    Item &item = append(inside, Kind::Failed, reason);
    struct stat st {};
    // Only the "before" dates are filled, so the "after" cells of a failed item stay empty.
    if (lookAt(item, st)) {
        item.creationBefore = secondsOf(st.st_atim);
        item.modifiedBefore = secondsOf(st.st_mtim);
    }
}

QByteArray TouchPreview::encodedPath(const Item &item) const
{
    QByteArray path = item.row >= 0 ? m_rowPaths.at(item.row) : QByteArray();
    if (item.insideLength == 0)
        return path;
    // For example, row "/a/b" with inside "c/d" gives "/a/b/c/d", and row "/" gives "/c/d".
    if (!path.endsWith('/'))
        path += '/';
    return path + QByteArrayView(m_inside).sliced(item.insideStart, item.insideLength);
}

bool TouchPreview::lookAt(const Item &item, struct stat &st) const
{
    // The item itself, never what a link points to.
    return ::fstatat(AT_FDCWD, encodedPath(item).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void TouchPreview::Flush()
{
    const int count = int(m_items.size());
    // Views are told about new rows only when items were added since the last call.
    if (count == m_shown)
        return;
    // For example, with m_shown at 10 and 25 items held, rows 10 to 24 are inserted in one call.
    beginInsertRows({}, m_shown, count - 1);
    m_shown = count;
    endInsertRows();
}

QString TouchPreview::PathOf(int row) const
{
    if (row < 0 || row >= int(m_items.size()))
        return {};
    return QFile::decodeName(encodedPath(m_items[size_t(row)]));
}

QString TouchPreview::DateText(qint64 seconds)
{
    const DateTime d = DateTime::FromUnixSeconds(seconds);
    // The seconds are zero-padded to two digits, so 5 seconds reads ":05".
    return Globals::DateToDBDateStr(d) + u' ' + Globals::TimeToDBTimeStr(d) + u':'
           + QStringLiteral("%1").arg(d.Second(), 2, 10, QLatin1Char('0'));
}

int TouchPreview::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_shown; }

int TouchPreview::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TouchPreview::data(const QModelIndex &index, int role) const
{
    // Items past m_shown are held but not yet rows, so they give nothing.
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const Item &item = m_items[size_t(index.row())];
    qint64 seconds = NoDate;
    switch (index.column()) {
    case CreationBefore: seconds = item.creationBefore; break;
    case CreationAfter: seconds = item.creationAfter; break;
    case ModifiedBefore: seconds = item.modifiedBefore; break;
    case ModifiedAfter: seconds = item.modifiedAfter; break;
    default: break;
    }
    // The Path and Source columns keep NoDate, so they give no seconds under this role.
    if (role == SecondsRole)
        return seconds == NoDate ? QVariant() : QVariant(seconds);
    // Display and tooltip give the same text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Path:
        return PathOf(index.row());
    case Source: {
        const QString &text = m_texts.at(item.text);
        switch (item.kind) {
        case Kind::Dated: return text;
        case Kind::Skipped: return QCoreApplication::translate("TouchPreview", "left as it is: %1").arg(text);
        case Kind::Failed: return QCoreApplication::translate("TouchPreview", "fails: %1").arg(text);
        }
        return {};
    }
    default:
        // A date that could not be read shows as an empty cell.
        return seconds == NoDate ? QString() : DateText(seconds);
    }
}

QVariant TouchPreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep the base class behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Path: return QCoreApplication::translate("TouchPreview", "Path");
    case Source: return QCoreApplication::translate("TouchPreview", "Source");
    case CreationBefore: return QCoreApplication::translate("TouchPreview", "Creation before");
    case CreationAfter: return QCoreApplication::translate("TouchPreview", "Creation after");
    case ModifiedBefore: return QCoreApplication::translate("TouchPreview", "Modification before");
    case ModifiedAfter: return QCoreApplication::translate("TouchPreview", "Modification after");
    default: return {};
    }
}
