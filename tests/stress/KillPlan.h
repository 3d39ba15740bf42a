#pragma once

// What the writer child of the sudden-death tests writes, generation after
// generation, so that the test can work out every complete state the
// preferences file and the list file can be in, and which one a kill may
// leave: the one before the write in flight or the one after it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace KillPlan {

// The keys the main window writes when it closes, in its order.
inline const QStringList QuitKeys = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("W"),
                                     QStringLiteral("H"), QStringLiteral("ColWidths")};

// Values of varying length, so a new file is seldom as long as the old one.
inline QString QuitValue(qint32 generation, int key)
{
    const qint64 g = generation;
    switch (key) {
    case 0: return QString::number(g % 3 == 0 ? g * 1000 : g);
    case 1: return QString::number(g * 7 % 1301);
    case 2: return QString::number(400 + g % 9 * 111);
    case 3: return QString::number(300 + g * 13 % 700);
    default: return QStringLiteral("%1,%2").arg(30 + g % 50).arg(g % 4 == 0 ? 1000 + g : 20 + g % 7);
    }
}

// The items a generation lists (indexes into the writer's items), in row
// order: a varying count (none now and then: then no list file at all),
// from a varying start, with a varying step coprime to the item count.
inline QList<int> ListedItems(qint32 generation, int itemCount)
{
    QList<int> items;
    if (generation % 7 == 6)
        return items;
    const int count = 1 + int(qint64(generation) * 61 % itemCount);
    const int start = int(qint64(generation) * 37 % itemCount);
    static constexpr int steps[] = {1, 7, 11, 13};
    const int step = steps[generation % 4];
    for (int i = 0; i < count; ++i)
        items.append(int((start + qint64(i) * step) % itemCount));
    return items;
}

// An item's file name: blanks and a non-ASCII letter, so the lines are UTF-8.
inline QString ItemName(int index) { return QStringLiteral("item %1 \u00e9t\u00e9").arg(index, 3, 10, QLatin1Char('0')); }

// One announcement of the writer child, sent before each write.
struct Record {
    qint32 generation;
    qint8 kind; // 'P' a preference, 'L' the list
    qint8 key;  // for 'P': the index into QuitKeys
    qint16 unused;
};

} // namespace KillPlan
